// KERNEL32's files on Windows: the system's handles (opened through the
// table of kernel32/posix_file_calls.h, each named by a slot of the C
// runtime's descriptor table), positions and ends moved by the system's own
// calls with 64-bit distances, the kinds of the standard streams from the
// system's file types, and the standard streams in binary mode.
#include "kernel32/system_file.h"

#include <fcntl.h>
#include <io.h>

#include <cstdlib>

#include "win32/errors.h"

// Last: its ERROR_* macros stand for the same numbers as win32/errors.h.
#include <windows.h>

namespace tarn::system_file {

const int kOpenFlags = 0;

using namespace win32;

namespace {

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

std::string fullPath(const std::string& name) {
  char full[MAX_PATH];
  return _fullpath(full, name.c_str(), sizeof full) ? std::string(full) : name;
}

std::string absoluteName(const std::string& name) {
  char full[MAX_PATH];
  DWORD n = GetFullPathNameA(name.c_str(), sizeof full, full, nullptr);
  return n > 0 && n < sizeof full ? std::string(full, n) : std::string();
}

// FlushFileBuffers refuses a handle not open for writing itself.
bool openForWriting(int) { return true; }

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

// SetFilePointer's methods 0, 1 and 2 are FILE_BEGIN, FILE_CURRENT and
// FILE_END; a position before the start is the system's ERROR_NEGATIVE_SEEK.
uint32_t seek(int file, int64_t distance, uint32_t method, uint64_t& at) {
  HANDLE h = systemHandle(file);
  if (h == INVALID_HANDLE_VALUE) return ERROR_INVALID_HANDLE;
  if (GetFileType(h) != FILE_TYPE_DISK) return ERROR_INVALID_FUNCTION;
  LARGE_INTEGER move, now;
  move.QuadPart = distance;
  if (!SetFilePointerEx(h, move, &now, method)) return GetLastError();
  at = static_cast<uint64_t>(now.QuadPart);
  return ERROR_SUCCESS;
}

uint32_t endHere(int file) {
  HANDLE h = systemHandle(file);
  if (h == INVALID_HANDLE_VALUE) return ERROR_INVALID_HANDLE;
  return SetEndOfFile(h) ? ERROR_SUCCESS : GetLastError();
}

}  // namespace tarn::system_file
