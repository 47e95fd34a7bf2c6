/*
 * Runs a guest program's windows on Qt widgets: one map leads from handles to window records,
 * another from widgets back to handles, and callProcedure brings messages to guest procedures or
 * built-in controls. Qt work goes through withQt, which collects what the widgets report and sends
 * it once that work has returned. Input and menu commands are queued instead, and travel from
 * nextMessage through translate to dispatch. A window procedure may destroy windows, its own
 * included, so records are looked up again by handle after a send.
 */
#include "window_system/system.h"

#include <QLineEdit>

#include <QApplication>
#include <QMenuBar>
#include <QWidget>
#include <cctype>
#include <stdexcept>

#include "win32/errors.h"
#include "window_system/channel.h"
#include "win32/constants.h"
#include "window_system/input.h"
#include "window_system/resources.h"
#include "window_system/text.h"
#include "window_system/widgets.h"
#include "vm/image_layout.h"
#include "vm/guest_scratch.h"
#include "vm/machine.h"

namespace tarn {

using namespace win32;

namespace {

constexpr uint32_t CS_DBLCLKS = 0x0008;
constexpr uint32_t kMaxText = 0x10000;
// The client size, not the outer size, given to a top-level window created with CW_USEDEFAULT as
// its width.
constexpr int kDefaultWidth = 640, kDefaultHeight = 480;

std::string upper(std::string s) {
  for (char& c : s) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return s;
}

// The frame, caption and menu bar around a top-level window's client area,
// as Windows 10 draws them at 96 dpi: the outer size the program asks for
// less these is the client area.
QSize nonClientSize(uint32_t style, bool menu) {
  int w = 0, h = 0;
  if (style & WS_THICKFRAME) {
    // A sizable window with a caption and a menu comes to 16 wide and 16 + 23 + 20 = 59 high.
    w = h = 16;
  } else if (style & (WS_BORDER | WS_DLGFRAME)) {
    w = h = 6;
  }
  // WS_CAPTION is WS_BORDER and WS_DLGFRAME together, so both bits must be present; a plain border
  // has no caption.
  if ((style & WS_CAPTION) == WS_CAPTION) h += 23;
  if (menu) h += 20;
  return {w, h};
}


}  // namespace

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

// ---- notifications -------------------------------------------------------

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

// ---- classes and windows -------------------------------------------------

uint32_t WindowSystem::registerClass(WindowClass c) {
  if (c.name.empty()) {
    fail(ERROR_INVALID_PARAMETER);
    return 0;
  }
  // The upper-case key makes "Main" and "MAIN" the same class, while the record keeps the spelling
  // it was registered with.
  std::string key = upper(c.name);
  if (classes_.count(key)) {
    fail(ERROR_CLASS_ALREADY_EXISTS);
    return 0;
  }
  c.atom = atoms_++;
  uint32_t atom = c.atom;
  classes_[key] = std::move(c);
  return atom;
}

// Takes either an atom or the guest address of a name, told apart by size: atoms lie below
// 0x10000. The result points into the class table, or is null.
const WindowClass* WindowSystem::findClass(uint32_t nameOrAtom) {
  if (nameOrAtom < 0x10000) {
    for (const auto& [key, c] : classes_) {
      if (c.atom == nameOrAtom) return &c;
    }
    return nullptr;
  }
  auto it = classes_.find(upper(host_.memory().cString(nameOrAtom, 256)));
  return it == classes_.end() ? nullptr : &it->second;
}

Window* WindowSystem::window(uint32_t hwnd) {
  auto it = windows_.find(hwnd);
  return it == windows_.end() ? nullptr : it->second.get();
}

// A window counts as within itself. The walk up the parents ends at an unknown handle or after 64
// steps, so a loop in the chain can't hang it.
bool WindowSystem::isWithin(uint32_t hwnd, uint32_t ancestor) const {
  for (int depth = 0; hwnd && depth < 64; ++depth) {
    if (hwnd == ancestor) return true;
    auto it = windows_.find(hwnd);
    if (it == windows_.end()) return false;
    hwnd = it->second->parent;
  }
  return false;
}

std::vector<uint32_t> WindowSystem::subtree(uint32_t hwnd) const {
  std::vector<uint32_t> out{hwnd};
  // The list grows while it is walked, hence the index. Parents end up before their children, an
  // order destroyWindow relies on.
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

// Checks everything that can be checked before making a window, then lets a guest window accept or
// refuse through WM_NCCREATE and WM_CREATE, and shows it last. The result is 0 on refusal and also
// when the window was destroyed during one of those calls.
uint32_t WindowSystem::createWindow(const CreateArgs& a) {
  GuestMemory& mem = host_.memory();
  std::string title = a.windowName ? mem.cString(a.windowName, kMaxText) : std::string();
  // Registered classes are searched before the built-in names, so a program's own "Button" class
  // wins over the control.
  const WindowClass* cls = findClass(a.className);
  WindowKind kind = WindowKind::guest;
  std::string systemName;
  if (!cls) {
    std::string name = a.className >= 0x10000 ? upper(mem.cString(a.className, 256)) : "";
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
  if (a.parent && (!parent || parent->destroying)) {
    fail(ERROR_INVALID_WINDOW_HANDLE);
    return 0;
  }
  if (child && !parent) {
    fail(ERROR_TLW_WITH_WSCHILD);
    return 0;
  }
  // For a child the menu argument is its control id, so it's checked as a menu handle for other
  // windows only.
  if (!child && a.menu && !menus_.count(a.menu)) {
    fail(ERROR_INVALID_MENU_HANDLE);
    return 0;
  }
  Window* w = kind == WindowKind::guest ? makeGuest(*cls, a, title) : makeControl(kind, a, title);
  if (kind != WindowKind::guest) w->className = systemName;
  // From here on only the handle is reliable, since the messages below may remove the record.
  uint32_t hwnd = w->handle;

  if (kind == WindowKind::guest) {
    // Zero refuses the window before WM_CREATE was sent, so it gets WM_NCDESTROY but no
    // WM_DESTROY.
    if (!sendCreate(hwnd, WM_NCCREATE, a)) {
      if (window(hwnd)) send(hwnd, WM_NCDESTROY, 0, 0);
      if (window(hwnd)) removeWindow(hwnd);
      return 0;
    }
    if (!window(hwnd)) return 0;
    // A result of -1 refuses a window that has passed WM_NCCREATE, so it goes through the full
    // destruction.
    if (sendCreate(hwnd, WM_CREATE, a) == 0xFFFFFFFF) {
      destroyWindow(hwnd);
      return 0;
    }
    w = window(hwnd);
    if (!w) return 0;
    // A child reports its first size here; a top-level window does so when showWindow runs.
    if (child) sendSize(hwnd);
    // Opened after WM_CREATE has succeeded, so other processes can't find a window that is then
    // refused.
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

// Builds the record and widgets and registers both; windows_ owns the record, and the returned
// pointer only borrows it. A child has one ClientWidget as both widget and client. A top-level
// window has a frame with the client as its central widget.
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
    // createWindow has already checked that the parent exists.
    client->setParent(parent->client);
    client->setGeometry(a.x == int32_t(CW_USEDEFAULT) ? 0 : a.x,
                        a.y == int32_t(CW_USEDEFAULT) ? 0 : a.y, std::max(0, a.width),
                        std::max(0, a.height));
    // Puts the new child beneath its earlier siblings, which stay on top where they overlap.
    client->lower();
    client->setEnabled(!(a.style & WS_DISABLED));
    client->hide();
    // Callbacks hold the handle instead of the record, so one that arrives late finds no window
    // instead of a dangling pointer.
    client->onResize = [this, hwnd] { notify({hwnd, WM_SIZE, 0, 0}); };
    w->widget = client.get();
    w->client = client.release();  // its parent owns it
  } else {
    auto frame = std::make_unique<FrameWidget>();
    auto ownedClient = std::make_unique<ClientWidget>(fill);
    ClientWidget* client = ownedClient.get();
    frame->setCentralWidget(ownedClient.release());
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
      w->menu = a.menu;
      // A chosen command is posted, not sent, so the program meets it in its own message loop.
      buildMenuBar(*menu, frame->menuBar(), [this, hwnd](uint32_t id) {
        if (window(hwnd)) queue_.post(Message::of(hwnd, WM_COMMAND, id, 0, messageTime()));
      });
    }
    QSize size(kDefaultWidth, kDefaultHeight);
    if (static_cast<uint32_t>(a.width) != CW_USEDEFAULT) {
      // The program asks for the outer size. With a caption, a thin border and no menu, 400 by 300
      // leaves 400 - 6 = 394 by 300 - 29 = 271 for the client; max keeps small requests from going
      // negative.
      QSize nc = nonClientSize(a.style, menu != nullptr);
      size = QSize(std::max(0, a.width - nc.width()), std::max(0, a.height - nc.height()));
    }
    // Qt's menu bar lies inside the frame widget, so its height is added or it would be taken from
    // the client area.
    int bar = menu ? frame->menuBar()->sizeHint().height() : 0;
    frame->resize(size.width(), size.height() + bar);
    if (!(a.style & WS_THICKFRAME)) frame->setFixedSize(size.width(), size.height() + bar);
    if (static_cast<uint32_t>(a.x) != CW_USEDEFAULT) frame->move(a.x, a.y);
    frame->setEnabled(!(a.style & WS_DISABLED));
    // Closing is a request: it becomes SC_CLOSE, which defWindowProc turns into WM_CLOSE, and the
    // program may handle either one itself.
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
  // Both widgets lead to the same handle; for a child the two lines write the same entry.
  byWidget_[w->widget.data()] = hwnd;
  byWidget_[w->client.data()] = hwnd;
  Window* out = w.get();
  // Registered before createWindow sends its first message, so the procedure can already use the
  // handle.
  windows_[hwnd] = std::move(w);
  return out;
}

// Lays out the twelve 32-bit fields of CREATESTRUCT in guest memory, 48 bytes with the creation
// parameter first and the extended style last. The scratch object lives until send has returned,
// so the procedure can read the record during the call.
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

// Marks the whole subtree, hides it, sends WM_DESTROY from the top down and WM_NCDESTROY from the
// bottom up, and only then removes the records. The handles thus stay usable for the procedures
// during both rounds.
bool WindowSystem::destroyWindow(uint32_t hwnd) {
  Window* w = window(hwnd);
  if (!w) {
    fail(ERROR_INVALID_WINDOW_HANDLE);
    return false;
  }
  // A procedure that destroys its window again while handling WM_DESTROY ends here instead of
  // recursing.
  if (w->destroying) return true;
  std::vector<uint32_t> all = subtree(hwnd);
  // Marked before anything is sent: from now on pending notifications and new input for these
  // windows are dropped.
  for (uint32_t h : all) window(h)->destroying = true;
  // A dialog this window owns goes with it; its modal loop then ends.
  for (ModalDialog& m : modals_) {
    if (m.dialog && m.owner && isWithin(m.owner, hwnd)) {
      // Hiding ends the loop in runModal. Without a Qt parent the dialog isn't deleted along with
      // the owner's frame while that loop still uses it.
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
  // The list has parents first, so reversing it reaches children before their parents.
  for (auto it = all.rbegin(); it != all.rend(); ++it) {
    if (window(*it)) send(*it, WM_NCDESTROY, 0, 0);
  }
  for (auto it = all.rbegin(); it != all.rend(); ++it) removeWindow(*it);
  return true;
}

void WindowSystem::removeWindow(uint32_t hwnd) {
  auto it = windows_.find(hwnd);
  if (it == windows_.end()) return;
  // The record is kept alive locally while the tables are cleaned, as its widget pointers and menu
  // handle are still needed.
  std::unique_ptr<Window> w = std::move(it->second);
  windows_.erase(it);
  byWidget_.erase(w->widget.data());
  byWidget_.erase(w->client.data());
  queue_.forget(hwnd);
  if (w->menu) menus_.erase(w->menu);
  w->channel.reset();
  // Only a child needs this, since a top-level frame is owned by the record. The deletion waits
  // until pumpQt processes it, so code still on the stack can finish with the widget.
  if (!w->frame && w->widget) w->widget->deleteLater();
  // A top-level window's frame goes with the record, its children with it.
}

void WindowSystem::openChannel(Window& w) {
  // Assigning replaces an earlier channel, which is how WM_SETTEXT publishes a new title. The
  // callback holds the handle, as the record may be gone when it runs.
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

// Returns whether the window was visible before, going by the style bit instead of the widget.
uint32_t WindowSystem::showWindow(uint32_t hwnd, uint32_t command) {
  Window* w = window(hwnd);
  if (!w || !w->widget) {
    fail(ERROR_INVALID_WINDOW_HANDLE);
    return 0;
  }
  bool was = w->style & WS_VISIBLE;
  bool show = command != SW_HIDE;
  if (w->kind == WindowKind::guest && show != was) send(hwnd, WM_SHOWWINDOW, show, 0);
  // WM_SHOWWINDOW may have destroyed the window, so the record is fetched anew.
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
    // The commands that minimize or ask for no activation leave the active window alone; the
    // others bring this one to the front.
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
  // Catches a change of state that left the client size alone; sendSize drops it when nothing
  // differs from the last report.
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
  // No change means no WM_ENABLE: enabling an enabled window compares false with false and returns
  // 0.
  if (wasDisabled == !enable) return wasDisabled;
  w->style = enable ? (w->style & ~WS_DISABLED) : (w->style | WS_DISABLED);
  withQt([&] {
    if (QWidget* q = widget(hwnd)) q->setEnabled(enable);
  });
  send(hwnd, WM_ENABLE, enable, 0);
  return wasDisabled;
}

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
  // The old value may itself be 0, so a caller can tell success from failure only by the last
  // error, which must not be left over from an earlier call.
  host_.kernel32().setLastError(ERROR_SUCCESS);
  Window* w = window(hwnd);
  if (!w) {
    fail(ERROR_INVALID_WINDOW_HANDLE);
    return 0;
  }
  uint32_t old = 0;
  switch (index) {
    case GWL_STYLE: {
      old = w->style;
      w->style = value;
      bool enabled = !(value & WS_DISABLED);
      withQt([&] {
        QWidget* q = widget(hwnd);
        if (!q) return;
        // The widget follows the new WS_DISABLED bit here without a WM_ENABLE message, unlike in
        // enableWindow.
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
      // Only a child has an id; a top-level window ends in the invalid index error below.
      if (!w->parent) break;
      old = w->id;
      w->id = value;
      return old;
    case GWL_USERDATA:
      old = w->userData;
      w->userData = value;
      return old;
    case GWL_WNDPROC:
      // Built-in controls are served by controlProcedure, so they have no guest procedure to
      // replace.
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

// Searches this process's top-level windows first, then the channels of other processes. An absent
// name or title matches anything, and case is ignored.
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
    bool classMatches = !name || upper(w->className) == upper(*name);
    bool titleMatches = !title || upper(textOf(*w)) == upper(*title);
    if (classMatches && titleMatches) return h;
  }
  std::optional<std::string> path = findChannel(name, title);
  if (!path) return 0;
  // A window found before keeps its handle, so repeated searches return the same value and the
  // table doesn't grow.
  for (const auto& [h, r] : remotes_) {
    if (r.path == *path) return h;
  }
  uint32_t h = newHandle();
  remotes_[h] = Remote{*path};
  return h;
}

bool WindowSystem::setForegroundWindow(uint32_t hwnd) {
  // A handle from another process has no record here; the request goes to that process through its
  // channel.
  if (auto it = remotes_.find(hwnd); it != remotes_.end()) return requestRaise(it->second.path);
  if (!window(hwnd)) return false;
  withQt([&] { raise(hwnd); });
  return true;
}

uint32_t WindowSystem::focusWithin(uint32_t topLevel) {
  QWidget* q = widget(topLevel);
  if (!q) return 0;
  // Qt remembers a focus widget for each window even while it is inactive, so this works for
  // windows in the background too.
  QWidget* f = q->window()->focusWidget();
  // The focus may sit on an inner widget that has no handle, so the walk goes up to the nearest
  // one that does, without leaving the window.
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
  // When none of our windows is active, the first visible top-level window with a remembered focus
  // answers instead.
  for (const auto& [h, w] : windows_) {
    if (!w->parent && w->widget && w->widget->isVisible()) {
      if (uint32_t f = focusWithin(h)) return f;
    }
  }
  return 0;
}

uint32_t WindowSystem::setFocus(uint32_t hwnd) {
  // Read before the change, since the caller is given the previous focus.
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
  // Climbs from a nested control to the direct child of the dialog that holds it, as only direct
  // children are in the list.
  while (current && window(current) && window(current)->parent != dialog)
    current = window(current)->parent;
  int n = static_cast<int>(children.size());
  // Without a current child the start lies just outside the list, so the first step reaches index
  // 0 going forward or n - 1 going back.
  int at = back ? n : -1;
  for (int i = 0; i < n; ++i) {
    if (children[i] == current) at = i;
  }
  auto eligible = [&](uint32_t h) {
    Window* w = window(h);
    return w && (w->style & WS_TABSTOP) && isActive(*w);
  };
  for (int step = 1; step <= n; ++step) {
    // The second modulo brings negative values back into range: from index 0 back by one with n =
    // 3, -1 becomes 2. Step n returns to the current child when no other is eligible.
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

// ---- messages ------------------------------------------------------------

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
    // A window of another process gives 0 without an error, since its handle is valid but can't be
    // sent to.
    if (!remotes_.count(hwnd)) fail(ERROR_INVALID_WINDOW_HANDLE);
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
  // Handle 0 is allowed and queues a message for no window, which dispatch later ignores.
  if (hwnd && !window(hwnd)) {
    fail(ERROR_INVALID_WINDOW_HANDLE);
    return false;
  }
  queue_.post(std::move(m));
  return true;
}

void WindowSystem::queueInput(Message m) { queue_.input(std::move(m)); }

// Climbs from the widget Qt names to the nearest registered one. An empty target, which leaves the
// input to Qt, results when none is found before the window's edge or when the window is being
// destroyed.
InputTarget WindowSystem::inputTarget(QWidget* q) {
  for (QWidget* p = q; p; p = p->parentWidget()) {
    auto it = byWidget_.find(p);
    if (it != byWidget_.end()) {
      Window* w = window(it->second);
      if (!w || w->destroying) return {};
      // Reaching the frame from a widget inside it without meeting the client first means the
      // widget belongs to the frame itself.
      if (p == w->frame.get() && p != q && w->kind == WindowKind::guest) return {};  // menu bar
      // Built-in controls take double clicks whatever their class; a guest class has to ask for
      // them with CS_DBLCLKS.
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
    // processEvents leaves deferred deletions alone, so widgets given to deleteLater would pile up
    // without this call.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  });
}

void WindowSystem::idle() {
  if (idleHook_) withQt(idleHook_);
}

// Before the program waits for events, what it wrote is written out.
void WindowSystem::waitForEvents() {
  host_.kernel32().flush();
  // With a hook installed, the hook does the waiting in place of a blocking Qt call.
  if (idleHook_) {
    idle();
  } else {
    pumpQt(true);
  }
}

// Updates the key states when a message is taken, not when its event arrived, so the program sees
// the keyboard as it was at that point of its input.
void WindowSystem::keyTaken(const Message& m) {
  bool key = m.message >= WM_KEYDOWN && m.message <= WM_SYSCHAR;
  bool mouse = m.message >= WM_MOUSEMOVE && m.message <= WM_MBUTTONDBLCLK;
  if (!key && !mouse) return;
  if (m.message == WM_KEYDOWN || m.message == WM_SYSKEYDOWN) keys_.set(m.wParam, true);
  if (m.message == WM_KEYUP || m.message == WM_SYSKEYUP) keys_.set(m.wParam, false);
  // The modifiers come from the message itself and are set after the key, which also corrects a
  // Shift pressed or released outside our windows.
  keys_.set(vk::SHIFT, m.modifiers & Message::kShift);
  keys_.set(vk::CONTROL, m.modifiers & Message::kControl);
  keys_.set(vk::MENU, m.modifiers & Message::kAlt);
  // Kept for translate, because the MSG record that comes back from the guest doesn't hold the
  // typed characters.
  if (key) lastKey_ = m;
}

// Lets Qt deliver its events first, so fresh input is queued before the filter is applied, then
// sends late notifications, then takes from the queue. It doesn't block; an empty result tells the
// caller to wait.
std::optional<Message> WindowSystem::nextMessage(const MessageFilter& filter, bool quit) {
  pumpQt(false);
  if (!stray_.empty()) {
    // Moved out before sending, because a procedure may cause new stray notifications while the
    // list is walked.
    std::vector<Pending> late = std::move(stray_);
    stray_.clear();
    sendAll(late);
  }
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

// Loops until a message passes the filter. It returns false for WM_QUIT, which ends the usual
// message loop of a program.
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
  // The typed characters are used only when this is the key message last taken from the queue; a
  // message the program made itself falls back to the US layout.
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
    // Posted messages come before input, so the characters are taken ahead of the next key event
    // already waiting.
    queue_.post(std::move(ch));
  }
  return true;
}

uint32_t WindowSystem::dispatch(const Message& m) {
  // A message without a window has no procedure to receive it.
  if (!m.hwnd) return 0;
  if (!window(m.hwnd)) {
    fail(ERROR_INVALID_WINDOW_HANDLE);
    return 0;
  }
  return callProcedure(m.hwnd, m.message, m.wParam, m.lParam);
}

// Returns true when it has dealt with the message, ordinary ones included, which it translates and
// dispatches itself. On false the caller must do both.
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
  // The rest of a Tab press is swallowed as well, or the control that now has the focus would get
  // a Tab character or a key release without its press.
  if ((m.message == WM_CHAR && m.wParam == '\t') || (m.message == WM_KEYUP && m.wParam == vk::TAB))
    return true;
  // A mnemonic: Alt and the letter, or the letter alone while the focus is
  // on no edit.
  Window* focused = window(focusWithin(dialog));
  bool letterGoesToEdit = focused && focused->kind == WindowKind::edit;
  if (m.message == WM_SYSCHAR || (m.message == WM_CHAR && !letterGoesToEdit)) {
    if (uint32_t button = mnemonicButton(dialog, static_cast<uint8_t>(m.wParam))) {
      // A push button is clicked without moving the focus; a check box or radio button takes the
      // focus first.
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
  // The button type is a value in the low style bits, not a flag, so it is masked out and compared
  // whole.
  uint32_t type = w.style & BS_TYPEMASK;
  return w.kind == WindowKind::button && (type == BS_PUSHBUTTON || type == BS_DEFPUSHBUTTON);
}

bool WindowSystem::isActive(const Window& w) {
  // The style bit covers the window itself; Qt's isEnabled also turns false when a parent is
  // disabled.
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
    // Once a target is set the remaining windows are passed over, so the focused button, or else
    // the first match, wins.
    if (target || w->parent != dialog || w->destroying) continue;
    bool isDefault = isPushButton(*w) && (w->style & BS_TYPEMASK) == BS_DEFPUSHBUTTON;
    if (escape ? w->id == IDCANCEL : isDefault) target = h;
  }
  uint32_t id = target ? window(target)->id : escape ? IDCANCEL : IDOK;
  // With a disabled or hidden target nothing is sent. With no target the command still goes out,
  // with 0 in place of the button's handle.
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
      // Steps over the character after "&", so a pair counts as one plain sign: "Save && E&xit"
      // answers to x and not to the space after the pair.
      ++i;
    }
  }
  return 0;
}

uint32_t WindowSystem::copyText(const std::string& text, uint32_t buffer, uint32_t max) {
  if (max == 0) return 0;
  // The limit includes the terminator: "Hello" with a limit of 4 stores "Hel" and a zero, and
  // returns 3.
  uint32_t n = static_cast<uint32_t>(std::min<size_t>(text.size(), max - 1));
  // The whole range is tested before the first byte is written, so a bad buffer fails with an
  // error code instead of a fault halfway through.
  if (!host_.memory().writable(buffer, n + 1)) {
    fail(ERROR_NOACCESS);
    return 0;
  }
  host_.memory().write(buffer, text.data(), n);
  host_.memory().write8(buffer + n, 0);
  return n;
}

uint32_t WindowSystem::defWindowProc(uint32_t hwnd, uint32_t message, uint32_t wParam,
                                     uint32_t lParam) {
  Window* w = window(hwnd);
  if (!w) return 0;
  switch (message) {
    case WM_NCCREATE:
      // createWindow takes 0 as a refusal, so a program that passes WM_NCCREATE on must get a
      // non-zero answer.
      return 1;
    case WM_CLOSE:
      destroyWindow(hwnd);
      return 0;
    case WM_SYSCOMMAND:
      // Windows uses the low four bits of the command internally, so they are cleared before
      // comparing.
      switch (wParam & 0xFFF0) {
        case SC_CLOSE:
          send(hwnd, WM_CLOSE, 0, 0);
          break;
        case 0xF020:
          showWindow(hwnd, SW_MINIMIZE);
          break;  // SC_MINIMIZE
        case 0xF030:
          showWindow(hwnd, SW_SHOWMAXIMIZED);
          break;  // SC_MAXIMIZE
        case 0xF120:
          showWindow(hwnd, SW_RESTORE);
          break;  // SC_RESTORE
        default:
          break;
      }
      return 0;
    case WM_SYSKEYDOWN:
      if (wParam == vk::F4 && (lParam & (1u << 29))) {
        // The key may arrive at a child, while the close request is meant for the top-level window
        // above it.
        uint32_t top = hwnd;
        while (window(top) && window(top)->parent) top = window(top)->parent;
        post(top, WM_SYSCOMMAND, SC_CLOSE, 0);
      }
      return 0;
    case WM_CTLCOLORSTATIC:
    case WM_CTLCOLOREDIT: {
      uint32_t face = message == WM_CTLCOLOREDIT ? COLOR_WINDOW : COLOR_BTNFACE;
      // wParam is the device context of the control that asks; its colours are set in place, and
      // the returned brush fills the background.
      if (DeviceContext* dc = gdi_.context(wParam)) {
        dc->text = systemColour(COLOR_WINDOWTEXT);
        dc->background = systemColour(face);
      }
      return gdi_.systemBrush(face);
    }
    case WM_SETTEXT:
      if (w->kind != WindowKind::guest) return controlProcedure(hwnd, message, wParam, lParam);
      w->text = lParam ? host_.memory().cString(lParam, kMaxText) : std::string();
      withQt([&] {
        if (w->frame) w->frame->setWindowTitle(fromAnsi(w->text));
      });
      // The channel is opened with the title, so a new title needs a new channel for other
      // processes to find the window by it.
      if (!w->parent) openChannel(*w);
      return 1;
    case WM_GETTEXT:
      return copyText(textOf(*w), lParam, wParam);
    case WM_GETTEXTLENGTH:
      return static_cast<uint32_t>(textOf(*w).size());
    case WM_CONTEXTMENU:
      // The request climbs one parent at a time until a procedure handles it or the top-level
      // window returns 0.
      if (w->parent) return send(w->parent, message, wParam, lParam);
      return 0;
    default:
      return 0;
  }
}

// ---- menus ---------------------------------------------------------------

uint32_t WindowSystem::loadMenu(uint32_t module, uint32_t name) {
  // Only the program's own image is searched for menus.
  if (module != layout::kImageBase) {
    fail(ERROR_RESOURCE_DATA_NOT_FOUND);
    return 0;
  }
  GuestMemory& mem = host_.memory();
  ResourceName resource;
  try {
    // Reading the name may fault on a bad guest pointer; this is reported as an error code, not
    // passed on as a fault.
    resource = ResourceName::fromGuest(mem, name);
  } catch (const MachineFault&) {
    fail(ERROR_NOACCESS);
    return 0;
  }
  uint32_t error = 0;
  auto data = findResource(mem, ResourceName::number(kMenuResource), resource, error);
  if (!data) {
    fail(error);
    return 0;
  }
  auto menu = parseMenuTemplate(mem, data->address, data->size);
  if (!menu) {
    fail(ERROR_RESOURCE_DATA_NOT_FOUND);
    return 0;
  }
  // The counter is raised first, so the first handle is kMenuBase + 4, and later ones are 4 apart
  // and aren't reused.
  uint32_t h = kMenuBase + 4 * ++menuHandles_;
  menus_[h] = std::make_unique<Menu>(std::move(*menu));
  return h;
}

uint32_t WindowSystem::enableMenuItem(uint32_t menu, uint32_t item, uint32_t flags) {
  auto it = menus_.find(menu);
  if (it == menus_.end()) {
    fail(ERROR_INVALID_MENU_HANDLE);
    return 0xFFFFFFFF;
  }
  uint32_t previous = 0;
  // The qualified name is needed because this member hides the free function. A missing item gives
  // 0xFFFFFFFF, the same value as a bad menu handle but without an error code.
  withQt([&] { previous = tarn::enableMenuItem(*it->second, item, flags); });
  return previous;
}

// ---- modal loops ---------------------------------------------------------

QWidget* WindowSystem::ownerWidget(uint32_t hwnd) {
  QWidget* q = widget(hwnd);
  return q ? q->window() : nullptr;
}

// Runs a message loop of its own until the caller's condition holds or the dialog is closed,
// hidden or deleted. The entry in modals_ lets destroyWindow find dialogs whose owner goes away.
void WindowSystem::runModal(QWidget* dialog, uint32_t owner,
                            const std::function<bool()>& finished) {
  modals_.push_back({dialog, owner});
  struct Pop {
    std::vector<ModalDialog>& m;
    ~Pop() { m.pop_back(); }
  } pop{modals_};
  // The guarded pointer turns null if a message handled in the loop deletes the dialog.
  QPointer<QWidget> d = dialog;
  while (!finished() && d && d->isVisible()) {
    // Quitting closes the dialog but leaves the flag set, so the program's own loop still receives
    // WM_QUIT; nextMessage is told not to take it either.
    if (queue_.quitPending()) {
      d->hide();
      break;
    }
    if (auto m = nextMessage(MessageFilter{}, false)) {
      translate(*m);
      dispatch(*m);
      continue;
    }
    // nextMessage has run Qt events that may have closed the dialog. Without this second test the
    // loop could wait for an event that doesn't come.
    if (finished() || !d || !d->isVisible()) break;
    waitForEvents();
  }
}

}  // namespace tarn
