#include "host/module_loader.h"

#include <dlfcn.h>

namespace tarn {

std::string moduleFileName(const std::string& base) { return "lib" + base + ".so"; }

void* loadModule(const std::string& path, std::string& why) {
  std::string name = path.substr(path.find_last_of('/') + 1);
  void* module = dlopen(name.c_str(), RTLD_NOW | RTLD_NOLOAD);
  if (!module) module = dlopen(path.c_str(), RTLD_NOW);
  if (!module) {
    const char* error = dlerror();
    why = error ? error : "cannot load " + path;
  }
  return module;
}

void* findSymbol(void* module, const char* name) { return dlsym(module, name); }

}  // namespace tarn
