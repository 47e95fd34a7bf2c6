#include "host/extra_libraries.h"

#include <dlfcn.h>
#include <unistd.h>

#include <climits>
#include <string>

#include "vm/machine.h"

namespace tarn {

namespace {

// The window libraries live in a module of their own (Qt comes with it), so
// that a process that never opens a window never loads Qt. Until a program
// loads one of them, each is a name without exports; LoadLibraryA loads the
// module and puts the real library in its place.
using Find = const Library* (*)(const char*);

std::string besideSelf(const char* file) {
  char self[PATH_MAX];
  ssize_t n = readlink("/proc/self/exe", self, sizeof self - 1);
  if (n <= 0) return file;
  std::string path(self, static_cast<size_t>(n));
  return path.substr(0, path.find_last_of('/') + 1) + file;
}

void fail(Machine& m, const std::string& why) {
  m.kernel32().flush();
  std::string line = "tarn: cannot load the window libraries: " + why + "\n";
  [[maybe_unused]] ssize_t n = ::write(m.kernel32().errorStream(), line.data(), line.size());
  throw ProcessExit{1};
}

template <const char* Name>
void load(Machine& m) {
  constexpr const char* kModule = "libtarn_windows.so";
  void* module = dlopen(kModule, RTLD_NOW | RTLD_NOLOAD);
  if (!module) module = dlopen(besideSelf(kModule).c_str(), RTLD_NOW);
  if (!module) fail(m, dlerror());
  auto find = reinterpret_cast<Find>(dlsym(module, "tarnWindowLibrary"));
  if (!find) fail(m, "no entry in the module");
  for (const char* name : {"USER32", "GDI32", "COMDLG32"}) {
    const Library* real = find(name);
    if (!real) fail(m, std::string("no library ") + name);
    m.replaceLibrary(*real);
  }
  if (const Library* real = find(Name); real->onLoad) real->onLoad(m);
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

std::vector<const Library*> extraLibraries() { return {&kStubs[0], &kStubs[1], &kStubs[2]}; }

}  // namespace tarn
