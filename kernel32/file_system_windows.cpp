// Folders and file names on Windows: the system's own functions, which take
// UTF-8 names as the program's code page (its manifest).
#include "kernel32/file_system.h"

#include <vector>

#include "win32/errors.h"

// Last: its ERROR_* macros stand for the same numbers as win32/errors.h.
#include <windows.h>

namespace tarn::file_system {

namespace {

uint32_t result(BOOL done) { return done ? ERROR_SUCCESS : GetLastError(); }

}  // namespace

uint32_t currentFolder(std::string& out) {
  for (;;) {
    DWORD size = GetCurrentDirectoryA(0, nullptr);
    if (size == 0) return GetLastError();
    std::vector<char> here(size);
    DWORD n = GetCurrentDirectoryA(size, here.data());
    if (n == 0) return GetLastError();
    if (n < size) {
      out.assign(here.data(), n);
      return ERROR_SUCCESS;
    }
  }
}

uint32_t changeFolder(const std::string& path) { return result(SetCurrentDirectoryA(path.c_str())); }

uint32_t makeFolder(const std::string& path) {
  return result(CreateDirectoryA(path.c_str(), nullptr));
}

uint32_t removeFolder(const std::string& path) { return result(RemoveDirectoryA(path.c_str())); }

uint32_t deleteFile(const PosixFileCalls&, const std::string& path) {
  return result(DeleteFileA(path.c_str()));
}

uint32_t moveFile(const PosixFileCalls&, const std::string& from, const std::string& to) {
  return result(MoveFileA(from.c_str(), to.c_str()));
}

uint32_t copyFile(const PosixFileCalls&, const std::string& from, const std::string& to,
                  bool failIfExists) {
  return result(CopyFileA(from.c_str(), to.c_str(), failIfExists));
}

uint32_t attributes(const std::string& path, uint32_t& out) {
  out = GetFileAttributesA(path.c_str());
  return out == INVALID_FILE_ATTRIBUTES ? GetLastError() : ERROR_SUCCESS;
}

}  // namespace tarn::file_system
