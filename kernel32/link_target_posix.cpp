// Following symbolic links over POSIX, one readlink at a time.
#include "kernel32/link_target.h"

#include <limits.h>

#include <cerrno>

#include "kernel32/posix_paths.h"

namespace tarn {

namespace {

constexpr int kMaxLinks = 40;  // as the kernel's own limit on a path's links

}  // namespace

int linkTarget(const PosixFileCalls& calls, const std::string& name, std::string& target,
               FileStatus& st, bool& exists) {
  std::string path = name;
  for (int hop = 0; hop <= kMaxLinks; ++hop) {
    if (calls.lstat(path.c_str(), &st) != 0) {
      if (errno != ENOENT) return errno;
      target = name;
      exists = false;
      return 0;
    }
    if (!S_ISLNK(st.st_mode)) {
      target = path;
      exists = true;
      return 0;
    }
    char link[PATH_MAX];
    ssize_t n = calls.readlink(path.c_str(), link, sizeof link);
    if (n < 0) return errno;
    if (static_cast<size_t>(n) >= sizeof link) return ENAMETOOLONG;
    std::string to(link, static_cast<size_t>(n));
    path = to[0] == '/' ? to : posix_path::join(posix_path::folderOf(path), to);
  }
  return ELOOP;
}

}  // namespace tarn
