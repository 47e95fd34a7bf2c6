/*
 * Fills the default table: most entries forward straight to the POSIX call, while link and list go
 * to two helpers that build their result from several calls and keep the same convention of 0, or
 * -1 with errno.
 */
#include "kernel32/posix_file_calls.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

namespace tarn {

namespace {

// The unnamed file's link through /proc, which needs no privilege; without
// /proc, AT_EMPTY_PATH, which needs CAP_DAC_READ_SEARCH.
int linkOpenFile(int fd, const char* path) {
  char proc[40];
  std::snprintf(proc, sizeof proc, "/proc/self/fd/%d", fd);
  // The /proc entry is itself a symbolic link, so without AT_SYMLINK_FOLLOW the link would be made
  // to that entry and not to the open file.
  if (::linkat(AT_FDCWD, proc, AT_FDCWD, path, AT_SYMLINK_FOLLOW) == 0) return 0;
  // Only ENOENT leads to the second way; another failure, such as EEXIST for a path already taken,
  // goes back with its errno.
  if (errno != ENOENT) return -1;
  return ::linkat(fd, "", AT_FDCWD, path, AT_EMPTY_PATH);
}

// Names come in readdir's order, unsorted; a folder that cannot be opened leaves the list empty.
int listFolder(const char* folder, std::vector<std::string>& names) {
  names.clear();
  DIR* dir = ::opendir(folder);
  if (!dir) return -1;
  while (dirent* e = ::readdir(dir)) {
    if (std::strcmp(e->d_name, ".") != 0 && std::strcmp(e->d_name, "..") != 0)
      names.emplace_back(e->d_name);
  }
  ::closedir(dir);
  return 0;
}

}  // namespace

PosixFileCalls::PosixFileCalls()
    : open([](const char* path, int flags, mode_t mode) { return ::open(path, flags, mode); }),
      read(::read),
      write(::write),
      fsync(::fsync),
      close(::close),
      rename(::rename),
      unlink(::unlink),
      fchmod(::fchmod),
      fchown(::fchown),
      fstat([](int fd, struct stat* st) { return ::fstat(fd, st); }),
      lstat([](const char* path, struct stat* st) { return ::lstat(path, st); }),
      readlink(::readlink),
      flock(::flock),
      link(linkOpenFile),
      list(listFolder) {}

}  // namespace tarn
