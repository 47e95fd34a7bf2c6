/*
 * Paints the native controls and turns Qt's events into callbacks and flags that the owner handles
 * later. Each control lets its Qt base class paint or handle the event first, then adds what the
 * window system needs, such as a border, a focus frame or a notification. Edits and statics share
 * the Painted state: a paint ends with painted(), the owner collects that with takePaintRequest
 * and may answer with setColours, which repaints only on a real change.
 */
#include "window_system/widgets.h"

#include <QCloseEvent>
#include <QFontMetrics>
#include <QPainter>
#include <QStyleOptionButton>
#include <memory>

#include "win32/constants.h"
#include "window_system/gdi.h"

namespace tarn {

using namespace win32;

void Painted::setColours(const Colours& c) {
  // Equal colours must stop here: update() leads to a paint, the paint raises the request flag
  // again, and answering it with the same colours would go round without end.
  if (c == colours_) return;
  colours_ = c;
  applyColours();
  self()->update();
}

ClientWidget::ClientWidget(std::optional<QColor> background) : background_(background) {
  setFocusPolicy(Qt::NoFocus);
}

void ClientWidget::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.fillRect(rect(), background_.value_or(systemColour(COLOR_WINDOW)));
}

void ClientWidget::resizeEvent(QResizeEvent* e) {
  QWidget::resizeEvent(e);
  if (onResize) onResize();
}

FrameWidget::FrameWidget() { setAttribute(Qt::WA_DeleteOnClose, false); }

void FrameWidget::closeEvent(QCloseEvent* e) {
  // The close box asks; the window goes only when DefWindowProcA says so.
  e->ignore();
  if (onClose) onClose();
}

void FrameWidget::changeEvent(QEvent* e) {
  QMainWindow::changeEvent(e);
  if (e->type() == QEvent::WindowStateChange && onStateChange) onStateChange();
  if (e->type() == QEvent::ActivationChange && onActivation) onActivation(isActiveWindow());
}

// Builds a style option by hand because a plain QAbstractButton offers none; text, icon and icon
// size are filled in since the style may measure them to place the focus rectangle.
void drawFocusFrame(QAbstractButton& button, QStyle::SubElement where) {
  if (!button.hasFocus()) return;
  QStyleOptionButton o;
  o.initFrom(&button);
  o.text = button.text();
  o.icon = button.icon();
  o.iconSize = button.iconSize();
  QRect frame = button.style()->subElementRect(where, &o, &button).intersected(button.rect());
  QPainter p(&button);
  p.setPen(QPen(systemColour(COLOR_WINDOWTEXT), 1, Qt::DotLine));
  // A one-pixel pen draws one pixel beyond the rectangle's width and height, so a 75 by 23 frame
  // is drawn as 74 by 22 to stay inside.
  p.drawRect(frame.adjusted(0, 0, -1, -1));
}

void PushButtonControl::paintEvent(QPaintEvent* e) {
  QPushButton::paintEvent(e);
  drawFocusFrame(*this, QStyle::SE_PushButtonFocusRect);
}

void CheckBoxControl::paintEvent(QPaintEvent* e) {
  QCheckBox::paintEvent(e);
  drawFocusFrame(*this, QStyle::SE_CheckBoxFocusRect);
}

void RadioButtonControl::paintEvent(QPaintEvent* e) {
  QRadioButton::paintEvent(e);
  drawFocusFrame(*this, QStyle::SE_RadioButtonFocusRect);
}

// Changes the case in place, and QLineEdit takes the altered text. Converting one QChar at a time
// keeps the length, so the cursor position needs no correction. Empty input is acceptable.
QValidator::State EditValidator::validate(QString& input, int&) const {
  if (style_ & ES_NUMBER) {
    for (QChar c : input) {
      // Invalid makes the edit refuse the whole change, so pasting "12a" inserts nothing.
      if (!c.isDigit()) return Invalid;
    }
  }
  if (style_ & ES_UPPERCASE) {
    for (QChar& c : input) c = c.toUpper();
  } else if (style_ & ES_LOWERCASE) {
    for (QChar& c : input) c = c.toLower();
  }
  return Acceptable;
}

EditControl::EditControl(QWidget* parent, uint32_t style)
    : QLineEdit(parent),
      Painted(Colours{systemColour(COLOR_WINDOW), systemColour(COLOR_WINDOW),
                      systemColour(COLOR_WINDOWTEXT)}),
      border_(style & WS_BORDER) {
  // The validator must exist before setStyle runs, which writes to it through validator_.
  auto validator = std::make_unique<EditValidator>(this, style);
  validator_ = validator.release();  // the edit owns it
  setValidator(validator_);
  setFrame(false);
  setTextMargins(2, 0, 2, 0);
  setStyle(style);
  applyColours();
}

// Leaves border_ alone: the border is settled at construction. With both alignment bits set,
// centre wins over right.
void EditControl::setStyle(uint32_t style) {
  validator_->setStyle(style);
  Qt::Alignment align = (style & ES_CENTER)  ? Qt::AlignHCenter
                        : (style & ES_RIGHT) ? Qt::AlignRight
                                             : Qt::AlignLeft;
  setAlignment(align | Qt::AlignVCenter);
  setEchoMode((style & ES_PASSWORD) ? QLineEdit::Password : QLineEdit::Normal);
}

