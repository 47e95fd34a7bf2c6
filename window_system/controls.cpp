// The system classes BUTTON, EDIT and STATIC: their widgets, and their
// window procedure, which handles the messages a program sends them and
// delivers the input messages it dispatches to them.
#include <QAbstractButton>
#include <QApplication>
#include <QKeySequence>
#include <algorithm>

#include "win32/constants.h"
#include "window_system/gdi.h"
#include "window_system/input.h"
#include "window_system/system.h"
#include "window_system/text.h"
#include "window_system/widgets.h"

namespace tarn {

using namespace win32;

namespace {

constexpr uint32_t SS_NOTIFY = 0x0100;

// A widget made with a parent, which owns it from then on (a control of a
// top-level window's client area), or without one, for its caller to own.
template <class T, class... Args>
T* made(Args&&... args) {
  return std::make_unique<T>(std::forward<Args>(args)...).release();
}

uint32_t buttonType(uint32_t style) { return style & BS_TYPEMASK; }

// A button's caption. Qt makes an "&" mnemonic a shortcut that clicks the
// button before the program sees the key; here the key goes through the
// message queue, and IsDialogMessageA acts on the mnemonic, as on Windows.
void setCaption(QAbstractButton& button, const QString& caption) {
  button.setText(caption);
  button.setShortcut(QKeySequence());
}

}  // namespace

Window* WindowSystem::makeControl(WindowKind kind, const CreateArgs& a, const std::string& text) {
  auto w = std::make_unique<Window>();
  w->handle = newHandle();
  w->kind = kind;
  w->style = a.style;
  w->exStyle = a.exStyle;
  Window* parent = a.parent ? window(a.parent) : nullptr;
  if (parent && (a.style & WS_CHILD)) {
    w->parent = a.parent;
    w->id = a.menu;
  }
  QWidget* into = w->parent ? parent->client.data() : nullptr;
  QString caption = fromAnsi(text);
  uint32_t hwnd = w->handle;
  QWidget* q = nullptr;

  if (kind == WindowKind::button) {
    uint32_t type = buttonType(a.style);
    QAbstractButton* button = nullptr;
    if (type == BS_CHECKBOX || type == BS_AUTOCHECKBOX || type == BS_3STATE ||
        type == BS_AUTO3STATE) {
      auto* box = made<CheckBoxControl>(into, type == BS_AUTOCHECKBOX || type == BS_AUTO3STATE);
      box->setTristate(type == BS_3STATE || type == BS_AUTO3STATE);
      button = box;
    } else if (type == BS_RADIOBUTTON || type == BS_AUTORADIOBUTTON) {
      button = made<RadioButtonControl>(into, type == BS_AUTORADIOBUTTON);
    } else if (type == BS_GROUPBOX) {
      auto* group = made<GroupBoxControl>(into);
      group->setTitle(caption);
      group->setFocusPolicy(Qt::NoFocus);
      group->setAttribute(Qt::WA_TransparentForMouseEvents);  // clicks go through, as on Windows
      q = group;
    } else {
      auto* push = made<PushButtonControl>(into);
      push->setFlat(a.style & BS_FLAT);
      push->setDefault(type == BS_DEFPUSHBUTTON);
      button = push;
    }
    if (button) {
      setCaption(*button, caption);
      button->setFocusPolicy(Qt::ClickFocus);
      QObject::connect(button, &QAbstractButton::clicked, button,
                       [this, hwnd] { notifyParent(hwnd, BN_CLICKED); });
      q = button;
    }
  } else if (kind == WindowKind::edit) {
    auto* edit = made<EditControl>(into, a.style);
    edit->setText(caption);
    edit->setReadOnly(a.style & ES_READONLY);
    edit->setCursorPosition(0);
    edit->setFocusPolicy(Qt::ClickFocus);
    QObject::connect(edit, &QLineEdit::textEdited, edit, [this, hwnd] {
      notifyParent(hwnd, EN_UPDATE);
      notifyParent(hwnd, EN_CHANGE);
    });
    edit->onFocus = [this, hwnd](bool in) { notifyParent(hwnd, in ? EN_SETFOCUS : EN_KILLFOCUS); };
    q = edit;
  } else {
    auto* label = made<StaticControl>(into, a.style);
    label->setText(caption);
    if (!(a.style & SS_NOTIFY)) label->setAttribute(Qt::WA_TransparentForMouseEvents);
    q = label;
  }

  // Disabled captions in the grey Windows gives them, readable on any background.
  QPalette palette = q->palette();
  palette.setColor(QPalette::Disabled, QPalette::ButtonText, systemColour(COLOR_GRAYTEXT));
  palette.setColor(QPalette::Disabled, QPalette::WindowText, systemColour(COLOR_GRAYTEXT));
  q->setPalette(palette);

  auto coordinate = [](int32_t v) { return static_cast<uint32_t>(v) == CW_USEDEFAULT ? 0 : v; };
  q->setGeometry(coordinate(a.x), coordinate(a.y), std::max(0, coordinate(a.width)),
                 std::max(0, coordinate(a.height)));
  q->setEnabled(!(a.style & WS_DISABLED));
  // Each new child goes below its older siblings, as Windows stacks them:
  // a group box made after its check boxes stays under them.
  q->lower();
  q->hide();
  if (!into) w->frame.reset(q);
  w->widget = q;
  w->client = q;
  byWidget_[q] = hwnd;
  Window* out = w.get();
  windows_[hwnd] = std::move(w);
  return out;
}

std::string WindowSystem::textOf(Window& w) {
  QWidget* q = w.widget.data();
  if (w.kind == WindowKind::guest || !q) return w.text;
  if (auto* e = dynamic_cast<QLineEdit*>(q)) return toAnsi(e->text());
  if (auto* b = dynamic_cast<QAbstractButton*>(q)) return toAnsi(b->text());
  if (auto* g = dynamic_cast<QGroupBox*>(q)) return toAnsi(g->title());
  if (auto* s = dynamic_cast<StaticControl*>(q)) return toAnsi(s->text());
  return {};
}

uint32_t WindowSystem::setControlText(uint32_t hwnd, const std::string& text) {
  Window* w = window(hwnd);
  if (!w || !w->widget) return 0;
  QString t = fromAnsi(text);
  bool edit = false;
  withQt([&] {
    QWidget* q = widget(hwnd);
    if (auto* e = dynamic_cast<QLineEdit*>(q)) {
      e->setText(t);
      e->setCursorPosition(0);
      edit = true;
    } else if (auto* b = dynamic_cast<QAbstractButton*>(q)) {
      setCaption(*b, t);
    } else if (auto* g = dynamic_cast<QGroupBox*>(q)) {
      g->setTitle(t);
    } else if (auto* s = dynamic_cast<StaticControl*>(q)) {
      s->setText(t);
    }
  });
  if (edit) {
    // Sent while SetWindowTextA runs: the parent sees the new text.
    Window* again = window(hwnd);
    if (again && again->parent) {
      uint32_t parent = again->parent, id = again->id;
      send(parent, WM_COMMAND, makeLong(id, EN_UPDATE), hwnd);
      if (window(hwnd) && window(parent)) send(parent, WM_COMMAND, makeLong(id, EN_CHANGE), hwnd);
    }
  }
  return 1;
}

// A control painted: it asks its parent for its colours (WM_CTLCOLORSTATIC
// for a label and for a read-only or disabled edit, WM_CTLCOLOREDIT for an
// edit that takes input) and repaints when the answer changed them.
void WindowSystem::paintControl(uint32_t hwnd) {
  Window* w = window(hwnd);
  if (!w || !dynamic_cast<Painted*>(w->widget.data())) return;
  uint32_t message = WM_CTLCOLORSTATIC;
  if (auto* e = dynamic_cast<QLineEdit*>(w->widget.data())) {
    if (!e->isReadOnly() && e->isEnabled()) message = WM_CTLCOLOREDIT;
  }
  uint32_t parent = w->parent;
  uint32_t hdc = gdi_.createContext();
  struct Release {
    Gdi& gdi;
    uint32_t hdc;
    ~Release() { gdi.deleteContext(hdc); }
  } release{gdi_, hdc};
  uint32_t answer =
      parent ? send(parent, message, hdc, hwnd) : defWindowProc(hwnd, message, hdc, hwnd);
  std::optional<Brush> brush = gdi_.brush(answer);
  if (!brush) {
    // No brush in the answer: the default colours, as if DefWindowProcA had answered.
    brush = gdi_.brush(defWindowProc(parent && window(parent) ? parent : hwnd, message, hdc, hwnd));
  }
  w = window(hwnd);
  DeviceContext* dc = gdi_.context(hdc);
  auto* painted = w ? dynamic_cast<Painted*>(w->widget.data()) : nullptr;
  if (!painted || !dc || !brush) return;
  Colours c;
  c.fill = brush->colour;
  if (dc->backgroundMode != TRANSPARENT) c.textBackground = dc->background;
  c.text = dc->text;
  withQt([&] { painted->setColours(c); });
}

uint32_t WindowSystem::controlProcedure(uint32_t hwnd, uint32_t message, uint32_t wParam,
                                        uint32_t lParam) {
  Window* w = window(hwnd);
  if (!w || !w->widget) return 0;
  QWidget* q = w->widget.data();
  auto* button = dynamic_cast<QAbstractButton*>(q);
  auto* edit = dynamic_cast<QLineEdit*>(q);
  Message m = Message::of(hwnd, message, wParam, lParam);
  switch (message) {
    case WM_KEYDOWN:
    case WM_KEYUP:
    case WM_SYSKEYDOWN:
    case WM_SYSKEYUP:
      withQt(
          [&] {
            if (QWidget* target = widget(hwnd)) deliverKey(target, m, keys_);
          },
          true);
      return 0;
    case WM_CHAR:
      if (edit) {
        // A character of more than one byte comes one WM_CHAR a byte.
        if (std::optional<QString> c = typed_.add(static_cast<uint8_t>(wParam))) {
          withQt(
              [&] {
                if (QWidget* target = widget(hwnd)) deliverChar(target, *c);
              },
              true);
        }
      }
      return 0;
    case WM_MOUSEMOVE:
    case WM_LBUTTONDOWN:
    case WM_LBUTTONUP:
    case WM_LBUTTONDBLCLK:
    case WM_RBUTTONDOWN:
    case WM_RBUTTONUP:
    case WM_RBUTTONDBLCLK:
    case WM_MBUTTONDOWN:
    case WM_MBUTTONUP:
    case WM_MBUTTONDBLCLK:
      withQt(
          [&] {
            if (QWidget* target = widget(hwnd)) deliverMouse(target, m, keys_);
          },
          true);
      return 0;
    case WM_CONTEXTMENU:
      if (edit) {
        withQt(
            [&] {
              if (QWidget* target = widget(hwnd)) deliverContextMenu(target, m);
            },
            true);
        return 0;
      }
      return defWindowProc(hwnd, message, wParam, lParam);
    case WM_PAINT:
      paintControl(hwnd);
      return 0;
    case WM_SETTEXT:
      return setControlText(hwnd,
                            lParam ? host_.memory().cString(lParam, 0x10000) : std::string());
    case WM_GETTEXT:
      return copyText(textOf(*w), lParam, wParam);
    case WM_GETTEXTLENGTH:
      return static_cast<uint32_t>(textOf(*w).size());
    case BM_GETCHECK:
      if (!button || !button->isCheckable()) return BST_UNCHECKED;
      if (auto* box = dynamic_cast<QCheckBox*>(button);
          box && box->checkState() == Qt::PartiallyChecked)
        return BST_INDETERMINATE;
      return button->isChecked() ? BST_CHECKED : BST_UNCHECKED;
    case BM_SETCHECK:
      withQt([&] {
        if (auto* box = dynamic_cast<QCheckBox*>(widget(hwnd))) {
          box->setCheckState(wParam == BST_CHECKED ? Qt::Checked
                             : wParam == BST_INDETERMINATE && box->isTristate()
                                 ? Qt::PartiallyChecked
                                 : Qt::Unchecked);
        } else if (auto* b = dynamic_cast<QAbstractButton*>(widget(hwnd)); b && b->isCheckable()) {
          b->setChecked(wParam == BST_CHECKED);
        }
      });
      return 0;
    case BM_CLICK:
      withQt([&] {
        if (auto* b = dynamic_cast<QAbstractButton*>(widget(hwnd))) b->click();
      });
      return 0;
    case EM_SETSEL:
      // From wParam to lParam, the caret at lParam; -1 as the end is the
      // end of the text, -1 as the start removes the selection.
      if (!edit) return 0;
      withQt([&] {
        auto* e = dynamic_cast<QLineEdit*>(widget(hwnd));
        if (!e) return;
        int length = static_cast<int>(e->text().size());
        int from = static_cast<int32_t>(wParam), to = static_cast<int32_t>(lParam);
        if (from < 0) {
          e->deselect();
          return;
        }
        if (to < 0 || to > length) to = length;
        from = std::min(from, length);
        e->setSelection(from, to - from);
      });
      return 1;
    case EM_SETREADONLY:
      if (!edit) return 0;
      w->style = wParam ? (w->style | ES_READONLY) : (w->style & ~ES_READONLY);
      withQt([&] {
        if (auto* e = dynamic_cast<QLineEdit*>(widget(hwnd))) {
          e->setReadOnly(wParam != 0);
          e->update();
        }
      });
      return 1;
    default:
      return defWindowProc(hwnd, message, wParam, lParam);
  }
}

}  // namespace tarn
