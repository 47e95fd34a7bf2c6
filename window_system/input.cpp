/*
 * Turns Qt's key, mouse and context menu events into messages, and turns messages back into Qt
 * events for a widget. On the way in, the event filter looks up the target window, builds the
 * message, hands it to the sink and returns true, so the widget does not see the event yet. On the
 * way out, the deliver functions send newly made events. These would be caught by the same filter
 * again unless an InputFilter::Delivering is alive during the call. A key and its text travel
 * apart: deliverKey sends no text, and deliverChar brings it.
 */
#include "window_system/input.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QCursor>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QWidget>
#include <chrono>

#include "win32/constants.h"
#include "window_system/text.h"

namespace tarn {

using namespace win32;

namespace {

uint8_t modifierBits(Qt::KeyboardModifiers m) {
  return static_cast<uint8_t>(((m & Qt::ShiftModifier) ? Message::kShift : 0) |
                              ((m & Qt::ControlModifier) ? Message::kControl : 0) |
                              ((m & Qt::AltModifier) ? Message::kAlt : 0));
}

// A modifier key's own message: Qt reports the state before a press and
// after a release; the message's own key decides.
uint8_t withOwnKey(uint8_t bits, uint32_t v, bool release) {
  // Pressing Shift, for example, arrives without the Shift bit, which is added here; its release
  // has the bit removed. For other keys own is 0 and the bits pass unchanged.
  uint8_t own = v == vk::SHIFT     ? Message::kShift
                : v == vk::CONTROL ? Message::kControl
                : v == vk::MENU    ? Message::kAlt
                                   : 0;
  return static_cast<uint8_t>(release ? bits & ~own : bits | own);
}

Qt::KeyboardModifiers heldModifiers(const KeyState& keys) {
  Qt::KeyboardModifiers m;
  if (keys.down(vk::SHIFT)) m |= Qt::ShiftModifier;
  if (keys.down(vk::CONTROL)) m |= Qt::ControlModifier;
  if (keys.down(vk::MENU)) m |= Qt::AltModifier;
  return m;
}

// Alt has no MK_ bit, which is why deliverMouse has to ask the key state for it.
uint32_t mouseKeys(Qt::MouseButtons buttons, Qt::KeyboardModifiers mods) {
  return ((buttons & Qt::LeftButton) ? MK_LBUTTON : 0) |
         ((buttons & Qt::RightButton) ? MK_RBUTTON : 0) |
         ((buttons & Qt::MiddleButton) ? MK_MBUTTON : 0) |
         ((mods & Qt::ShiftModifier) ? MK_SHIFT : 0) |
         ((mods & Qt::ControlModifier) ? MK_CONTROL : 0);
}

// Each coordinate keeps its low 16 bits, so a negative one survives: (-5, 10) packs to 0x000AFFFB.
uint32_t packPoint(QPoint p) {
  return makeLong(static_cast<uint32_t>(static_cast<uint16_t>(p.x())),
                  static_cast<uint32_t>(static_cast<uint16_t>(p.y())));
}

// The signed 16-bit casts restore the sign: 0xFFFB becomes -5, not 65531.
QPoint unpackPoint(uint32_t lParam) {
  return {static_cast<int16_t>(lParam & 0xFFFF), static_cast<int16_t>(lParam >> 16)};
}

// The mouse message of a Qt mouse event, 0 for buttons Windows has none for.
uint32_t mouseMessage(const QMouseEvent& e, bool doubleClicks) {
  // kind is an offset from the button's down message, as down, up and double click are numbered in
  // a row. A window without double clicks gets a second plain down.
  int kind = e.type() == QEvent::MouseButtonPress     ? 0
             : e.type() == QEvent::MouseButtonRelease ? 1
                                                      : (doubleClicks ? 2 : 0);
  switch (e.button()) {
    case Qt::LeftButton:
      return WM_LBUTTONDOWN + kind;
    case Qt::RightButton:
      return WM_RBUTTONDOWN + kind;
    case Qt::MiddleButton:
      return WM_MBUTTONDOWN + kind;
    default:
      return 0;
  }
}

// The position is the cursor's at the time of the call; eventFilter replaces it with the event's
// own for mouse messages.
Message baseMessage(uint32_t hwnd, uint32_t message) {
  Message m;
  m.hwnd = hwnd;
  m.message = message;
  m.time = messageTime();
  QPoint at = QCursor::pos();
  m.x = at.x();
  m.y = at.y();
  return m;
}

}  // namespace

// Cut to 32 bits, so it wraps to 0 after about 49.7 days; compare times by unsigned subtraction.
// The steady clock is unaffected by changes to the system time.
uint32_t messageTime() {
  using namespace std::chrono;
  return static_cast<uint32_t>(
      duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count());
}

bool InputFilter::eventFilter(QObject* watched, QEvent* event) {
  if (delivering_) return false;
  QEvent::Type type = event->type();
  bool key = type == QEvent::KeyPress || type == QEvent::KeyRelease;
  bool mouse = type == QEvent::MouseButtonPress || type == QEvent::MouseButtonRelease ||
               type == QEvent::MouseButtonDblClick || type == QEvent::MouseMove;
  bool context = type == QEvent::ContextMenu;
  if (!key && !mouse && !context) return false;
  // The cast to QWidget below is valid only for widgets.
  if (!watched->isWidgetType()) return false;
  InputTarget t = find_(static_cast<QWidget*>(watched));
  if (!t.hwnd) return false;

  if (key) {
    const auto& k = static_cast<const QKeyEvent&>(*event);
    bool release = type == QEvent::KeyRelease;
    if (release && k.isAutoRepeat()) return true;  // Windows repeats key-downs only
    bool keypad = k.modifiers() & Qt::KeypadModifier;
    uint32_t v = virtualKey(k.key(), keypad, !k.text().isEmpty());
    // A key without a virtual key code is swallowed: no message is made, and the widget does not
    // get it either.
    if (!v) return true;
    bool alt = k.modifiers() & Qt::AltModifier;
    bool control = k.modifiers() & Qt::ControlModifier;
    // Alt+F4 is a system key, which defWindowProc relies on, but Ctrl+Alt+Q is an ordinary one.
    // The Alt key itself and F10 are system keys whatever else is held.
    bool system = (alt && !control) || v == vk::MENU || v == vk::F10;
    uint32_t message =
        system ? (release ? WM_SYSKEYUP : WM_SYSKEYDOWN) : (release ? WM_KEYUP : WM_KEYDOWN);
    // Native codes lie 8 above the evdev ones: 38 becomes 30. Codes up to 8 give 0 instead of
    // wrapping below zero.
    uint32_t scan = k.nativeScanCode() > 8 ? k.nativeScanCode() - 8 : 0;  // evdev codes
    Message m = baseMessage(t.hwnd, message);
    m.wParam = v;
    // The fourth argument says whether the key was already down, which holds for every release and
    // for repeats.
    m.lParam = keyLParam(scan, extendedKey(v, keypad), alt, release || k.isAutoRepeat(), release);
    m.modifiers = withOwnKey(modifierBits(k.modifiers()), v, release);
    if (!release) m.chars = toAnsi(k.text());
    sink_(std::move(m));
    return true;
  }

  if (context) {
    const auto& c = static_cast<const QContextMenuEvent&>(*event);
    Message m = baseMessage(t.hwnd, WM_CONTEXTMENU);
    m.wParam = t.hwnd;
    m.lParam = c.reason() == QContextMenuEvent::Keyboard ? 0xFFFFFFFF : packPoint(c.globalPos());
    sink_(std::move(m));
    return true;
  }

  const auto& e = static_cast<const QMouseEvent&>(*event);
  uint32_t message = type == QEvent::MouseMove ? WM_MOUSEMOVE : mouseMessage(e, t.doubleClicks);
  // Returning false leaves buttons without a message to Qt.
  if (!message) return false;
  // The event's own position is relative to the watched widget, which need not be the client area,
  // so it is mapped through global coordinates.
  QPoint local =
      t.client ? t.client->mapFromGlobal(e.globalPosition().toPoint()) : e.position().toPoint();
  Message m = baseMessage(t.hwnd, message);
  m.wParam = mouseKeys(e.buttons(), e.modifiers());
  m.lParam = packPoint(local);
  m.x = e.globalPosition().toPoint().x();
  m.y = e.globalPosition().toPoint().y();
  m.modifiers = modifierBits(e.modifiers());
  sink_(std::move(m));
  return true;
}

void deliverKey(QWidget* widget, const Message& m, const KeyState& keys) {
  QtKey k = qtKey(m.wParam);
  if (k.key == Qt::Key_unknown) return;
  bool release = m.message == WM_KEYUP || m.message == WM_SYSKEYUP;
  Qt::KeyboardModifiers mods = heldModifiers(keys);
  if (k.keypad) mods |= Qt::KeypadModifier;
  int key = k.key;
  // Qt's name for Shift+Tab is a key of its own, and widgets look for that one to move backwards.
  if (key == Qt::Key_Tab && (mods & Qt::ShiftModifier)) key = Qt::Key_Backtab;
  // Bit 30 means the key was down before. Releases have it set as well, so they are excluded.
  bool repeat = !release && (m.lParam & (1u << 30));
  QKeyEvent e(release ? QEvent::KeyRelease : QEvent::KeyPress, key, mods, QString(), repeat);
  QApplication::sendEvent(widget, &e);
}

void deliverChar(QWidget* widget, const QString& text) {
  // Control characters: edits act on the key itself.
  if (text.size() == 1 && (text[0].unicode() < 0x20 || text[0].unicode() == 0x7F)) return;
  // Only the text counts here; the unknown key keeps the widget from acting on the key a second
  // time.
  QKeyEvent e(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, text);
  QApplication::sendEvent(widget, &e);
}

void deliverMouse(QWidget* widget, const Message& m, const KeyState& keys) {
  QPoint local = unpackPoint(m.lParam);
  QPoint global = widget->mapToGlobal(local);
  Qt::MouseButtons buttons;
  if (m.wParam & MK_LBUTTON) buttons |= Qt::LeftButton;
  if (m.wParam & MK_RBUTTON) buttons |= Qt::RightButton;
  if (m.wParam & MK_MBUTTON) buttons |= Qt::MiddleButton;
  Qt::KeyboardModifiers mods;
  if (m.wParam & MK_SHIFT) mods |= Qt::ShiftModifier;
  if (m.wParam & MK_CONTROL) mods |= Qt::ControlModifier;
  if (keys.down(vk::MENU)) mods |= Qt::AltModifier;
  QEvent::Type type = QEvent::MouseMove;
  Qt::MouseButton button = Qt::NoButton;
  if (m.message != WM_MOUSEMOVE) {
    // Undoes mouseMessage: WM_RBUTTONUP is 4 above WM_LBUTTONDOWN, so kind 1 is a release and
    // which 1 the right button. Only the move and the nine button messages may come here, as other
    // numbers would also decode to some button.
    uint32_t kind = (m.message - WM_LBUTTONDOWN) % 3;
    uint32_t which = (m.message - WM_LBUTTONDOWN) / 3;
    button = which == 0 ? Qt::LeftButton : which == 1 ? Qt::RightButton : Qt::MiddleButton;
    type = kind == 0   ? QEvent::MouseButtonPress
           : kind == 1 ? QEvent::MouseButtonRelease
                       : QEvent::MouseButtonDblClick;
  }
  QMouseEvent e(type, QPointF(local), QPointF(global), button, buttons, mods);
  QApplication::sendEvent(widget, &e);
}

void deliverContextMenu(QWidget* widget, const Message& m) {
  bool keyboard = m.lParam == 0xFFFFFFFF;
  // Unlike in mouse messages, lParam holds screen coordinates here. A keyboard request has no
  // position, so the widget's centre stands in.
  QPoint global = keyboard ? widget->mapToGlobal(widget->rect().center()) : unpackPoint(m.lParam);
  QContextMenuEvent e(keyboard ? QContextMenuEvent::Keyboard : QContextMenuEvent::Mouse,
                      widget->mapFromGlobal(global), global);
  QApplication::sendEvent(widget, &e);
}

}  // namespace tarn