// Disabled text stays grey whatever colour the parent chose. Without a fill the base is
// transparent, so the parent shows through.
void EditControl::applyColours() {
  QPalette p = palette();
  p.setColor(QPalette::Base, colours().fill.value_or(QColor(Qt::transparent)));
  p.setColor(QPalette::Active, QPalette::Text, colours().text);
  p.setColor(QPalette::Inactive, QPalette::Text, colours().text);
  p.setColor(QPalette::Disabled, QPalette::Text, systemColour(COLOR_GRAYTEXT));
  setPalette(p);
}

void EditControl::paintEvent(QPaintEvent* e) {
  QLineEdit::paintEvent(e);
  if (border_) {
    // The border shows the keyboard focus in the highlight colour, as
    // Windows 10 draws a focused edit.
    QPainter p(this);
    p.setPen(systemColour(hasFocus() ? COLOR_HIGHLIGHT : COLOR_WINDOWFRAME));
    p.drawRect(rect().adjusted(0, 0, -1, -1));
  }
  // Only raises the flag; nothing is asked of the owner in the middle of a paint.
  painted();
}

void EditControl::focusInEvent(QFocusEvent* e) {
  QLineEdit::focusInEvent(e);
  update();  // the border
  if (onFocus) onFocus(true);
}

void EditControl::focusOutEvent(QFocusEvent* e) {
  QLineEdit::focusOutEvent(e);
  update();
  if (onFocus) onFocus(false);
}

StaticControl::StaticControl(QWidget* parent, uint32_t style)
    : QWidget(parent),
      Painted(Colours{systemColour(COLOR_BTNFACE), systemColour(COLOR_BTNFACE),
                      systemColour(COLOR_WINDOWTEXT)}),
      style_(style) {
  setFocusPolicy(Qt::NoFocus);
}

// With SS_PATHELLIPSIS, "C:\docs\report.txt" splits at index 7 into "C:\docs" and "\report.txt".
// If width is 100 and the name takes 60, the folder is shortened in its middle to fit 40.
QString elided(const QFontMetrics& fm, const QString& text, int width, uint32_t style) {
  if (fm.horizontalAdvance(text) <= width) return text;
  if ((style & SS_ELLIPSISMASK) == SS_PATHELLIPSIS) {
    qsizetype slash = std::max(text.lastIndexOf('/'), text.lastIndexOf('\\'));
    if (slash >= 0) {
      QString name = text.mid(slash);
      int room = width - fm.horizontalAdvance(name);
      // Unless the folder has more room than "..." takes, it is dropped and the name alone is
      // shown, cut at its end if needed.
      if (room > fm.horizontalAdvance(QStringLiteral("..."))) {
        return fm.elidedText(text.left(slash), Qt::ElideMiddle, room) + name;
      }
      return fm.elidedText(name, Qt::ElideRight, width);
    }
  }
  return fm.elidedText(text, Qt::ElideRight, width);
}

void StaticControl::paintEvent(QPaintEvent*) {
  QPainter p(this);
  if (colours().fill) p.fillRect(rect(), *colours().fill);
  QRect area = rect();
  if (style_ & SS_SUNKEN) {
    // Half sunken, as Windows draws it: shadow above and left, light below
    // and right.
    p.setPen(systemColour(COLOR_BTNSHADOW));
    p.drawLine(area.topLeft(), area.topRight());
    p.drawLine(area.topLeft(), area.bottomLeft());
    p.setPen(systemColour(COLOR_BTNHIGHLIGHT));
    p.drawLine(area.bottomLeft(), area.bottomRight());
    p.drawLine(area.topRight(), area.bottomRight());
    // Keeps the text off the sunken edge: a 100 by 20 area becomes 96 by 18.
    area.adjust(2, 1, -2, -1);
  }
  // Only the low two bits are looked at, so both 0 and 3 give left alignment.
  int align = (style_ & 3) == SS_CENTER  ? Qt::AlignHCenter
              : (style_ & 3) == SS_RIGHT ? Qt::AlignRight
                                         : Qt::AlignLeft;
  bool oneLine = style_ & SS_ELLIPSISMASK;
  int flags = align |
              (oneLine ? Qt::AlignVCenter | Qt::TextSingleLine : Qt::AlignTop | Qt::TextWordWrap) |
              ((style_ & SS_NOPREFIX) ? 0 : Qt::TextShowMnemonic);
  QString shown = oneLine ? elided(p.fontMetrics(), text_, area.width(), style_) : text_;
  // The background goes behind the text's bounding box only, not the whole control, and must be
  // filled before the text is drawn.
  if (colours().textBackground && !shown.isEmpty())
    p.fillRect(p.boundingRect(area, flags, shown), *colours().textBackground);
  p.setPen(isEnabled() ? colours().text : systemColour(COLOR_GRAYTEXT));
  p.drawText(area, flags, shown);
  painted();
}

}  // namespace tarn
