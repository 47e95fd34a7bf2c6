// The environment on Windows: the system's own calls.
#include "kernel32/environment.h"

#include <windows.h>

#include <vector>

namespace tarn::environment {

std::optional<std::string> variable(const std::string& name) {
  // The size it needs, then the value; a value changed in between is asked again.
  for (;;) {
    DWORD size = GetEnvironmentVariableA(name.c_str(), nullptr, 0);
    if (size == 0) return std::nullopt;  // ERROR_ENVVAR_NOT_FOUND
    std::vector<char> value(size);
    DWORD n = GetEnvironmentVariableA(name.c_str(), value.data(), size);
    if (n < size) return std::string(value.data(), n);
  }
}

std::string tempFolder() {
  char folder[MAX_PATH + 1];
  DWORD n = GetTempPathA(sizeof folder, folder);
  return n > 0 && n < sizeof folder ? std::string(folder, n) : std::string();
}

uint32_t processId() { return GetCurrentProcessId(); }

}  // namespace tarn::environment
