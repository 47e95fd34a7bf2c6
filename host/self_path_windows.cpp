// Paths about the running program on Windows: its own file from the system
// (GetModuleFileNameW), names in the process's code page as the C runtime's
// files take them. An installed tree keeps the images beside the program.
#include "host/self_path.h"

#include <cstdlib>
#include <optional>
#include <vector>

#include <windows.h>

namespace tarn {

std::optional<std::string> programPath() {
  std::vector<wchar_t> wide(MAX_PATH);
  for (;;) {
    DWORD n = GetModuleFileNameW(nullptr, wide.data(), static_cast<DWORD>(wide.size()));
    if (n == 0) return std::nullopt;
    if (n < wide.size()) {
      wide.resize(n);
      break;
    }
    wide.resize(wide.size() * 2);
  }
  int bytes = WideCharToMultiByte(CP_ACP, 0, wide.data(), static_cast<int>(wide.size()), nullptr,
                                  0, nullptr, nullptr);
  if (bytes <= 0) return std::nullopt;
  std::string path(static_cast<size_t>(bytes), '\0');
  WideCharToMultiByte(CP_ACP, 0, wide.data(), static_cast<int>(wide.size()), path.data(), bytes,
                      nullptr, nullptr);
  return path;
}

namespace {

// The folder that holds the running program, with its trailing '\'.
std::optional<std::string> selfFolder() {
  auto path = programPath();
  if (!path) return std::nullopt;
  return path->substr(0, path->find_last_of("\\/") + 1);
}

}  // namespace

std::string companionPath(const std::string& name, Companion) {
  auto folder = selfFolder();
  return folder ? *folder + name : name;
}

std::string absolutePath(const std::string& path) {
  char full[MAX_PATH];
  if (GetFileAttributesA(path.c_str()) == INVALID_FILE_ATTRIBUTES) return path;
  return _fullpath(full, path.c_str(), sizeof full) ? std::string(full) : path;
}

}  // namespace tarn
