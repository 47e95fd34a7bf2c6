// The window system of one process: its window classes, windows, menus,
// message queue and GDI objects, over Qt widgets, with the Win32 message
// model.
//
// Guest window procedures run only inside calls of the window functions,
// never from inside Qt: Qt's event handlers and signals only queue what
// they have to tell (input as queued messages, notifications as messages
// to send), and the window function that pumped Qt sends them once Qt has
// returned. So a guest fault or ExitProcess never unwinds through Qt.
//
// One class, in parts: its life and the notifications (system.cpp); classes
// and windows (windows.cpp); the windows of the user's other processes
// (copies.cpp); the dialog manager: the focus, Tab, Return, Escape and the
// mnemonics (dialog_manager.cpp); the message loop and the modal loops
// (message_loop.cpp); DefWindowProcA (default_procedure.cpp); the menus
// (window_menus.cpp).
#pragma once

#include <QPointer>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "window_system/channel.h"
#include "window_system/display.h"
#include "window_system/gdi.h"
#include "window_system/input.h"
#include "window_system/keys.h"
#include "window_system/menu.h"
#include "window_system/queue.h"
#include "window_system/text.h"
#include "kernel32/kernel32.h"
#include "win32/library.h"

class QWidget;

namespace tarn {

class InputFilter;

enum class WindowKind { guest, button, edit, label };

struct WindowClass {
  std::string name;
  uint32_t atom = 0;
  uint32_t style = 0;
  uint32_t procedure = 0;  // guest address
  uint32_t instance = 0;
  uint32_t cursor = 0;
  uint32_t background = 0;
  uint32_t menuName = 0;
};

// CreateWindowExA's twelve arguments.
struct CreateArgs {
  uint32_t exStyle = 0;
  uint32_t className = 0;  // a text or an atom
  uint32_t windowName = 0;
  uint32_t style = 0;
  int32_t x = 0, y = 0, width = 0, height = 0;
  uint32_t parent = 0;
  uint32_t menu = 0;  // a child's id
  uint32_t instance = 0;
  uint32_t param = 0;
};

struct Window {
  Window();
  ~Window();
  Window(const Window&) = delete;
  Window& operator=(const Window&) = delete;

  uint32_t handle = 0;
  WindowKind kind = WindowKind::guest;
  std::string className;
  uint32_t classStyle = 0;
  uint32_t procedure = 0;  // guest windows
  std::string text;        // guest windows: the title
  uint32_t style = 0;
  uint32_t exStyle = 0;
  uint32_t parent = 0;  // 0: a top-level window
  uint32_t id = 0;      // a child's id
  uint32_t menu = 0;    // a top-level window's menu
  uint32_t userData = 0;
  bool destroying = false;
  std::unique_ptr<QWidget> frame;  // a top-level window's own widget
  QPointer<QWidget> widget;        // the control, or the frame
  QPointer<QWidget> client;        // where children and input live
  std::unique_ptr<WindowChannel> channel;
  uint32_t sizeSent = 0xFFFFFFFF;  // the last WM_SIZE, to send only changes
  uint32_t kindSent = 0xFFFFFFFF;
};

// A message that a Qt handler wants sent once Qt has returned.
struct Pending {
  uint32_t hwnd, message, wParam, lParam;
};

// An entry of an accelerator table, as ACCEL holds it: FVIRTKEY and the
// modifiers FSHIFT, FCONTROL, FALT; a virtual key (or a character without
// FVIRTKEY); the command.
struct Accelerator {
  uint8_t virt = 0;
  uint16_t key = 0;
  uint16_t command = 0;
};

class WindowSystem : public HostState {
 public:
  explicit WindowSystem(LibraryHost& host);
  ~WindowSystem() override;
  WindowSystem(const WindowSystem&) = delete;
  WindowSystem& operator=(const WindowSystem&) = delete;

  // The process's window system, started (with Qt) on first use.
  static WindowSystem& of(LibraryHost& host);

