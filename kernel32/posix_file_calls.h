// The system calls that the KERNEL32 file functions make, as one table.
//
// Every disk-file operation of the host layer reaches the operating system
// through this table and nowhere else, so that a test can hand a machine a
// table whose write fails after so many bytes, whose fsync, close or rename
// fails, and watch what the layer above does. A default-made table holds the
// real calls. Each entry has the POSIX call's arguments and result, errno
// included.
#pragma once

#include <sys/stat.h>
#include <sys/types.h>

#include <functional>
#include <string>
#include <vector>

namespace tarn {

#ifdef _WIN32
// Windows's C runtime has no owners of files; its table keeps the entry.
using uid_t = int;
using gid_t = int;
// The runtime's struct stat holds a 32-bit size: a file of 2 GiB or more
// needs the 64-bit record.
using FileStatus = struct _stat64;
#else
using FileStatus = struct stat;
#endif

struct PosixFileCalls {
  // open(2) with its mode argument always given; also makes the temporary
  // files of a replacement (O_CREAT | O_EXCL).
  std::function<int(const char* path, int flags, mode_t mode)> open;
  std::function<ssize_t(int fd, void* buffer, size_t count)> read;
  std::function<ssize_t(int fd, const void* buffer, size_t count)> write;
  std::function<int(int fd)> fsync;
  std::function<int(int fd)> close;
  std::function<int(const char* from, const char* to)> rename;
  std::function<int(const char* path)> unlink;
  std::function<int(int fd, mode_t mode)> fchmod;
  std::function<int(int fd, uid_t owner, gid_t group)> fchown;
  std::function<int(int fd, FileStatus* st)> fstat;
  std::function<int(const char* path, FileStatus* st)> lstat;
  std::function<ssize_t(const char* path, char* buffer, size_t size)> readlink;
  // flock(2): the lock on an image file (kernel32/file_lock.h), and a
  // replacement's hold on its temporary file.
  std::function<int(int fd, int operation)> flock;
  // Gives the unnamed file open on fd (O_TMPFILE) the name path: linkat(2).
  std::function<int(int fd, const char* path)> link;
  // The names in a folder, "." and ".." left out: 0, or -1 with errno set.
  std::function<int(const char* folder, std::vector<std::string>& names)> list;

  // The real calls.
  PosixFileCalls();
};

}  // namespace tarn
