// On Windows the system follows a name's links itself when it opens the
// file: the name is its own target.
#include "kernel32/link_target.h"

namespace tarn {

int linkTarget(const PosixFileCalls& calls, const std::string& name, std::string& target,
               FileStatus& st, bool& exists) {
  target = name;
  exists = calls.lstat(name.c_str(), &st) == 0;
  return 0;
}

}  // namespace tarn