  Gdi& gdi() { return gdi_; }
  void fail(uint32_t code) { host_.kernel32().setLastError(code); }

  // Classes and windows.
  uint32_t registerClass(WindowClass c);
  uint32_t createWindow(const CreateArgs& a);
  bool destroyWindow(uint32_t hwnd);
  Window* window(uint32_t hwnd);
  bool isWithin(uint32_t hwnd, uint32_t ancestor) const;
  uint32_t showWindow(uint32_t hwnd, uint32_t command);
  uint32_t enableWindow(uint32_t hwnd, bool enable);
  uint32_t setWindowLong(uint32_t hwnd, int32_t index, uint32_t value);
  uint32_t windowLong(uint32_t hwnd, int32_t index);
  uint32_t findWindow(const std::optional<std::string>& className, std::optional<uint32_t> atom,
                      const std::optional<std::string>& title);
  bool setForegroundWindow(uint32_t hwnd);
  uint32_t focus();
  uint32_t setFocus(uint32_t hwnd);

  // Messages.
  uint32_t send(uint32_t hwnd, uint32_t message, uint32_t wParam, uint32_t lParam);
  bool post(uint32_t hwnd, uint32_t message, uint32_t wParam, uint32_t lParam);
  void postQuit(uint32_t code) { queue_.postQuit(code); }
  // GetMessageA: waits for a message; false for WM_QUIT.
  bool getMessage(Message& out, const MessageFilter& filter);
  bool translate(const Message& m);
  uint32_t dispatch(const Message& m);
  // IsDialogMessageA: Tab and Shift+Tab, Return, Escape and the mnemonics
  // of the buttons act on the dialog; other messages of it are translated
  // and dispatched. False for a message of another window.
  bool dialogMessage(uint32_t dialog, const Message& m);
  uint32_t defWindowProc(uint32_t hwnd, uint32_t message, uint32_t wParam, uint32_t lParam);
  uint16_t keyState(uint32_t virtualKey) const { return keys_.get(virtualKey); }
  // CommDlgExtendedError's code, set by the common dialogs.
  uint32_t& dialogError() { return dialogError_; }

  // Menus.
  uint32_t loadMenu(uint32_t module, uint32_t name);
  uint32_t enableMenuItem(uint32_t menu, uint32_t item, uint32_t flags);

  // Accelerator tables (accelerators.cpp): CreateAcceleratorTableA's handle
  // (0 for no entries), DestroyAcceleratorTable, and TranslateAcceleratorA,
  // which sends the command of the key-down's entry to hwnd as WM_COMMAND
  // (1 in the high half of wParam) and is true when the key was one. A
  // command whose item of hwnd's menu is disabled is not sent; a disabled
  // window takes none.
  uint32_t createAcceleratorTable(std::vector<Accelerator> entries);
  bool destroyAcceleratorTable(uint32_t table);
  bool translateAccelerator(uint32_t hwnd, uint32_t table, const Message& m);

  // A modal loop for a dialog: Qt and the queue keep going (guest windows
  // get their messages) until `finished` says so or the quit message is
  // posted. `dialog` is the dialog's widget, closed when the loop ends
  // early (quit, its owner destroyed).
  void runModal(QWidget* dialog, uint32_t owner, const std::function<bool()>& finished);
  QWidget* ownerWidget(uint32_t hwnd);

  // Runs Qt work that may raise notifications, then sends them; with
  // `delivering`, input events sent to widgets reach them.
  void withQt(const std::function<void()>& work, bool delivering = false);
  // WM_GETTEXT's copy: at most max - 1 characters and a NUL; the count.
  uint32_t copyText(const std::string& text, uint32_t buffer, uint32_t max);

  // The longest text taken from the guest (a title, a control's text).
  static constexpr uint32_t kMaxText = 0x10000;

  // Tests: a hook called each time the window system would wait for events
  // (in GetMessageA and in modal loops) instead of waiting; the windows in
  // creation order and their widgets.
  void setIdleHook(std::function<void()> hook) { idleHook_ = std::move(hook); }
  std::vector<uint32_t> windows() const;
  QWidget* widget(uint32_t hwnd);

