// Keyboard and mouse input as on Windows: Qt's input events for the
// process's windows become messages in its queue, and reach the widgets
// only when the program dispatches them (so a message loop sees every key
// first and may keep it, as the Tab key is kept for IsDialogMessageA).
#pragma once

#include <QObject>
#include <QPointer>
#include <cstdint>
#include <functional>

#include "window_system/keys.h"
#include "window_system/queue.h"

class QWidget;

namespace tarn {

// Where input for a widget goes: the window handle and the widget that
// stands for that window's client area; hwnd 0 when the widget is not one
// of ours (menus, dialogs, the menu bar), whose input Qt keeps.
struct InputTarget {
  uint32_t hwnd = 0;
  QWidget* client = nullptr;
  bool doubleClicks = true;  // the class has CS_DBLCLKS
};

class InputFilter : public QObject {
 public:
  using Find = std::function<InputTarget(QWidget*)>;
  using Sink = std::function<void(Message)>;
  InputFilter(Find find, Sink sink) : find_(std::move(find)), sink_(std::move(sink)) {}

  bool eventFilter(QObject* watched, QEvent* event) override;

  // Events sent while one lives reach their widgets (message delivery).
  class Delivering {
   public:
    explicit Delivering(InputFilter& f) : f_(f) { ++f_.delivering_; }
    ~Delivering() { --f_.delivering_; }
    Delivering(const Delivering&) = delete;
    Delivering& operator=(const Delivering&) = delete;

   private:
    InputFilter& f_;
  };

 private:
  Find find_;
  Sink sink_;
  int delivering_ = 0;
};

// Message delivery to a control's widget: a key, a character, a mouse
// message (lParam in the widget's own coordinates), a context menu request.
void deliverKey(QWidget* widget, const Message& m, const KeyState& keys);
void deliverChar(QWidget* widget, const QString& text);
void deliverMouse(QWidget* widget, const Message& m, const KeyState& keys);
void deliverContextMenu(QWidget* widget, const Message& m);

// The milliseconds that messages carry as their time.
uint32_t messageTime();

}  // namespace tarn
