#include "host/window_libraries.h"

#include <dlfcn.h>
#include <pthread.h>
#include <signal.h>

#include <exception>
#include <string>
#include <system_error>
#include <thread>

#include "host/module_loader.h"
#include "host/self_path.h"
#include "vm/machine_fault.h"

namespace tarn {

namespace {

// The window libraries live in a module of their own (Qt comes with it), so
// that a process that never opens a window never loads Qt.
using Find = const Library* (*)(const char*);

// Fontconfig reads its configuration (some dozens of XML files and the font
// caches) on its first use in a process, which Qt makes when a window first
// measures text: a large part of the time to the first window. A thread reads
// it while the dynamic loader maps the module and Qt, with the call Qt makes
// (FcInit); fontconfig keeps the result for the process, and Qt's call then
// finds it. The thread has ended before Qt starts: QApplication sets the
// locale, which the reading uses. Only a process without fontconfig reads
// ahead (one that has it has Qt already), and when the window libraries then
// fail to start, what was read is given back (FcFini), so that the process
// ends holding what it would have held without it.
class FontConfigurationReader {
 public:
  FontConfigurationReader() {
    if (void* held = dlopen(kLibrary, RTLD_NOW | RTLD_NOLOAD)) {
      dlclose(held);
      return;
    }
    // Not closed again: Qt links the same library and uses it from here on.
    void* fontconfig = dlopen(kLibrary, RTLD_NOW | RTLD_LOCAL);
    if (!fontconfig) return;
    auto init = reinterpret_cast<int (*)()>(findSymbol(fontconfig, "FcInit"));
    auto fini = reinterpret_cast<void (*)()>(findSymbol(fontconfig, "FcFini"));
    if (!init || !fini) return;
    // The thread starts with every signal blocked, so that the ending
    // signals still reach the machine's thread only.
    sigset_t all, before;
    sigfillset(&all);
    pthread_sigmask(SIG_BLOCK, &all, &before);
    try {
      reading_ = std::jthread(init);
      giveBack_ = fini;
    } catch (const std::system_error&) {
      // No thread to be had: nothing is read ahead.
    }
    pthread_sigmask(SIG_SETMASK, &before, nullptr);
  }
  FontConfigurationReader(const FontConfigurationReader&) = delete;
  FontConfigurationReader& operator=(const FontConfigurationReader&) = delete;
  ~FontConfigurationReader() {
    finish();
    if (giveBack_ && std::uncaught_exceptions() > exceptions_) giveBack_();
  }

  // Waits until the configuration is read.
  void finish() {
    if (reading_.joinable()) reading_.join();
  }

 private:
  static constexpr char kLibrary[] = "libfontconfig.so.1";
  int exceptions_ = std::uncaught_exceptions();  // more at the end: the start failed
  void (*giveBack_)() = nullptr;
  std::jthread reading_;
};

[[noreturn]] void fail(LibraryHost& host, const std::string& why) {
  host.report("cannot load the window libraries: " + why);
  throw ProcessExit{1};
}

template <const char* Name>
void load(LibraryHost& host) {
  std::string why;
  FontConfigurationReader fonts;
  void* module =
      loadModule(companionPath(moduleFileName("tarn_windows"), Companion::module), why);
  fonts.finish();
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
