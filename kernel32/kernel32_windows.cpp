// KERNEL32's files on Windows: the C runtime's descriptors in binary mode
// (opened through the table of kernel32/posix_file_calls.h), errno turned
// into Win32 codes as on POSIX, the kinds of the standard streams from the
// system's file types.
#include "kernel32/system_file.h"

#include <fcntl.h>
#include <io.h>
#include <sys/stat.h>

#include <cerrno>
#include <cstdlib>

#include "kernel32/stream_buffers.h"
#include "win32/errors.h"

// Last: its ERROR_* macros stand for the same numbers as win32/errors.h.
#include <windows.h>

namespace tarn::system_file {

using namespace win32;

namespace {

uint32_t transferError(int err) { return err == EBADF ? ERROR_ACCESS_DENIED : fromErrno(err); }

HANDLE systemHandle(int file) { return reinterpret_cast<HANDLE>(_get_osfhandle(file)); }

}  // namespace

std::string consoleDevice() { return "CONIN$"; }

std::optional<HandleKind> kindOf(int file) {
  HANDLE h = file < 0 ? INVALID_HANDLE_VALUE : systemHandle(file);
  if (h == INVALID_HANDLE_VALUE) return std::nullopt;
  // The standard streams carry bytes as they are: never the runtime's CR LF.
  _setmode(file, _O_BINARY);
  switch (GetFileType(h)) {
    case FILE_TYPE_DISK: return HandleKind::file;
    case FILE_TYPE_PIPE: return HandleKind::pipe;
    case FILE_TYPE_CHAR: {
      DWORD mode;
      return GetConsoleMode(h, &mode) ? HandleKind::terminal : HandleKind::other;
    }
    default: return HandleKind::other;
  }
}

int open(const PosixFileCalls& calls, const std::string& name, uint32_t access,
         Disposition disposition, uint32_t& code) {
  bool r = access & kGenericRead, w = access & kGenericWrite;
  int flags = r && w ? _O_RDWR : w ? _O_WRONLY : _O_RDONLY;
  switch (disposition) {
    case kCreateNew: flags |= _O_CREAT | _O_EXCL; break;
    case kCreateAlways: flags |= _O_CREAT | _O_TRUNC; break;
    case kOpenExisting: break;
    case kOpenAlways: flags |= _O_CREAT; break;
    case kTruncateExisting: flags |= _O_TRUNC; break;
  }
  int fd = calls.open(name.c_str(), flags, 0666);
  code = fd < 0 ? fromErrno(errno, name) : ERROR_SUCCESS;
  return fd;
}

bool isFolder(const PosixFileCalls& calls, int file) {
  struct stat st;
  return calls.fstat(file, &st) == 0 && S_ISDIR(st.st_mode);
}

std::string fullPath(const std::string& name) {
  char full[MAX_PATH];
  return _fullpath(full, name.c_str(), sizeof full) ? std::string(full) : name;
}

uint32_t read(const PosixFileCalls& calls, int file, void* buffer, uint32_t count, uint32_t& got) {
  ssize_t n = calls.read(file, buffer, count);
  if (n < 0) return transferError(errno);
  got = static_cast<uint32_t>(n);
  return ERROR_SUCCESS;
}

uint32_t readAhead(ReadAhead& ahead, int file) {
  return ahead.fill(file) < 0 ? transferError(errno) : ERROR_SUCCESS;
}

bool inputWaiting(int file) {
  HANDLE h = systemHandle(file);
  switch (GetFileType(h)) {
    case FILE_TYPE_DISK: return true;  // a disk file never makes a reader wait
    case FILE_TYPE_PIPE: {
      DWORD waiting = 0;
      return PeekNamedPipe(h, nullptr, 0, nullptr, &waiting, nullptr) && waiting > 0;
    }
    case FILE_TYPE_CHAR: {
      DWORD events = 0;
      return GetNumberOfConsoleInputEvents(h, &events) && events > 0;
    }
    default: return false;
  }
}

uint32_t write(const PosixFileCalls& calls, int file, const void* buffer, uint32_t count,
               uint32_t& put) {
  const auto* p = static_cast<const uint8_t*>(buffer);
  put = 0;
  while (put < count) {
    ssize_t n = calls.write(file, p + put, count - put);
    if (n > 0) {
      put += static_cast<uint32_t>(n);
      continue;
    }
    return n == 0 ? ERROR_DISK_FULL : transferError(errno);
  }
  return ERROR_SUCCESS;
}

uint64_t size(const PosixFileCalls& calls, int file) {
  struct stat st;
  return calls.fstat(file, &st) == 0 ? static_cast<uint64_t>(st.st_size) : 0;
}

uint32_t seek(int file, int64_t distance, uint32_t method, uint64_t& at) {
  if (GetFileType(systemHandle(file)) != FILE_TYPE_DISK) return ERROR_INVALID_FUNCTION;
  const int whence[] = {SEEK_SET, SEEK_CUR, SEEK_END};
  int64_t now = _lseeki64(file, distance, whence[method]);
  if (now < 0) return errno == EINVAL ? ERROR_NEGATIVE_SEEK : fromErrno(errno);
  at = static_cast<uint64_t>(now);
  return ERROR_SUCCESS;
}

uint32_t endHere(int file) {
  int64_t at = _lseeki64(file, 0, SEEK_CUR);
  if (at < 0) return fromErrno(errno);
  if (int err = _chsize_s(file, at)) return fromErrno(err);
  return ERROR_SUCCESS;
}

uint32_t close(const PosixFileCalls& calls, int file) {
  return calls.close(file) != 0 ? fromErrno(errno) : ERROR_SUCCESS;
}

}  // namespace tarn::system_file
