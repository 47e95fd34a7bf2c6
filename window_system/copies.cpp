// The windows of the user's other processes: a top-level window listens on
// its channel (window_system/channel.h), FindWindowA finds another process's
// window there by class and title, and SetForegroundWindow asks it to come
// to the front.
#include "window_system/system.h"

#include <QWidget>

#include "win32/errors.h"
#include "window_system/channel.h"
#include "window_system/text.h"

namespace tarn {

using namespace win32;

void WindowSystem::openChannel(Window& w) {
  w.channel =
      WindowChannel::open(w.className, w.text, w.handle, [this, h = w.handle] { raise(h); });
}

void WindowSystem::raise(uint32_t hwnd) {
  Window* w = window(hwnd);
  if (!w || !w->widget) return;
  QWidget* top = w->widget->window();
  if (top->isMinimized()) top->showNormal();
  top->raise();
  top->activateWindow();
}

uint32_t WindowSystem::findWindow(const std::optional<std::string>& className,
                                  std::optional<uint32_t> atom,
                                  const std::optional<std::string>& title) {
  std::optional<std::string> name = className;
  if (atom) {
    // An atom names a class of this process; other processes know its name.
    const WindowClass* c = findClass(*atom);
    if (!c) return 0;
    name = c->name;
  }
  for (const auto& [h, w] : windows_) {
    if (w->parent || w->destroying) continue;
    bool classMatches = !name || upperCase(w->className) == upperCase(*name);
    bool titleMatches = !title || upperCase(textOf(*w)) == upperCase(*title);
    if (classMatches && titleMatches) return h;
  }
  std::optional<std::string> path = findChannel(name, title);
  if (!path) return 0;
  for (const auto& [h, r] : remotes_) {
    if (r.path == *path) return h;
  }
  uint32_t h = newHandle();
  remotes_[h] = Remote{*path};
  return h;
}

bool WindowSystem::setForegroundWindow(uint32_t hwnd) {
  if (auto it = remotes_.find(hwnd); it != remotes_.end()) return requestRaise(it->second.path);
  if (!window(hwnd)) return false;
  withQt([&] { raise(hwnd); });
  return true;
}

}  // namespace tarn
