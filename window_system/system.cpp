// The window system's life and the messages Qt's handlers leave to be sent:
// the process's WindowSystem, made on first use, and its notifications.
#include "window_system/system.h"

#include <QApplication>
#include <QWidget>
#include <stdexcept>

#include "win32/constants.h"
#include "window_system/channel.h"
#include "window_system/input.h"

namespace tarn {

using namespace win32;

Window::Window() = default;
Window::~Window() = default;

WindowSystem::WindowSystem(LibraryHost& host) : host_(host), qt_(host) {
  // Both callbacks lead back into this object: one finds the window for a widget, the other queues
  // the message made from the event.
  filter_ = std::make_unique<InputFilter>([this](QWidget* w) { return inputTarget(w); },
                                          [this](Message m) { queueInput(std::move(m)); });
  qApp->installEventFilter(filter_.get());
}

WindowSystem::~WindowSystem() {
  // The filter goes first, so that events caused by the teardown no longer become messages.
  qApp->removeEventFilter(filter_.get());
  idleHook_ = nullptr;
  // Children first, each top-level window's frame taking its widgets along.
  while (!windows_.empty()) {
    auto last = std::prev(windows_.end());
    Window& w = *last->second;
    byWidget_.erase(w.widget.data());
    byWidget_.erase(w.client.data());
    // The record leaves the map before it is destroyed at the end of this pass, so a callback from
    // a dying widget finds no window under its handle.
    std::unique_ptr<Window> gone = std::move(last->second);
    windows_.erase(last);
  }
  // Child widgets removed earlier were only scheduled for deletion; this carries it out without
  // waiting for another event loop.
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// Creates the window system on first use and keeps it in the host's slot, which owns it. A
// different kind of state in that slot is a programming error and throws.
WindowSystem& WindowSystem::of(LibraryHost& host) {
  std::unique_ptr<HostState>& slot = host.windowState();
  if (!slot) slot = std::make_unique<WindowSystem>(host);
  auto* ws = dynamic_cast<WindowSystem*>(slot.get());
  if (!ws) throw std::logic_error("the window state of the process is not a window system");
  return *ws;
}

void WindowSystem::notify(Pending p) {
  // With nested withQt calls the innermost list collects. Outside of them the notification waits
  // in stray_ until nextMessage sends it.
  if (!collectors_.empty()) {
    collectors_.back()->push_back(p);
  } else {
    stray_.push_back(p);
  }
}

void WindowSystem::notifyParent(uint32_t hwnd, uint32_t code) {
  Window* w = window(hwnd);
  // Top-level windows have no parent to tell, and a window being destroyed stays silent.
  if (!w || !w->parent || w->destroying) return;
  // WM_COMMAND carries the control's id in the low word and the notification code in the high
  // word: id 5 with code 0x300 gives 0x03000005.
  notify({w->parent, WM_COMMAND, makeLong(w->id, code), hwnd});
}

// Runs Qt work and holds back the notifications it causes until it has returned, so that a guest
// procedure can't destroy a widget whose Qt code is still on the stack. With delivering set, the
// input filter lets events through to the widgets while the work runs.
void WindowSystem::withQt(const std::function<void()>& work, bool delivering) {
  std::vector<Pending> mine;
  {
    collectors_.push_back(&mine);
    // Popping in a destructor keeps the stack of collectors right when work throws.
    struct Pop {
      std::vector<std::vector<Pending>*>& c;
      ~Pop() { c.pop_back(); }
    } pop{collectors_};
    std::optional<InputFilter::Delivering> d;
    if (delivering) d.emplace(*filter_);
    work();
  }
  // The block above has ended, so the list is no longer a collector: notifications raised while
  // sending go to the outer list or to stray_, and this loop's list can't grow under it.
  sendAll(mine);
}

void WindowSystem::sendAll(std::vector<Pending>& list) {
  for (const Pending& p : list) {
    // Looked up for each entry, because the message before it may have destroyed the window.
    Window* w = window(p.hwnd);
    if (!w || w->destroying) continue;
    // A pending WM_SIZE carries no size; sendSize reads the current one, so several resizes in one
    // batch collapse into one message.
    if (p.message == WM_SIZE) {
      sendSize(p.hwnd);
    } else {
      send(p.hwnd, p.message, p.wParam, p.lParam);
    }
  }
}

// WM_SIZE with the client area's size, when it or the window's state changed.
void WindowSystem::sendSize(uint32_t hwnd) {
  Window* w = window(hwnd);
  if (!w || w->kind != WindowKind::guest || !w->client) return;
  QWidget* top = w->widget ? w->widget->window() : nullptr;
  uint32_t kind = SIZE_RESTORED;
  // Only a top-level window has a minimized or maximized state of its own; a child reports
  // SIZE_RESTORED.
  if (!w->parent && top && top->isMinimized()) kind = SIZE_MINIMIZED;
  if (!w->parent && top && top->isMaximized()) kind = SIZE_MAXIMIZED;
  QSize s = kind == SIZE_MINIMIZED ? QSize(0, 0) : w->client->size();
  uint32_t size = makeLong(static_cast<uint32_t>(s.width()), static_cast<uint32_t>(s.height()));
  if (size == w->sizeSent && kind == w->kindSent) return;
  // Recorded before sending, so that a nested call from the window procedure sees this size as
  // already reported. The record may be gone once send returns.
  w->sizeSent = size;
  w->kindSent = kind;
  send(hwnd, WM_SIZE, kind, size);
}

}  // namespace tarn