 private:
  struct Remote {
    std::string path;
  };
  // WM_COPYDATA from another process's window, waiting for a window function
  // to give it to the window's procedure once Qt has returned (copies.cpp).
  struct ArrivedCopy {
    uint32_t hwnd;
    int client;
    CopyData data;
  };
  struct ModalDialog {
    QPointer<QWidget> dialog;
    uint32_t owner;
  };

  uint32_t newHandle() { return kWindowBase + 4 * ++handles_; }
  const WindowClass* findClass(uint32_t nameOrAtom);
  Window* makeGuest(const WindowClass& c, const CreateArgs& a, const std::string& title);
  Window* makeControl(WindowKind kind, const CreateArgs& a, const std::string& text);
  uint32_t callProcedure(uint32_t hwnd, uint32_t message, uint32_t wParam, uint32_t lParam);
  uint32_t controlProcedure(uint32_t hwnd, uint32_t message, uint32_t wParam, uint32_t lParam);
  uint32_t sendCreate(uint32_t hwnd, uint32_t message, const CreateArgs& a);
  void paintControl(uint32_t hwnd);
  void notify(Pending p);
  void notifyParent(uint32_t hwnd, uint32_t code);
  void sendAll(std::vector<Pending>& list);
  void sendSize(uint32_t hwnd);
  void pumpQt(bool wait);
  void idle();
  void waitForEvents();
  std::optional<Message> nextMessage(const MessageFilter& filter, bool quit);
  void keyTaken(const Message& m);
  void removeWindow(uint32_t hwnd);
  void openChannel(Window& w);
  uint32_t sendToRemote(const Remote& r, uint32_t message, uint32_t lParam);
  void deliverCopies();
  std::vector<uint32_t> subtree(uint32_t hwnd) const;
  InputTarget inputTarget(QWidget* widget);
  void queueInput(Message m);
  uint32_t setControlText(uint32_t hwnd, const std::string& text);
  std::string textOf(Window& w);
  void moveTabFocus(uint32_t dialog, bool back);
  void dialogCommand(uint32_t dialog, bool escape);
  uint32_t mnemonicButton(uint32_t dialog, uint8_t c);
  static bool isPushButton(const Window& w);
  static bool isActive(const Window& w);
  uint32_t focusWithin(uint32_t topLevel);
  void raise(uint32_t hwnd);

  static constexpr uint32_t kWindowBase = 0x10000000;
  static constexpr uint32_t kMenuBase = 0x20000000;
  static constexpr uint32_t kAcceleratorBase = 0x38000000;

  LibraryHost& host_;
  QtRuntime qt_;
  Gdi gdi_;
  MessageQueue queue_;
  KeyState keys_;
  std::map<std::string, WindowClass> classes_;  // by upper-cased name
  uint32_t atoms_ = 0xC000;
  std::map<uint32_t, std::unique_ptr<Window>> windows_;
  std::map<QWidget*, uint32_t> byWidget_;
  std::map<uint32_t, Remote> remotes_;
  std::vector<ArrivedCopy> arrived_;
  bool channelTold_ = false;  // why no channel could be opened, told once
  std::map<uint32_t, std::unique_ptr<Menu>> menus_;
  std::map<uint32_t, std::vector<Accelerator>> accelerators_;
  uint32_t acceleratorHandles_ = 0;
  uint32_t handles_ = 0;
  uint32_t menuHandles_ = 0;
  std::unique_ptr<InputFilter> filter_;
  std::vector<std::vector<Pending>*> collectors_;
  std::vector<Pending> stray_;
  std::vector<ModalDialog> modals_;
  // The key message last taken, and the characters it typed.
  Message lastKey_;
  // The bytes of a typed character that edits have had so far.
  Utf8Assembler typed_;
  uint32_t dialogError_ = 0;
  std::function<void()> idleHook_;
};

}  // namespace tarn
