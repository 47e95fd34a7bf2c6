#include "host/self_path.h"

#include <unistd.h>

#include <climits>
#include <cstdlib>

namespace tarn {

std::string besideSelf(const std::string& name) {
  char self[PATH_MAX];
  ssize_t n = readlink("/proc/self/exe", self, sizeof self - 1);
  if (n <= 0) return name;
  std::string path(self, static_cast<size_t>(n));
  return path.substr(0, path.find_last_of('/') + 1) + name;
}

std::string absolutePath(const std::string& path) {
  if (char* real = realpath(path.c_str(), nullptr)) {
    std::string s = real;
    std::free(real);
    return s;
  }
  return path;
}

}  // namespace tarn
