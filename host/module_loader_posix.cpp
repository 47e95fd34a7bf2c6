#include "host/module_loader.h"

#include <dlfcn.h>
#include <link.h>

namespace tarn {

std::string moduleFileName(const std::string& base) { return "lib" + base + ".so"; }

namespace {

std::string fileName(const std::string& path) { return path.substr(path.find_last_of('/') + 1); }

// The path of the loaded object whose file name is name, or empty. The
// process's own list of objects answers: dlopen with RTLD_NOLOAD and a bare
// name would look for the file along the whole library path first.
std::string loadedPath(const std::string& name) {
  struct Search {
    const std::string& name;
    std::string found;
  } search{name, {}};
  dl_iterate_phdr(
      [](dl_phdr_info* info, size_t, void* data) {
        auto* s = static_cast<Search*>(data);
        if (!info->dlpi_name || fileName(info->dlpi_name) != s->name) return 0;
        s->found = info->dlpi_name;
        return 1;
      },
      &search);
  return search.found;
}

}  // namespace

void* loadModule(const std::string& path, std::string& why) {
  std::string loaded = loadedPath(fileName(path));
  void* module = loaded.empty() ? nullptr : dlopen(loaded.c_str(), RTLD_NOW | RTLD_NOLOAD);
  if (!module) module = dlopen(path.c_str(), RTLD_NOW);
  if (!module) {
    const char* error = dlerror();
    why = error ? error : "cannot load " + path;
  }
  return module;
}

void* findSymbol(void* module, const char* name) { return dlsym(module, name); }

}  // namespace tarn
