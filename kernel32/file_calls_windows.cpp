// The table of file calls on Windows: the C runtime's descriptors, always in
// binary mode (the runtime's text mode would turn LF into CR LF), over the
// system's own files. A rename replaces its target in one step, as on POSIX.
#include "kernel32/posix_file_calls.h"

#include <fcntl.h>
#include <io.h>
#include <sys/stat.h>

#include <cerrno>
#include <cstdio>

#include <windows.h>

namespace tarn {

namespace {

int replacingRename(const char* from, const char* to) {
  if (MoveFileExA(from, to, MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) return 0;
  DWORD why = GetLastError();
  errno = why == ERROR_FILE_NOT_FOUND || why == ERROR_PATH_NOT_FOUND ? ENOENT
          : why == ERROR_ACCESS_DENIED || why == ERROR_SHARING_VIOLATION ? EACCES
          : why == ERROR_DISK_FULL ? ENOSPC
                                   : EIO;
  return -1;
}

}  // namespace

PosixFileCalls::PosixFileCalls()
    : open([](const char* path, int flags, mode_t) {
        return ::_open(path, flags | _O_BINARY | _O_NOINHERIT, _S_IREAD | _S_IWRITE);
      }),
      read([](int fd, void* buffer, size_t count) -> ssize_t {
        return ::_read(fd, buffer, static_cast<unsigned>(count));
      }),
      write([](int fd, const void* buffer, size_t count) -> ssize_t {
        return ::_write(fd, buffer, static_cast<unsigned>(count));
      }),
      fsync(::_commit),
      close(::_close),
      rename(replacingRename),
      unlink(::_unlink),
      // Windows keeps no POSIX permission bits or owners: there is nothing
      // to carry over to a replacement.
      fchmod([](int, mode_t) { return 0; }),
      fchown([](int, uid_t, gid_t) { return 0; }),
      fstat([](int fd, struct stat* st) { return ::fstat(fd, st); }),
      // No links to follow: a name is the file itself.
      lstat([](const char* path, struct stat* st) { return ::stat(path, st); }),
      readlink([](const char*, char*, size_t) -> ssize_t {
        errno = EINVAL;
        return -1;
      }) {}

}  // namespace tarn
