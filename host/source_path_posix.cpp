/*
 * Lists the places to try for an included file's name.
 */
#include "host/source_path.h"

#include "kernel32/posix_paths.h"

namespace tarn {

std::vector<std::string> sourceCandidates(const std::string& name, const std::string& includer) {
  if (includer.empty() || name.empty() || name[0] == '/') return {name};
  std::string folder = posix_path::folderOf(includer);
  // Joining "." would only name the same place twice.
  if (folder == ".") return {name};
  return {posix_path::join(folder, name), name};
}

}  // namespace tarn
