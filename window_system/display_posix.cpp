/*
 * Finds out whether a display can be opened and which Qt platform to ask for, then creates the
 * QApplication. The try functions return an empty string for success and otherwise the reason,
 * which chooseDisplay passes on as the problem. QtRuntime reports it and throws before any
 * QApplication is made. The client libraries are opened at run time, so a missing one becomes a
 * message too.
 */
#include "window_system/display.h"

#include <dlfcn.h>
#include <unistd.h>

#include <QFileInfo>
#include <QLibraryInfo>
#include <cctype>
#include <cstdlib>

#include "vm/machine_fault.h"

namespace tarn {

namespace {

// An unset variable reads as an empty one; a std::string must not be built from a null pointer.
std::string env(const char* name) {
  const char* v = std::getenv(name);
  return v ? v : "";
}

// A library of the display system, loaded only to try the connection.
class Library {
 public:
  explicit Library(const char* name) : handle_(dlopen(name, RTLD_NOW | RTLD_LOCAL)) {}
  ~Library() {
    if (handle_) dlclose(handle_);
  }
  // A copy would close the same handle a second time.
  Library(const Library&) = delete;
  Library& operator=(const Library&) = delete;
  template <class F>
  F* symbol(const char* name) const {
    // Null for a missing library as well as a missing symbol, so callers test only the functions.
    // These must not be called once the Library is gone.
    return handle_ ? reinterpret_cast<F*>(dlsym(handle_, name)) : nullptr;
  }

 private:
  void* handle_;
};

std::string tryX11(const std::string& display) {
  if (display.empty()) return "DISPLAY is not set";
  Library xcb("libxcb.so.1");
  auto connect = xcb.symbol<void*(const char*, int*)>("xcb_connect");
  auto hasError = xcb.symbol<int(void*)>("xcb_connection_has_error");
  auto disconnect = xcb.symbol<void(void*)>("xcb_disconnect");
  if (!connect || !hasError || !disconnect) return "the X11 client library libxcb is missing";
  // xcb_connect returns an object even when the connection fails; hasError tells the difference,
  // and the object has to be released either way.
  void* c = connect(display.c_str(), nullptr);
  bool failed = !c || hasError(c);
  if (c) disconnect(c);
  return failed ? "cannot open the X display " + display : "";
}

bool pluginInstalled(const std::string& name) {
  // For "xcb" this is platforms/libqxcb.so, looked for in Qt's own plugin directory and then in
  // each one of QT_PLUGIN_PATH.
  QString file = QLibraryInfo::path(QLibraryInfo::PluginsPath) + "/platforms/libq" +
                 QString::fromStdString(name) + ".so";
  if (QFileInfo::exists(file)) return true;
  for (const QString& dir : qEnvironmentVariable("QT_PLUGIN_PATH").split(':', Qt::SkipEmptyParts)) {
    if (QFileInfo::exists(dir + "/platforms/libq" + QString::fromStdString(name) + ".so"))
      return true;
  }
  return false;
}

std::string tryWayland(const std::string& display) {
  if (display.empty()) return "WAYLAND_DISPLAY is not set";
  if (!pluginInstalled("wayland")) return "the Qt platform plugin for Wayland is not installed";
  Library wl("libwayland-client.so.0");
  auto connect = wl.symbol<void*(const char*)>("wl_display_connect");
  auto disconnect = wl.symbol<void(void*)>("wl_display_disconnect");
  if (!connect || !disconnect) return "the Wayland client library is missing";
  // With null the library reads WAYLAND_DISPLAY itself, so display serves only for the check and
  // the message.
  void* d = connect(nullptr);
  if (!d) return "cannot connect to the Wayland display " + display;
  disconnect(d);
  return "";
}

}  // namespace

DisplayChoice chooseDisplay() {
  std::string requested = env("QT_QPA_PLATFORM");
  // Only the first platform counts, without its options: "Wayland;xcb" and "wayland:x" both end up
  // as "wayland".
  std::string platform = requested.substr(0, requested.find_first_of(";:"));
  for (char& c : platform) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  if (platform.empty()) {
    std::string x = tryX11(env("DISPLAY"));
    if (x.empty()) return {"", "xcb"};
    if (!env("WAYLAND_DISPLAY").empty() && tryWayland(env("WAYLAND_DISPLAY")).empty())
      return {"", "wayland"};
    return {env("DISPLAY").empty() && env("WAYLAND_DISPLAY").empty()
                ? "neither DISPLAY nor WAYLAND_DISPLAY is set"
                : x,
            ""};
  }
  if (platform == "xcb") return {tryX11(env("DISPLAY")), ""};
  // The prefix test also takes names such as "wayland-egl".
  if (platform.rfind("wayland", 0) == 0) return {tryWayland(env("WAYLAND_DISPLAY")), ""};
  if (!pluginInstalled(platform))
    return {"the Qt platform plugin \"" + platform + "\" (QT_QPA_PLATFORM) is not installed", ""};
  return {"", ""};
}

QtRuntime::QtRuntime(LibraryHost& host) {
  // An application that runs already is used as it is; app_ stays empty, so the destructor does
  // not end it.
  if (QCoreApplication::instance()) return;
  DisplayChoice d = chooseDisplay();
  if (!d.problem.empty()) {
    host.report("no display for the windows: " + d.problem +
                " (QT_QPA_PLATFORM=offscreen or xvfb-run runs without one)");
    throw ProcessExit{1};
  }
  args_ = {"tarn"};
  if (!d.platform.empty()) args_.insert(args_.end(), {"-platform", d.platform});
  // The pointers are taken only now that args_ is complete, because growing the vector would move
  // the strings. QApplication keeps referring to argc_ and argv_, which are declared before app_
  // and so outlive it.
  for (std::string& a : args_) argv_.push_back(a.data());
  argv_.push_back(nullptr);
  argc_ = static_cast<int>(args_.size());
  app_ = std::make_unique<QApplication>(argc_, argv_.data());
  // Otherwise Qt would quit by itself when the last window closes.
  QApplication::setQuitOnLastWindowClosed(false);
}

QtRuntime::~QtRuntime() = default;

}  // namespace tarn
