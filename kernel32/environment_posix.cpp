// The environment over POSIX: environ, TMPDIR, getpid(2).
#include "kernel32/environment.h"

#include <unistd.h>

#include <cstdlib>

namespace tarn::environment {

std::optional<std::string> variable(const std::string& name) {
  if (const char* value = std::getenv(name.c_str())) return std::string(value);
  return std::nullopt;
}

// TMPDIR when it names anything, as the C library's tmpfile and mktemp(1)
// take it, else /tmp.
std::string tempFolder() {
  const char* named = std::getenv("TMPDIR");
  std::string folder = named && *named ? named : "/tmp";
  if (folder.back() != '/') folder += '/';
  return folder;
}

uint32_t processId() { return static_cast<uint32_t>(getpid()); }

}  // namespace tarn::environment
