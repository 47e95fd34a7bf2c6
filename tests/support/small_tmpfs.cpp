/*
 * Mounts a tmpfs of a given size for the object's lifetime, and fills a file system until a write
 * reports ENOSPC.
 */
#include "tests/support/small_tmpfs.h"

#include <fcntl.h>
#include <sys/mount.h>
#include <unistd.h>

#include <cerrno>

namespace tarn::test {

SmallTmpfs::SmallTmpfs(const std::string& at, unsigned bytes) : at_(at) {
  std::string size = "size=" + std::to_string(bytes);
  mounted_ = mount("tmpfs", at.c_str(), "tmpfs", MS_NOSUID | MS_NODEV, size.c_str()) == 0;
  error_ = mounted_ ? 0 : errno;
}

SmallTmpfs::~SmallTmpfs() {
  // MNT_DETACH lets the unmount succeed even while a file there is still open.
  if (mounted_) umount2(at_.c_str(), MNT_DETACH);
}

bool fill(const std::string& path) {
  int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  if (fd < 0) return false;
  char block[4096] = {};
  bool full = false;
  // Stops after 1024 blocks of 4096 bytes, 4 MiB, so a larger file system gives false.
  for (int i = 0; i < 1024 && !full; ++i)
    full = write(fd, block, sizeof block) < 0 && errno == ENOSPC;
  close(fd);
  return full;
}

}  // namespace tarn::test
