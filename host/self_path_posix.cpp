#include "host/self_path.h"

#include <unistd.h>

#include <climits>
#include <cstdlib>
#include <optional>

namespace tarn {

std::optional<std::string> programPath() {
  char self[PATH_MAX];
  ssize_t n = readlink("/proc/self/exe", self, sizeof self - 1);
  if (n <= 0) return std::nullopt;
  return std::string(self, static_cast<size_t>(n));
}

namespace {

// The folder that holds the running program, with its trailing '/'.
std::optional<std::string> selfFolder() {
  auto path = programPath();
  if (!path) return std::nullopt;
  return path->substr(0, path->find_last_of('/') + 1);
}

bool exists(const std::string& path) { return access(path.c_str(), F_OK) == 0; }

// The install's folders for each kind, relative to the program's own folder;
// the build passes them in (cmake/install.cmake), so that they follow the
// install's directories.
const char* installedFolder(Companion kind) {
  return kind == Companion::image ? TARN_IMAGES_FROM_PROGRAM : TARN_MODULE_FROM_PROGRAM;
}

}  // namespace

std::string companionPath(const std::string& name, Companion kind) {
  auto folder = selfFolder();
  if (!folder) return name;
  std::string beside = *folder + name;
  if (exists(beside)) return beside;
  std::string installed = *folder + installedFolder(kind) + "/" + name;
  return exists(installed) ? absolutePath(installed) : beside;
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
