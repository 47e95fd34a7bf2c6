// Messages: sending and posting them, the queue that Qt's input fills,
// GetMessageA, TranslateMessage and DispatchMessageA, and the modal loops of
// the dialogs.
#include "window_system/system.h"

#include <QApplication>
#include <QWidget>

#include "vm/machine.h"
#include "win32/constants.h"
#include "win32/errors.h"
#include "window_system/input.h"
#include "window_system/keys.h"
#include "window_system/widgets.h"

namespace tarn {

using namespace win32;

uint32_t WindowSystem::callProcedure(uint32_t hwnd, uint32_t message, uint32_t wParam,
                                     uint32_t lParam) {
  Window* w = window(hwnd);
  if (!w) return 0;
  if (w->kind == WindowKind::guest)
    return host_.machine().callGuest(w->procedure, hwnd, message, wParam, lParam);
  return controlProcedure(hwnd, message, wParam, lParam);
}

uint32_t WindowSystem::send(uint32_t hwnd, uint32_t message, uint32_t wParam, uint32_t lParam) {
  if (!window(hwnd)) {
    if (auto r = remotes_.find(hwnd); r != remotes_.end()) return sendToRemote(r->second, message, lParam);
    fail(ERROR_INVALID_WINDOW_HANDLE);
    return 0;
  }
  return callProcedure(hwnd, message, wParam, lParam);
}

bool WindowSystem::post(uint32_t hwnd, uint32_t message, uint32_t wParam, uint32_t lParam) {
  Message m = Message::of(hwnd, message, wParam, lParam, messageTime());
  if (hwnd == 0xFFFF) {  // HWND_BROADCAST: every top-level window
    for (const auto& [h, w] : windows_) {
      if (!w->parent) {
        m.hwnd = h;
        queue_.post(m);
      }
    }
    return true;
  }
  if (hwnd && !window(hwnd)) {
    fail(ERROR_INVALID_WINDOW_HANDLE);
    return false;
  }
  queue_.post(std::move(m));
  return true;
}

void WindowSystem::queueInput(Message m) { queue_.input(std::move(m)); }

InputTarget WindowSystem::inputTarget(QWidget* q) {
  for (QWidget* p = q; p; p = p->parentWidget()) {
    auto it = byWidget_.find(p);
    if (it != byWidget_.end()) {
      Window* w = window(it->second);
      if (!w || w->destroying) return {};
      if (p == w->frame.get() && p != q && w->kind == WindowKind::guest) return {};  // menu bar
      bool doubleClicks = w->kind != WindowKind::guest || (w->classStyle & CS_DBLCLKS);
      return {w->handle, w->client.data(), doubleClicks};
    }
    if (p->isWindow()) return {};
  }
  return {};
}

void WindowSystem::pumpQt(bool wait) {
  withQt([&] {
    QCoreApplication::processEvents(wait ? QEventLoop::WaitForMoreEvents : QEventLoop::AllEvents);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  });
}

void WindowSystem::idle() {
  if (idleHook_) withQt(idleHook_);
}

// Before the program waits for events, what it wrote is written out.
void WindowSystem::waitForEvents() {
  host_.kernel32().flush();
  if (idleHook_) {
    idle();
  } else {
    pumpQt(true);
  }
}

void WindowSystem::keyTaken(const Message& m) {
  bool key = m.message >= WM_KEYDOWN && m.message <= WM_SYSCHAR;
  bool mouse = m.message >= WM_MOUSEMOVE && m.message <= WM_MBUTTONDBLCLK;
  if (!key && !mouse) return;
  if (m.message == WM_KEYDOWN || m.message == WM_SYSKEYDOWN) keys_.set(m.wParam, true);
  if (m.message == WM_KEYUP || m.message == WM_SYSKEYUP) keys_.set(m.wParam, false);
  keys_.set(vk::SHIFT, m.modifiers & Message::kShift);
  keys_.set(vk::CONTROL, m.modifiers & Message::kControl);
  keys_.set(vk::MENU, m.modifiers & Message::kAlt);
  if (key) lastKey_ = m;
}

std::optional<Message> WindowSystem::nextMessage(const MessageFilter& filter, bool quit) {
  pumpQt(false);
  if (!stray_.empty()) {
    std::vector<Pending> late = std::move(stray_);
    stray_.clear();
    sendAll(late);
  }
  if (!arrived_.empty()) deliverCopies();
  auto belongs = [this](uint32_t hwnd, uint32_t ancestor) { return isWithin(hwnd, ancestor); };
  if (auto m = queue_.take(filter, belongs, quit)) {
    keyTaken(*m);
    return m;
  }
  // WM_PAINT, when nothing else is waiting: a control that painted asks its
  // parent for its colours.
  if (filter.takes(WM_PAINT)) {
    for (const auto& [h, w] : windows_) {
      if (filter.hwnd && !isWithin(h, filter.hwnd)) continue;
      auto* p = dynamic_cast<Painted*>(w->widget.data());
      if (p && !w->destroying && p->takePaintRequest())
        return Message::of(h, WM_PAINT, 0, 0, messageTime());
    }
  }
  return std::nullopt;
}

bool WindowSystem::getMessage(Message& out, const MessageFilter& filter) {
  for (;;) {
    if (auto m = nextMessage(filter, true)) {
      out = std::move(*m);
      return out.message != WM_QUIT;
    }
    if (!idleHook_ && windows_.empty() && queue_.empty()) {
      // No window is left and nothing is queued: nothing can ever come.
      out = Message::of(0, WM_QUIT, 0, 0, messageTime());
      return false;
    }
    waitForEvents();
  }
}

bool WindowSystem::translate(const Message& m) {
  if (m.message != WM_KEYDOWN && m.message != WM_SYSKEYDOWN) return false;
  std::string chars;
  if (lastKey_.message == m.message && lastKey_.hwnd == m.hwnd && lastKey_.wParam == m.wParam &&
      lastKey_.lParam == m.lParam) {
    chars = lastKey_.chars;
  } else if (uint8_t c = usKeyboardChar(m.wParam, keys_.down(vk::SHIFT), keys_.down(vk::CONTROL))) {
    chars.push_back(static_cast<char>(c));
  }
  if (chars.empty()) return false;
  for (char c : chars) {
    Message ch = Message::of(m.hwnd, m.message == WM_KEYDOWN ? WM_CHAR : WM_SYSCHAR,
                             static_cast<uint8_t>(c), m.lParam, m.time);
    ch.x = m.x;
    ch.y = m.y;
    queue_.post(std::move(ch));
  }
  return true;
}

uint32_t WindowSystem::dispatch(const Message& m) {
  if (!m.hwnd) return 0;
  if (!window(m.hwnd)) {
    fail(ERROR_INVALID_WINDOW_HANDLE);
    return 0;
  }
  return callProcedure(m.hwnd, m.message, m.wParam, m.lParam);
}
QWidget* WindowSystem::ownerWidget(uint32_t hwnd) {
  QWidget* q = widget(hwnd);
  return q ? q->window() : nullptr;
}

void WindowSystem::runModal(QWidget* dialog, uint32_t owner,
                            const std::function<bool()>& finished) {
  modals_.push_back({dialog, owner});
  struct Pop {
    std::vector<ModalDialog>& m;
    ~Pop() { m.pop_back(); }
  } pop{modals_};
  QPointer<QWidget> d = dialog;
  while (!finished() && d && d->isVisible()) {
    if (queue_.quitPending()) {
      d->hide();
      break;
    }
    if (auto m = nextMessage(MessageFilter{}, false)) {
      translate(*m);
      dispatch(*m);
      continue;
    }
    if (finished() || !d || !d->isVisible()) break;
    waitForEvents();
  }
}

}  // namespace tarn
