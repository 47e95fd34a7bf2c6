#include "host/window_libraries.h"

#include <string>

#include "host/module_loader.h"
#include "host/self_path.h"
#include "vm/machine_fault.h"

namespace tarn {

namespace {

// The window libraries live in a module of their own (Qt comes with it), so
// that a process that never opens a window never loads Qt.
using Find = const Library* (*)(const char*);

[[noreturn]] void fail(LibraryHost& host, const std::string& why) {
  host.report("cannot load the window libraries: " + why);
  throw ProcessExit{1};
}

template <const char* Name>
void load(LibraryHost& host) {
  std::string why;
  void* module =
      loadModule(companionPath(moduleFileName("tarn_windows"), Companion::module), why);
  if (!module) fail(host, why);
  auto find = reinterpret_cast<Find>(findSymbol(module, "tarnWindowLibrary"));
  if (!find) fail(host, "no entry in the module");
  for (const char* name : {"USER32", "GDI32", "COMDLG32"}) {
    const Library* real = find(name);
    if (!real) fail(host, std::string("no library ") + name);
    host.libraries().replace(*real);
  }
  if (const Library* real = find(Name); real->onLoad) real->onLoad(host);
}

constexpr char kUser32[] = "USER32";
constexpr char kGdi32[] = "GDI32";
constexpr char kComdlg32[] = "COMDLG32";
constexpr Library kStubs[] = {
    {kUser32, {}, load<kUser32>},
    {kGdi32, {}, load<kGdi32>},
    {kComdlg32, {}, load<kComdlg32>},
};

}  // namespace

std::vector<const Library*> windowLibraries() { return {&kStubs[0], &kStubs[1], &kStubs[2]}; }

}  // namespace tarn
