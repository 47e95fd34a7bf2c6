/*
 * Answers guest calls about the process from the host's environment and the library table.
 * Arguments arrive as 32-bit words, where a text is an address in guest memory; text results go
 * back through giveText, and failures return 0 after the last error is set.
 */
#include "kernel32/process_functions.h"

#include <algorithm>
#include <optional>
#include <string>
#include <string_view>

#include "kernel32/environment.h"
#include "kernel32/guest_text.h"
#include "kernel32/kernel32.h"
#include "win32/errors.h"

namespace tarn::process_functions {

using namespace win32;

namespace {

// Folds only A to Z, so the result does not depend on the locale; bytes above 127 must match
// exactly.
bool sameName(std::string_view a, std::string_view b) {
  auto lower = [](unsigned char c) { return c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c; };
  return std::ranges::equal(a, b, [&](unsigned char x, unsigned char y) {
    return lower(x) == lower(y);
  });
}

// The last part of a path, after its last separator of either system.
std::string_view fileName(std::string_view path) {
  // With no separator the whole path is the name; "C:\dir/app.exe" gives "app.exe".
  size_t slash = path.find_last_of("/\\");
  return slash == std::string_view::npos ? path : path.substr(slash + 1);
}

}  // namespace

uint32_t getCurrentProcessId(LibraryHost&, const Args&) { return environment::processId(); }

uint32_t getEnvironmentVariableA(LibraryHost& host, const Args& a) {
  std::optional<std::string> value = environment::variable(host.memory().cString(a[0], 4096));
  if (!value) {
    host.kernel32().setLastError(ERROR_ENVVAR_NOT_FOUND);
    return 0;
  }
  // A variable set to nothing gives 0 too: the last error tells it apart.
  host.kernel32().setLastError(ERROR_SUCCESS);
  return giveText(host.memory(), *value, a[1], a[2]);
}

uint32_t getTempPathA(LibraryHost& host, const Args& a) {
  std::string folder = environment::tempFolder();
  if (folder.empty()) {
    host.kernel32().setLastError(ERROR_PATH_NOT_FOUND);
    return 0;
  }
  // The size comes first here and the buffer second, the reverse of getEnvironmentVariableA, so
  // the indexes are swapped for giveText.
  return giveText(host.memory(), folder, a[1], a[0]);
}

uint32_t getModuleHandleA(LibraryHost& host, const Args& a) {
  Kernel32& k32 = host.kernel32();
  if (!a[0]) return Kernel32::kImageModule;
  std::string name = host.memory().cString(a[0], 4096);
  // The image is tried before the libraries, and its extension counts: for an image app.exe,
  // "APP.EXE" matches but "app" goes on to the library table.
  if (sameName(name, fileName(k32.modulePath()))) return Kernel32::kImageModule;
  uint32_t module = k32.libraries().module(name);
  if (!module) k32.setLastError(ERROR_MOD_NOT_FOUND);
  return module;
}

}  // namespace tarn::process_functions
