// Window classes and windows: registering a class, making a window (a guest
// window of a class, or one of the system's controls) and ending it, showing
// and enabling it, and its window longs.
#include "window_system/system.h"

#include <QMenuBar>
#include <QWidget>

#include "vm/guest_scratch.h"
#include "vm/machine.h"
#include "win32/constants.h"
#include "win32/errors.h"
#include "window_system/channel.h"
#include "window_system/text.h"
#include "window_system/widgets.h"

namespace tarn {

using namespace win32;

namespace {

// The client area's size when the width is CW_USEDEFAULT; no frame is subtracted from it.
constexpr int kDefaultWidth = 640, kDefaultHeight = 480;

// The frame, caption and menu bar around a top-level window's client area,
// as Windows 10 draws them at 96 dpi: the outer size the program asks for
// less these is the client area.
QSize nonClientSize(uint32_t style, bool menu) {
  int w = 0, h = 0;
  if (style & WS_THICKFRAME) {
    w = h = 16;
  } else if (style & (WS_BORDER | WS_DLGFRAME)) {
    w = h = 6;
  }
  // WS_CAPTION is WS_BORDER and WS_DLGFRAME together, so both bits must be set; one alone gives a
  // border without a caption. A thick frame with caption and menu takes 16 across and 16 + 23 + 20
  // = 59 down.
  if ((style & WS_CAPTION) == WS_CAPTION) h += 23;
  if (menu) h += 20;
  return {w, h};
}


}  // namespace

uint32_t WindowSystem::registerClass(WindowClass c) {
  if (c.name.empty()) {
    fail(ERROR_INVALID_PARAMETER);
    return 0;
  }
  // The upper-case name is the key, so "Main" and "MAIN" are the same class and the second
  // registration fails. The class keeps the spelling it was given.
  std::string key = upperCase(c.name);
  if (classes_.count(key)) {
    fail(ERROR_CLASS_ALREADY_EXISTS);
    return 0;
  }
  c.atom = atoms_++;
  // Read before the move, since c must not be relied on afterwards.
  uint32_t atom = c.atom;
  classes_[key] = std::move(c);
  return atom;
}

const WindowClass* WindowSystem::findClass(uint32_t nameOrAtom) {
  // Values below 0x10000 are atoms and are compared as numbers; anything higher is the guest
  // address of a name. Atoms handed out must therefore stay below that bound.
  if (nameOrAtom < 0x10000) {
    for (const auto& [key, c] : classes_) {
      if (c.atom == nameOrAtom) return &c;
    }
    return nullptr;
  }
  auto it = classes_.find(upperCase(host_.memory().cString(nameOrAtom, 256)));
  return it == classes_.end() ? nullptr : &it->second;
}

Window* WindowSystem::window(uint32_t hwnd) {
  auto it = windows_.find(hwnd);
  return it == windows_.end() ? nullptr : it->second.get();
}

// A window counts as within itself. The limit of 64 steps ends the walk even if the parent links
// formed a loop.
bool WindowSystem::isWithin(uint32_t hwnd, uint32_t ancestor) const {
  for (int depth = 0; hwnd && depth < 64; ++depth) {
    if (hwnd == ancestor) return true;
    auto it = windows_.find(hwnd);
    if (it == windows_.end()) return false;
    hwnd = it->second->parent;
  }
  return false;
}

// The list grows while it is walked, so parents always stand before their children: if 1 has
// children 2 and 3, and 2 has child 4, the result is 1, 2, 3, 4. destroyWindow relies on this
// order.
std::vector<uint32_t> WindowSystem::subtree(uint32_t hwnd) const {
  std::vector<uint32_t> out{hwnd};
  for (size_t i = 0; i < out.size(); ++i) {
    for (const auto& [h, w] : windows_) {
      if (w->parent == out[i]) out.push_back(h);
    }
  }
  return out;
}

std::vector<uint32_t> WindowSystem::windows() const {
  std::vector<uint32_t> out;
  for (const auto& [h, w] : windows_) out.push_back(h);
  return out;
}

QWidget* WindowSystem::widget(uint32_t hwnd) {
  Window* w = window(hwnd);
  return w ? w->widget.data() : nullptr;
}

// Checks everything first, then makes the window, and only then lets guest code run. A failed
// check leaves no window behind.
uint32_t WindowSystem::createWindow(const CreateArgs& a) {
  GuestMemory& mem = host_.memory();
  std::string title = a.windowName ? mem.cString(a.windowName, kMaxText) : std::string();
  // Registered classes are looked up first, so a program's own class called "BUTTON" takes the
  // place of the system's.
  const WindowClass* cls = findClass(a.className);
  WindowKind kind = WindowKind::guest;
  std::string systemName;
  if (!cls) {
    // An unknown atom has no name to compare, so it falls through to the class error.
    std::string name = a.className >= 0x10000 ? upperCase(mem.cString(a.className, 256)) : "";
    if (name == "BUTTON") {
      kind = WindowKind::button;
      systemName = "Button";
    } else if (name == "EDIT") {
      kind = WindowKind::edit;
      systemName = "Edit";
    } else if (name == "STATIC") {
      kind = WindowKind::label;
      systemName = "Static";
    } else {
      fail(ERROR_CANNOT_FIND_WND_CLASS);
      return 0;
    }
  }
  bool child = a.style & WS_CHILD;
  Window* parent = a.parent ? window(a.parent) : nullptr;
  // A parent being destroyed is refused because destroyWindow has already listed its subtree; a
  // new child would miss the closing messages and the removal.
  if (a.parent && (!parent || parent->destroying)) {
    fail(ERROR_INVALID_WINDOW_HANDLE);
    return 0;
  }
  if (child && !parent) {
    fail(ERROR_TLW_WITH_WSCHILD);
    return 0;
  }
  // For a child the same argument is its control id, so it is not checked as a menu.
  if (!child && a.menu && !menus_.count(a.menu)) {
    fail(ERROR_INVALID_MENU_HANDLE);
    return 0;
  }
  Window* w = kind == WindowKind::guest ? makeGuest(*cls, a, title) : makeControl(kind, a, title);
  if (kind != WindowKind::guest) w->className = systemName;
  // From here on the handle is what counts: the guest's procedure may destroy the window during
  // any message, so the pointer must be looked up again after each one.
  uint32_t hwnd = w->handle;

  if (kind == WindowKind::guest) {
    // Zero from WM_NCCREATE refuses the window before it counts as created, so it gets
    // WM_NCDESTROY but no WM_DESTROY. A result of -1 from WM_CREATE takes the full destroyWindow
    // path instead.
    if (!sendCreate(hwnd, WM_NCCREATE, a)) {
      if (window(hwnd)) send(hwnd, WM_NCDESTROY, 0, 0);
      if (window(hwnd)) removeWindow(hwnd);
      return 0;
    }
    if (!window(hwnd)) return 0;
    if (sendCreate(hwnd, WM_CREATE, a) == 0xFFFFFFFF) {
      destroyWindow(hwnd);
      return 0;
    }
    w = window(hwnd);
    if (!w) return 0;
    if (child) sendSize(hwnd);
    if (!child) openChannel(*w);
  }
  if (a.style & WS_VISIBLE) {
    if (child) {
      withQt([&] {
        if (QWidget* q = widget(hwnd)) q->show();
      });
    } else {
      showWindow(hwnd, SW_SHOW);
    }
  }
  return window(hwnd) ? hwnd : 0;
}

// Builds the record and its widgets and enters them in the maps, sending the guest nothing itself.
// It uses the parent and the menu unchecked, so createWindow must have verified both.
Window* WindowSystem::makeGuest(const WindowClass& c, const CreateArgs& a,
                                const std::string& title) {
  auto w = std::make_unique<Window>();
  w->handle = newHandle();
  w->className = c.name;
  w->classStyle = c.style;
  w->procedure = c.procedure;
  w->style = a.style;
  w->exStyle = a.exStyle;
  w->text = title;
  auto background = gdi_.classBackground(c.background);
  std::optional<QColor> fill = background ? background->colour : std::nullopt;
  uint32_t hwnd = w->handle;

  if (a.style & WS_CHILD) {
    Window* parent = window(a.parent);
    w->parent = a.parent;
    w->id = a.menu;
    auto client = std::make_unique<ClientWidget>(fill);
    client->setParent(parent->client);
    // Only the position has a default here; CW_USEDEFAULT as a width is negative as a signed
    // number and so becomes 0.
    client->setGeometry(a.x == int32_t(CW_USEDEFAULT) ? 0 : a.x,
                        a.y == int32_t(CW_USEDEFAULT) ? 0 : a.y, std::max(0, a.width),
                        std::max(0, a.height));
    client->lower();
    client->setEnabled(!(a.style & WS_DISABLED));
    client->hide();
    // The callbacks hold the handle and not a Window pointer, because the record may be gone by
    // the time Qt calls them.
    client->onResize = [this, hwnd] { notify({hwnd, WM_SIZE, 0, 0}); };
    // A child is its own client area, so both fields name one widget; a top-level window has the
    // frame as widget and a separate client inside it.
    w->widget = client.get();
    w->client = client.release();  // its parent owns it
  } else {
    auto frame = std::make_unique<FrameWidget>();
    auto ownedClient = std::make_unique<ClientWidget>(fill);
    ClientWidget* client = ownedClient.get();
    frame->setCentralWidget(ownedClient.release());
    // CustomizeWindowHint switches off Qt's default decorations, so that the title and boxes
    // follow the style bits alone.
    Qt::WindowFlags flags = Qt::Window | Qt::CustomizeWindowHint;
    if ((a.style & WS_CAPTION) == WS_CAPTION) flags |= Qt::WindowTitleHint;
    if (!(a.style & (WS_CAPTION | WS_THICKFRAME))) flags |= Qt::FramelessWindowHint;
    if (a.style & WS_SYSMENU) flags |= Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint;
    if (a.style & WS_MINIMIZEBOX) flags |= Qt::WindowMinimizeButtonHint;
    if (a.style & WS_MAXIMIZEBOX) flags |= Qt::WindowMaximizeButtonHint;
    frame->setWindowFlags(flags);
    frame->setWindowTitle(fromAnsi(title));
    Menu* menu = nullptr;
    if (a.menu) {
      menu = menus_[a.menu].get();
      // The window takes over the menu: removeWindow erases it from menus_.
      w->menu = a.menu;
      // A choice is posted and not sent, so the guest's procedure does not run inside Qt's menu
      // handling.
      buildMenuBar(*menu, frame->menuBar(), [this, hwnd](uint32_t id) {
        if (window(hwnd)) queue_.post(Message::of(hwnd, WM_COMMAND, id, 0, messageTime()));
      });
    }
    QSize size(kDefaultWidth, kDefaultHeight);
    // The requested size is the outer one: 400 by 300 with thick frame, caption and menu leaves a
    // client area of 384 by 241. A default width makes the height default too.
    if (static_cast<uint32_t>(a.width) != CW_USEDEFAULT) {
      QSize nc = nonClientSize(a.style, menu != nullptr);
      size = QSize(std::max(0, a.width - nc.width()), std::max(0, a.height - nc.height()));
    }
    // QMainWindow counts the menu bar in its own size, so the bar's real height is added back to
    // leave the client the height just worked out.
    int bar = menu ? frame->menuBar()->sizeHint().height() : 0;
    frame->resize(size.width(), size.height() + bar);
    if (!(a.style & WS_THICKFRAME)) frame->setFixedSize(size.width(), size.height() + bar);
    if (static_cast<uint32_t>(a.x) != CW_USEDEFAULT) frame->move(a.x, a.y);
    frame->setEnabled(!(a.style & WS_DISABLED));
    frame->onClose = [this, hwnd] {
      if (window(hwnd)) queue_.post(Message::of(hwnd, WM_SYSCOMMAND, SC_CLOSE, 0, messageTime()));
    };
    frame->onStateChange = [this, hwnd] { notify({hwnd, WM_SIZE, 0, 0}); };
    frame->onActivation = [this, hwnd](bool active) {
      notify({hwnd, WM_ACTIVATE, active ? WA_ACTIVE : WA_INACTIVE, 0});
    };
    client->onResize = [this, hwnd] { notify({hwnd, WM_SIZE, 0, 0}); };
    w->widget = frame.get();
    w->client = client;
    w->frame = std::move(frame);
  }
  // Both widgets lead back to the handle; for a child the two entries are the same one.
  byWidget_[w->widget.data()] = hwnd;
  byWidget_[w->client.data()] = hwnd;
  Window* out = w.get();
  windows_[hwnd] = std::move(w);
  return out;
}

// Lays out the guest's CREATESTRUCTA, 12 fields of 4 bytes making the 48 reserved, and passes its
// address as lParam. The scratch must live until send returns, since the procedure reads it there.
uint32_t WindowSystem::sendCreate(uint32_t hwnd, uint32_t message, const CreateArgs& a) {
  GuestScratch scratch(host_.machine(), 48);
  const uint32_t record[12] = {
      a.param,
      a.instance,
      a.menu,
      a.parent,
      static_cast<uint32_t>(a.height),
      static_cast<uint32_t>(a.width),
      static_cast<uint32_t>(a.y),
      static_cast<uint32_t>(a.x),
      a.style,
      a.windowName,
      a.className,
      a.exStyle,
  };
  host_.memory().write(scratch.address(), record, sizeof record);
  return send(hwnd, message, 0, scratch.address());
}

// Works in passes over a list taken at the start: WM_DESTROY from the parent down, WM_NCDESTROY
// from the children up, then removal. Records stay until both rounds are done, so handlers can
// still look up the windows of the subtree.
bool WindowSystem::destroyWindow(uint32_t hwnd) {
  Window* w = window(hwnd);
  if (!w) {
    fail(ERROR_INVALID_WINDOW_HANDLE);
    return false;
  }
  // A procedure that calls this again from its own WM_DESTROY succeeds at once, without a second
  // round of messages.
  if (w->destroying) return true;
  std::vector<uint32_t> all = subtree(hwnd);
  // Marked before any message goes out, so that createWindow refuses new children from the first
  // handler on.
  for (uint32_t h : all) window(h)->destroying = true;
  // A dialog this window owns goes with it; its modal loop then ends.
  for (ModalDialog& m : modals_) {
    if (m.dialog && m.owner && isWithin(m.owner, hwnd)) {
      // Taken off its parent, the dialog is not deleted by Qt together with the owner's widgets.
      m.dialog->hide();
      m.dialog->setParent(nullptr, m.dialog->windowFlags());
    }
  }
  withQt([&] {
    if (QWidget* q = widget(hwnd)) q->hide();
  });
  for (uint32_t h : all) {
    if (window(h)) send(h, WM_DESTROY, 0, 0);
  }
  for (auto it = all.rbegin(); it != all.rend(); ++it) {
    if (window(*it)) send(*it, WM_NCDESTROY, 0, 0);
  }
  // Children go first: removing a top-level window deletes its frame and, with it, the child
  // widgets that their records still refer to.
  for (auto it = all.rbegin(); it != all.rend(); ++it) removeWindow(*it);
  return true;
}

void WindowSystem::removeWindow(uint32_t hwnd) {
  auto it = windows_.find(hwnd);
  if (it == windows_.end()) return;
  // The record leaves the map before it is taken apart, so lookups no longer find it, while w
  // keeps it alive to the end of the function.
  std::unique_ptr<Window> w = std::move(it->second);
  windows_.erase(it);
  byWidget_.erase(w->widget.data());
  byWidget_.erase(w->client.data());
  queue_.forget(hwnd);
  if (w->menu) menus_.erase(w->menu);
  w->channel.reset();
  // Children and controls are deleted later, from the event loop, as one of their own events may
  // still be running.
  if (!w->frame && w->widget) w->widget->deleteLater();
  // A top-level window's frame goes with the record, its children with it.
}

// Returns whether the window was visible before, not whether the call succeeded.
uint32_t WindowSystem::showWindow(uint32_t hwnd, uint32_t command) {
  Window* w = window(hwnd);
  if (!w || !w->widget) {
    fail(ERROR_INVALID_WINDOW_HANDLE);
    return 0;
  }
  bool was = w->style & WS_VISIBLE;
  bool show = command != SW_HIDE;
  if (w->kind == WindowKind::guest && show != was) send(hwnd, WM_SHOWWINDOW, show, 0);
  // The WM_SHOWWINDOW handler may have destroyed the window, so the old pointer cannot be used.
  w = window(hwnd);
  if (!w || !w->widget) return was;
  w->style = show ? (w->style | WS_VISIBLE) : (w->style & ~WS_VISIBLE);
  bool topLevel = w->frame != nullptr;
  withQt([&] {
    QWidget* q = widget(hwnd);
    if (!q) return;
    if (!show) {
      q->hide();
      return;
    }
    if (!topLevel) {
      q->show();
      return;
    }
    // The minimising commands, SW_SHOWNOACTIVATE and SW_SHOWNA clear this, which leaves out the
    // raise and the activation below.
    bool activate = true;
    switch (command) {
      case SW_SHOWMINIMIZED:
      case SW_MINIMIZE:
      case SW_SHOWMINNOACTIVE:
      case SW_FORCEMINIMIZE:
        q->showMinimized();
        activate = false;
        break;
      case SW_SHOWMAXIMIZED:
        q->showMaximized();
        break;
      case SW_SHOWNORMAL:
      case SW_RESTORE:
      case SW_SHOWDEFAULT:
        q->showNormal();
        break;
      case SW_SHOWNOACTIVATE:
      case SW_SHOWNA:
        q->show();
        activate = false;
        break;
      default:
        q->show();
        break;
    }
    if (activate) {
      q->raise();
      q->activateWindow();
    }
  });
  sendSize(hwnd);
  return was;
}

uint32_t WindowSystem::enableWindow(uint32_t hwnd, bool enable) {
  Window* w = window(hwnd);
  if (!w || !w->widget) {
    fail(ERROR_INVALID_WINDOW_HANDLE);
    return 0;
  }
  bool wasDisabled = w->style & WS_DISABLED;
  // Already in the wanted state: enabling a window that is not disabled compares false with false
  // and returns 0, with no WM_ENABLE sent.
  if (wasDisabled == !enable) return wasDisabled;
  w->style = enable ? (w->style & ~WS_DISABLED) : (w->style | WS_DISABLED);
  withQt([&] {
    if (QWidget* q = widget(hwnd)) q->setEnabled(enable);
  });
  // Sent last, when the style and the widget already agree; w is not touched afterwards, as the
  // handler may destroy the window.
  send(hwnd, WM_ENABLE, enable, 0);
  return wasDisabled;
}

// Zero can be a real value as well as a failure; only the last error tells them apart.
uint32_t WindowSystem::windowLong(uint32_t hwnd, int32_t index) {
  Window* w = window(hwnd);
  if (!w) {
    fail(ERROR_INVALID_WINDOW_HANDLE);
    return 0;
  }
  switch (index) {
    case GWL_STYLE:
      return w->style;
    case GWL_EXSTYLE:
      return w->exStyle;
    case GWL_ID:
      return w->id;
    case GWL_USERDATA:
      return w->userData;
    case GWL_WNDPROC:
      return w->procedure;
    default:
      fail(ERROR_INVALID_INDEX);
      return 0;
  }
}

uint32_t WindowSystem::setWindowLong(uint32_t hwnd, int32_t index, uint32_t value) {
  // Cleared first, so that a returned 0 with no error means the old value was 0.
  host_.kernel32().setLastError(ERROR_SUCCESS);
  Window* w = window(hwnd);
  if (!w) {
    fail(ERROR_INVALID_WINDOW_HANDLE);
    return 0;
  }
  uint32_t old = 0;
  switch (index) {
    // The whole value is stored, but only the disabled bit and an edit's rules act on the widget;
    // a changed WS_VISIBLE neither shows nor hides it.
    case GWL_STYLE: {
      old = w->style;
      w->style = value;
      bool enabled = !(value & WS_DISABLED);
      withQt([&] {
        QWidget* q = widget(hwnd);
        if (!q) return;
        if (q->isEnabled() != enabled) q->setEnabled(enabled);
        // An edit takes a new case or digits rule at once; ES_READONLY
        // changes only through EM_SETREADONLY, as on Windows.
        if (auto* e = dynamic_cast<EditControl*>(q)) e->setStyle(value);
      });
      return old;
    }
    case GWL_EXSTYLE:
      old = w->exStyle;
      w->exStyle = value;
      return old;
    case GWL_ID:
      // Only a window with a parent has an id to set; otherwise the call ends in the invalid index
      // error below.
      if (!w->parent) break;
      old = w->id;
      w->id = value;
      return old;
    case GWL_USERDATA:
      old = w->userData;
      w->userData = value;
      return old;
    case GWL_WNDPROC:
      // The system's controls do not take a guest procedure in this way, so replacing theirs is
      // denied.
      if (w->kind != WindowKind::guest) {
        fail(ERROR_ACCESS_DENIED);
        return 0;
      }
      old = w->procedure;
      w->procedure = value;
      return old;
    default:
      break;
  }
  fail(ERROR_INVALID_INDEX);
  return 0;
}

}  // namespace tarn
