// The Qt widgets behind windows: the frame and client area of a top-level
// window, and the controls of the system classes BUTTON, EDIT and STATIC.
//
// The widgets call no guest code. What they have to tell (a close request,
// a change of size or activation, focus, a paint that needs colours) goes
// through the callbacks their owner sets; the owner queues it and sends the
// messages once Qt has returned.
#pragma once

#include <QCheckBox>
#include <QFontMetrics>
#include <QGroupBox>
#include <QLineEdit>
#include <QMainWindow>
#include <QPushButton>
#include <QRadioButton>
#include <QStyle>
#include <QValidator>
#include <QWidget>
#include <functional>
#include <optional>

namespace tarn {

// How a control paints, as its parent's answer to WM_CTLCOLOR* sets it.
struct Colours {
  std::optional<QColor> fill;            // none: the parent shows through
  std::optional<QColor> textBackground;  // none: TRANSPARENT background mode
  QColor text = Qt::black;
  bool operator==(const Colours&) const = default;
};

// A control that asks its parent for colours whenever it paints.
class Painted {
 public:
  virtual ~Painted() = default;
  const Colours& colours() const { return colours_; }
  // New colours: the control repaints when they differ.
  void setColours(const Colours& c);
  // Whether the control painted since the last call (a WM_PAINT is due).
  bool takePaintRequest() {
    bool r = paintRequested_;
    paintRequested_ = false;
    return r;
  }

 protected:
  explicit Painted(Colours initial) : colours_(initial) {}
  void painted() { paintRequested_ = true; }
  virtual void applyColours() = 0;
  virtual QWidget* self() = 0;

 private:
  Colours colours_;
  bool paintRequested_ = false;
};

// The client area of a top-level window: the parent of its controls,
// filled with the class's background.
class ClientWidget : public QWidget {
 public:
  explicit ClientWidget(std::optional<QColor> background);
  std::function<void()> onResize;

 protected:
  void paintEvent(QPaintEvent*) override;
  void resizeEvent(QResizeEvent*) override;

 private:
  std::optional<QColor> background_;
};

// A top-level window: title, frame, menu bar and the client area.
class FrameWidget : public QMainWindow {
 public:
  FrameWidget();
  std::function<void()> onClose;
  std::function<void()> onStateChange;
  std::function<void(bool active)> onActivation;

 protected:
  void closeEvent(QCloseEvent*) override;
  void changeEvent(QEvent*) override;
  // The Tab key moves the focus only through IsDialogMessageA.
  bool focusNextPrevChild(bool) override { return false; }
};

// The keyboard focus on a button, as Windows shows it: a dotted frame at
// the style's focus rectangle, drawn by the control itself, since a Qt
// style may draw none (Fusion draws it only after Qt's own Tab handling,
// which the window system never uses).
void drawFocusFrame(QAbstractButton& button, QStyle::SubElement where);

class PushButtonControl : public QPushButton {
 public:
  explicit PushButtonControl(QWidget* parent) : QPushButton(parent) {}

 protected:
  void paintEvent(QPaintEvent*) override;
};

// BS_CHECKBOX and BS_3STATE keep their state when clicked; the AUTO kinds
// switch it themselves before they notify.
class CheckBoxControl : public QCheckBox {
 public:
  CheckBoxControl(QWidget* parent, bool automatic) : QCheckBox(parent), automatic_(automatic) {}

 protected:
  void nextCheckState() override {
    if (automatic_) QCheckBox::nextCheckState();
  }
  void paintEvent(QPaintEvent*) override;

 private:
  bool automatic_;
};

class RadioButtonControl : public QRadioButton {
 public:
  RadioButtonControl(QWidget* parent, bool automatic)
      : QRadioButton(parent), automatic_(automatic) {
    setAutoExclusive(automatic);
  }

 protected:
  void nextCheckState() override {
    if (automatic_) QRadioButton::nextCheckState();
  }
  void paintEvent(QPaintEvent*) override;

 private:
  bool automatic_;
};

class GroupBoxControl : public QGroupBox {
 public:
  explicit GroupBoxControl(QWidget* parent) : QGroupBox(parent) {}
};

// ES_UPPERCASE, ES_LOWERCASE and ES_NUMBER.
class EditValidator : public QValidator {
 public:
  EditValidator(QObject* parent, uint32_t style) : QValidator(parent), style_(style) {}
  void setStyle(uint32_t style) { style_ = style; }
  State validate(QString& input, int& position) const override;

 private:
  uint32_t style_;
};

class EditControl : public QLineEdit, public Painted {
 public:
  EditControl(QWidget* parent, uint32_t style);
  // The style bits that act at once: case, digits, alignment, password.
  void setStyle(uint32_t style);
  std::function<void(bool in)> onFocus;

 protected:
  void paintEvent(QPaintEvent*) override;
  void focusInEvent(QFocusEvent*) override;
  void focusOutEvent(QFocusEvent*) override;
  void applyColours() override;
  QWidget* self() override { return this; }

 private:
  bool border_;
  EditValidator* validator_;  // a child of the edit
};

// What a STATIC control with SS_ENDELLIPSIS or SS_PATHELLIPSIS shows of a
// text on one line of width: the text when it fits; else its end replaced
// by "...", or with SS_PATHELLIPSIS the middle of its folder, so that the
// last name of a path (after its last / or \) stays whole while it fits.
QString elided(const QFontMetrics& fm, const QString& text, int width, uint32_t style);

class StaticControl : public QWidget, public Painted {
 public:
  StaticControl(QWidget* parent, uint32_t style);
  void setText(const QString& text) {
    text_ = text;
    update();
  }
  const QString& text() const { return text_; }

 protected:
  void paintEvent(QPaintEvent*) override;
  void applyColours() override { update(); }
  QWidget* self() override { return this; }

 private:
  uint32_t style_;
  QString text_;
};

}  // namespace tarn
