// Loading a module of the program's own on Windows: LoadLibraryA and
// GetProcAddress. A module the process holds already is taken as it is.
#include "host/module_loader.h"

#include <windows.h>

namespace tarn {

std::string moduleFileName(const std::string& base) { return "lib" + base + ".dll"; }

void* loadModule(const std::string& path, std::string& why) {
  std::string name = path.substr(path.find_last_of("\\/") + 1);
  HMODULE module = GetModuleHandleA(name.c_str());
  if (!module) module = LoadLibraryA(path.c_str());
  if (!module) why = "cannot load " + path + " (error " + std::to_string(GetLastError()) + ")";
  return reinterpret_cast<void*>(module);
}

void* findSymbol(void* module, const char* name) {
  return reinterpret_cast<void*>(GetProcAddress(static_cast<HMODULE>(module), name));
}

}  // namespace tarn
