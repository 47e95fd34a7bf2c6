// The file calls that are the same on every system: they reach it only
// through the table of file calls and read its failures from errno. The
// system's own parts are in kernel32_posix.cpp and kernel32_windows.cpp.
#include "kernel32/system_file.h"

#include <fcntl.h>
#include <sys/stat.h>

#include <cerrno>

#include "kernel32/stream_buffers.h"
#include "win32/errors.h"

namespace tarn::system_file {

using namespace win32;

// Wraps calls on descriptors so that each failure in open, read, readAhead, write and close leaves
// as a Win32 code, while counts go out through reference parameters. read, readAhead and write
// share transferError, which singles out EBADF because a descriptor opened only for the other
// direction gives it; open and close use fromErrno directly. isFolder and size have no code to
// give and answer false or 0 when fstat fails.
uint32_t transferError(int err) { return err == EBADF ? ERROR_ACCESS_DENIED : fromErrno(err); }

int open(const PosixFileCalls& calls, const std::string& name, uint32_t access,
         Disposition disposition, uint32_t& code) {
  bool r = access & kGenericRead, w = access & kGenericWrite;
  // With neither access bit set the file opens read only.
  int flags = kOpenFlags | (r && w ? O_RDWR : w ? O_WRONLY : O_RDONLY);
  switch (disposition) {
    case kCreateNew: flags |= O_CREAT | O_EXCL; break;
    case kCreateAlways: flags |= O_CREAT | O_TRUNC; break;
    case kOpenExisting: break;
    case kOpenAlways: flags |= O_CREAT; break;
    case kTruncateExisting: flags |= O_TRUNC; break;
  }
  int fd = calls.open(name.c_str(), flags, 0666);
  code = fd < 0 ? fromErrno(errno, name) : ERROR_SUCCESS;
  return fd;
}

bool isFolder(const PosixFileCalls& calls, int file) {
  FileStatus st;
  return calls.fstat(file, &st) == 0 && S_ISDIR(st.st_mode);
}

uint32_t read(const PosixFileCalls& calls, int file, void* buffer, uint32_t count, uint32_t& got) {
  for (;;) {
    ssize_t n = calls.read(file, buffer, count);
    if (n >= 0) {
      got = static_cast<uint32_t>(n);
      return ERROR_SUCCESS;
    }
    // A signal that interrupts the call before data arrives is no failure, so the read starts
    // again; got stays unset on a real one.
    if (errno != EINTR) return transferError(errno);
  }
}

uint32_t readAhead(ReadAhead& ahead, int file) {
  return ahead.fill(file) < 0 ? transferError(errno) : ERROR_SUCCESS;
}

uint32_t write(const PosixFileCalls& calls, int file, const void* buffer, uint32_t count,
               uint32_t& put) {
  const auto* p = static_cast<const uint8_t*>(buffer);
  put = 0;
  while (put < count) {
    // One call may take less than asked: with count 10 and 4 bytes taken, the next starts at p + 4
    // for 6.
    ssize_t n = calls.write(file, p + put, count - put);
    if (n > 0) {
      put += static_cast<uint32_t>(n);
      continue;
    }
    if (n < 0 && errno == EINTR) continue;
    return n == 0 ? ERROR_DISK_FULL : transferError(errno);
  }
  return ERROR_SUCCESS;
}

uint64_t size(const PosixFileCalls& calls, int file) {
  FileStatus st;
  return calls.fstat(file, &st) == 0 ? static_cast<uint64_t>(st.st_size) : 0;
}

uint32_t close(const PosixFileCalls& calls, int file) {
  return calls.close(file) != 0 ? fromErrno(errno) : ERROR_SUCCESS;
}

}  // namespace tarn::system_file
