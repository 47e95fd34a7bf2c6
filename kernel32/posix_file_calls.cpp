#include "kernel32/posix_file_calls.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cstdio>

namespace tarn {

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
      flock(::flock) {}

}  // namespace tarn
