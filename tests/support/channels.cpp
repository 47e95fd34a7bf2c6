/*
 * Reads the tarn folder under a runtime folder and sorts the names, because readdir promises no
 * order.
 */
#include "tests/support/channels.h"

#include <dirent.h>

#include <algorithm>

namespace tarn::test {

std::vector<std::string> channelsIn(const std::string& runtime) {
  std::vector<std::string> names;
  if (DIR* d = opendir((runtime + "/tarn").c_str())) {
    while (dirent* e = readdir(d)) {
      // Drops the entries . and .. and with them every hidden name.
      if (e->d_name[0] != '.') names.push_back(e->d_name);
    }
    closedir(d);
  }
  std::sort(names.begin(), names.end());
  return names;
}

}  // namespace tarn::test
