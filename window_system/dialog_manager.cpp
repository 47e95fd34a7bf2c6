// The dialog manager: the keyboard focus, and what IsDialogMessageA does with
// a dialog's keys: Tab and Shift+Tab through the tab stops, Return and
// Escape as the default button's and Cancel's commands, and the buttons'
// mnemonics.
#include "window_system/system.h"

#include <QApplication>
#include <QLineEdit>
#include <QWidget>
#include <cctype>

#include "win32/constants.h"
#include "win32/errors.h"
#include "window_system/widgets.h"

namespace tarn {

using namespace win32;

uint32_t WindowSystem::focusWithin(uint32_t topLevel) {
  QWidget* q = widget(topLevel);
  if (!q) return 0;
  QWidget* f = q->window()->focusWidget();
  for (; f; f = f->parentWidget()) {
    auto it = byWidget_.find(f);
    if (it != byWidget_.end()) return it->second;
    if (f->isWindow()) break;
  }
  return 0;
}

uint32_t WindowSystem::focus() {
  QWidget* active = QApplication::activeWindow();
  if (active) {
    auto it = byWidget_.find(active);
    if (it != byWidget_.end()) return focusWithin(it->second);
  }
  for (const auto& [h, w] : windows_) {
    if (!w->parent && w->widget && w->widget->isVisible()) {
      if (uint32_t f = focusWithin(h)) return f;
    }
  }
  return 0;
}

uint32_t WindowSystem::setFocus(uint32_t hwnd) {
  uint32_t previous = focus();
  if (!hwnd) {
    withQt([&] {
      if (QWidget* f = QApplication::focusWidget()) f->clearFocus();
    });
    return previous;
  }
  Window* w = window(hwnd);
  if (!w || !w->widget) {
    fail(ERROR_INVALID_WINDOW_HANDLE);
    return 0;
  }
  withQt([&] {
    if (QWidget* q = widget(hwnd)) q->setFocus(Qt::OtherFocusReason);
  });
  return previous;
}

// IsDialogMessageA's Tab: the next (or previous) child in creation order
// that is enabled, visible and a tab stop.
void WindowSystem::moveTabFocus(uint32_t dialog, bool back) {
  std::vector<uint32_t> children;
  for (const auto& [h, w] : windows_) {
    if (w->parent == dialog && !w->destroying) children.push_back(h);
  }
  if (children.empty()) return;
  uint32_t current = focusWithin(dialog);
  while (current && window(current) && window(current)->parent != dialog)
    current = window(current)->parent;
  int n = static_cast<int>(children.size());
  int at = back ? n : -1;
  for (int i = 0; i < n; ++i) {
    if (children[i] == current) at = i;
  }
  auto eligible = [&](uint32_t h) {
    Window* w = window(h);
    return w && (w->style & WS_TABSTOP) && isActive(*w);
  };
  for (int step = 1; step <= n; ++step) {
    int i = ((at + (back ? -step : step)) % n + n) % n;
    if (eligible(children[i])) {
      uint32_t target = children[i];
      withQt([&] {
        if (QWidget* q = widget(target)) {
          q->setFocus(back ? Qt::BacktabFocusReason : Qt::TabFocusReason);
          // As the dialog manager does: an edit reached by Tab has all its
          // text selected, so that typing replaces it.
          if (auto* edit = qobject_cast<QLineEdit*>(q)) edit->selectAll();
        }
      });
      return;
    }
  }
}

bool WindowSystem::dialogMessage(uint32_t dialog, const Message& m) {
  if (!window(dialog) || !m.hwnd || !isWithin(m.hwnd, dialog)) return false;
  if (m.message == WM_KEYDOWN && m.wParam == vk::TAB) {
    moveTabFocus(dialog, keys_.down(vk::SHIFT));
    return true;
  }
  if (m.message == WM_KEYDOWN && (m.wParam == vk::RETURN || m.wParam == vk::ESCAPE)) {
    dialogCommand(dialog, m.wParam == vk::ESCAPE);
    return true;
  }
  if ((m.message == WM_CHAR && m.wParam == '\t') || (m.message == WM_KEYUP && m.wParam == vk::TAB))
    return true;
  // A mnemonic: Alt and the letter, or the letter alone while the focus is
  // on no edit.
  Window* focused = window(focusWithin(dialog));
  bool letterGoesToEdit = focused && focused->kind == WindowKind::edit;
  if (m.message == WM_SYSCHAR || (m.message == WM_CHAR && !letterGoesToEdit)) {
    if (uint32_t button = mnemonicButton(dialog, static_cast<uint8_t>(m.wParam))) {
      if (!isPushButton(*window(button))) setFocus(button);
      send(button, BM_CLICK, 0, 0);
      return true;
    }
  }
  translate(m);
  dispatch(m);
  return true;
}

bool WindowSystem::isPushButton(const Window& w) {
  uint32_t type = w.style & BS_TYPEMASK;
  return w.kind == WindowKind::button && (type == BS_PUSHBUTTON || type == BS_DEFPUSHBUTTON);
}

bool WindowSystem::isActive(const Window& w) {
  return !(w.style & WS_DISABLED) && w.widget && w.widget->isVisible() && w.widget->isEnabled();
}

// Return: the command of the push button that has the focus, else of the
// default push button, else IDOK. Escape: IDCANCEL. Either goes to the
// dialog as the button's click would, unless that button is disabled.
void WindowSystem::dialogCommand(uint32_t dialog, bool escape) {
  uint32_t target = 0;
  uint32_t focused = focusWithin(dialog);
  Window* f = window(focused);
  if (!escape && f && f->parent == dialog && isPushButton(*f)) target = focused;
  for (const auto& [h, w] : windows_) {
    if (target || w->parent != dialog || w->destroying) continue;
    bool isDefault = isPushButton(*w) && (w->style & BS_TYPEMASK) == BS_DEFPUSHBUTTON;
    if (escape ? w->id == IDCANCEL : isDefault) target = h;
  }
  uint32_t id = target ? window(target)->id : escape ? IDCANCEL : IDOK;
  if (target && !isActive(*window(target))) return;
  send(dialog, WM_COMMAND, makeLong(id, BN_CLICKED), target);
}

// The first enabled, visible button of the dialog whose caption marks c
// with "&" (case ignored; "&&" is a plain "&"), or 0.
uint32_t WindowSystem::mnemonicButton(uint32_t dialog, uint8_t c) {
  auto lower = [](unsigned char x) { return std::tolower(x); };
  for (const auto& [h, w] : windows_) {
    if (w->parent != dialog || w->destroying || w->kind != WindowKind::button) continue;
    if ((w->style & BS_TYPEMASK) == BS_GROUPBOX || !isActive(*w)) continue;
    std::string caption = textOf(*w);
    for (size_t i = 0; i + 1 < caption.size(); ++i) {
      if (caption[i] != '&') continue;
      if (caption[i + 1] != '&' && lower(caption[i + 1]) == lower(c)) return h;
      ++i;
    }
  }
  return 0;
}

}  // namespace tarn
