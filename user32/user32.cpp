/*
 * Answers a program's USER32 calls by unpacking their arguments and passing the work to the
 * WindowSystem of the calling LibraryHost. Structures lie in the program's memory, so handlers
 * check a structure's address there before they copy it into host types; handles and many other
 * values pass through as plain 32-bit numbers. Failures found here set the last error and return
 * 0, except in getMessageA, which returns 0xFFFFFFFF. The export table ties names and argument
 * counts to the handlers, and user32Library hands it out together with the start hook.
 */
#include "user32/user32.h"

#include "win32/errors.h"
#include "win32/constants.h"
#include "window_system/dialogs.h"
#include "window_system/system.h"
#include "window_system/text.h"

namespace tarn {

using namespace win32;

namespace {

// MSG is seven 32-bit fields, 7 * 4 = 28 bytes, and WNDCLASSA ten, 40 bytes. The arrays that
// receive them must keep these sizes, since the checks use the constants and the copies use
// sizeof.
constexpr uint32_t kMsgSize = 28;
constexpr uint32_t kClassSize = 40;
// A cursor handle is this base plus the cursor's id: 32512 (0x7F00) becomes 0x30007F00.
constexpr uint32_t kCursorBase = 0x30000000;
constexpr uint32_t kMaxText = 0x10000;

WindowSystem& ws(LibraryHost& m) { return WindowSystem::of(m); }

// The MSG record: hwnd, message, wParam, lParam, time, pt.x, pt.y.
std::optional<Message> readMessage(LibraryHost& m, uint32_t at) {
  // An unreadable address sets the last error here, so callers just return 0 when they get no
  // message.
  if (!m.memory().readable(at, kMsgSize)) {
    m.kernel32().setLastError(ERROR_NOACCESS);
    return std::nullopt;
  }
  uint32_t c[7];
  m.memory().read(at, c, sizeof c);
  Message msg = Message::of(c[0], c[1], c[2], c[3], c[4]);
  msg.x = static_cast<int32_t>(c[5]);
  msg.y = static_cast<int32_t>(c[6]);
  return msg;
}

// Does no check of its own: the caller must have found kMsgSize bytes writable at this address.
void writeMessage(LibraryHost& m, uint32_t at, const Message& msg) {
  const uint32_t c[7] = {msg.hwnd,
                         msg.message,
                         msg.wParam,
                         msg.lParam,
                         msg.time,
                         static_cast<uint32_t>(msg.x),
                         static_cast<uint32_t>(msg.y)};
  m.memory().write(at, c, sizeof c);
}

// Keeps a null pointer apart from an empty string; for findWindowA null means that the name does
// not matter.
std::optional<std::string> optionalText(LibraryHost& m, uint32_t at) {
  if (!at) return std::nullopt;
  return m.memory().cString(at, kMaxText);
}

uint32_t registerClassA(LibraryHost& m, const Args& a) {
  WindowSystem& w = ws(m);
  if (!m.memory().readable(a[0], kClassSize)) {
    w.fail(ERROR_NOACCESS);
    return 0;
  }
  // The fields come in WNDCLASSA order. Indexes 2, 3 and 5 (extra class bytes, extra window bytes,
  // icon) are not carried over.
  uint32_t f[10];
  m.memory().read(a[0], f, sizeof f);
  WindowClass c;
  c.style = f[0];
  c.procedure = f[1];
  c.instance = f[4];
  c.cursor = f[6];
  c.background = f[7];
  c.menuName = f[8];
  // A value below 0x10000 is an atom, not an address, and must not be read as a string: 0xC001
  // gives the name "#49153".
  if (f[9] < 0x10000) {
    c.name = '#';
    c.name += std::to_string(f[9]);  // an atom, named the way Windows shows it
  } else {
    c.name = m.memory().cString(f[9], 256);
  }
  if (!c.procedure) {
    w.fail(ERROR_INVALID_PARAMETER);
    return 0;
  }
  return w.registerClass(std::move(c));
}

uint32_t createWindowExA(LibraryHost& m, const Args& a) {
  CreateArgs c;
  c.exStyle = a[0];
  c.className = a[1];
  c.windowName = a[2];
  c.style = a[3];
  // Position and size are signed, as a window may lie left of or above the origin. The class and
  // window names stay raw values here, not yet read as text.
  c.x = a.signedAt(4);
  c.y = a.signedAt(5);
  c.width = a.signedAt(6);
  c.height = a.signedAt(7);
  c.parent = a[8];
  c.menu = a[9];
  c.instance = a[10];
  c.param = a[11];
  return ws(m).createWindow(c);
}

uint32_t destroyWindow(LibraryHost& m, const Args& a) { return ws(m).destroyWindow(a[0]); }

uint32_t showWindow(LibraryHost& m, const Args& a) { return ws(m).showWindow(a[0], a[1]); }

uint32_t loadCursorA(LibraryHost& m, const Args& a) {
  constexpr uint32_t kCursors[] = {32512, 32513, 32514, 32515, 32516, 32640, 32641, 32642,
                                   32643, 32644, 32645, 32646, 32648, 32649, 32650, 32651};
  // Only the system's own cursors, asked for with instance 0, are known; a cursor from a program's
  // resources ends in the error below.
  if (a[0] == 0) {
    for (uint32_t id : kCursors) {
      if (a[1] == id) return kCursorBase + id;
    }
  }
  ws(m).fail(ERROR_RESOURCE_NAME_NOT_FOUND);
  return 0;
}

uint32_t defWindowProcA(LibraryHost& m, const Args& a) {
  return ws(m).defWindowProc(a[0], a[1], a[2], a[3]);
}

uint32_t getMessageA(LibraryHost& m, const Args& a) {
  WindowSystem& w = ws(m);
  // Checked before getMessage runs, so that no message is fetched that could not then be stored.
  if (!m.memory().writable(a[0], kMsgSize)) {
    w.fail(ERROR_NOACCESS);
    return 0xFFFFFFFF;
  }
  // 0 asks for messages of any window and 0xFFFFFFFF for those posted to the thread itself, so
  // neither is looked up as a handle.
  if (a[1] && a[1] != 0xFFFFFFFF && !w.window(a[1])) {
    w.fail(ERROR_INVALID_WINDOW_HANDLE);
    return 0xFFFFFFFF;
  }
  Message msg;
  bool more = w.getMessage(msg, MessageFilter{a[1], a[2], a[3]});
  // Written before the result is looked at, so the program's record is filled in even when the
  // answer is 0.
  writeMessage(m, a[0], msg);
  return more ? 1 : 0;
}

uint32_t translateMessage(LibraryHost& m, const Args& a) {
  auto msg = readMessage(m, a[0]);
  return msg ? ws(m).translate(*msg) : 0;
}

uint32_t dispatchMessageA(LibraryHost& m, const Args& a) {
  auto msg = readMessage(m, a[0]);
  return msg ? ws(m).dispatch(*msg) : 0;
}

uint32_t isDialogMessageA(LibraryHost& m, const Args& a) {
  // The dialog's handle comes first in this call, so the message is the second argument.
  auto msg = readMessage(m, a[1]);
  return msg ? ws(m).dialogMessage(a[0], *msg) : 0;
}

// ACCEL: fVirt (a byte and one of padding), key, cmd: six bytes an entry.
uint32_t createAcceleratorTableA(LibraryHost& m, const Args& a) {
  constexpr uint32_t kEntry = 6, kMost = 0x4000;
  int32_t n = a.signedAt(1);
  // The count is tested before it is multiplied: at most 6 * 0x4000 = 0x18000 bytes, so the
  // product cannot overflow.
  if (n <= 0 || n > int32_t(kMost) || !m.memory().readable(a[0], kEntry * uint32_t(n))) {
    ws(m).fail(n <= 0 || n > int32_t(kMost) ? ERROR_INVALID_PARAMETER : ERROR_NOACCESS);
    return 0;
  }
  std::vector<Accelerator> entries;
  for (uint32_t i = 0; i < uint32_t(n); ++i) {
    uint32_t at = a[0] + kEntry * i;
    // The key is at offset 2, past the padding byte, and the command at 4.
    entries.push_back({m.memory().read8(at), m.memory().read16(at + 2), m.memory().read16(at + 4)});
  }
  return ws(m).createAcceleratorTable(std::move(entries));
}

uint32_t destroyAcceleratorTable(LibraryHost& m, const Args& a) {
  return ws(m).destroyAcceleratorTable(a[0]);
}

uint32_t translateAcceleratorA(LibraryHost& m, const Args& a) {
  auto msg = readMessage(m, a[2]);
  return msg ? ws(m).translateAccelerator(a[0], a[1], *msg) : 0;
}

uint32_t postQuitMessage(LibraryHost& m, const Args& a) {
  ws(m).postQuit(a[0]);
  return 0;
}

uint32_t postMessageA(LibraryHost& m, const Args& a) { return ws(m).post(a[0], a[1], a[2], a[3]); }

uint32_t sendMessageA(LibraryHost& m, const Args& a) { return ws(m).send(a[0], a[1], a[2], a[3]); }

uint32_t setWindowTextA(LibraryHost& m, const Args& a) {
  WindowSystem& w = ws(m);
  if (!w.window(a[0])) {
    w.fail(ERROR_INVALID_WINDOW_HANDLE);
    return 0;
  }
  // The text goes as a message, so the window's own procedure can see or change it. The program's
  // address travels on as lParam.
  return w.send(a[0], WM_SETTEXT, 0, a[1]) ? 1 : 0;
}

// The text's length as copied: at most max - 1 characters, always with a NUL.
uint32_t getWindowTextA(LibraryHost& m, const Args& a) {
  WindowSystem& w = ws(m);
  uint32_t buffer = a[1], max = a[2];
  // The buffer is emptied first, so a call that fails on the handle still leaves a valid empty
  // string.
  if (max && m.memory().writable(buffer, 1)) m.memory().write8(buffer, 0);
  if (!w.window(a[0])) {
    w.fail(ERROR_INVALID_WINDOW_HANDLE);
    return 0;
  }
  // Without this return, max - 1 below would wrap round to 0xFFFFFFFF.
  if (max == 0) return 0;
  uint32_t n = w.send(a[0], WM_GETTEXT, max, buffer);
  // A window procedure may answer with any number, so it is capped: with max 10, an answer of 50
  // becomes 9.
  return std::min(n, max - 1);
}

uint32_t getWindowLongA(LibraryHost& m, const Args& a) { return ws(m).windowLong(a[0], a.signedAt(1)); }

uint32_t setWindowLongA(LibraryHost& m, const Args& a) {
  return ws(m).setWindowLong(a[0], a.signedAt(1), a[2]);
}

uint32_t enableWindow(LibraryHost& m, const Args& a) { return ws(m).enableWindow(a[0], a[1] != 0); }

uint32_t loadMenuA(LibraryHost& m, const Args& a) { return ws(m).loadMenu(a[0], a[1]); }

uint32_t enableMenuItem(LibraryHost& m, const Args& a) {
  return ws(m).enableMenuItem(a[0], a[1], a[2]);
}

uint32_t findWindowA(LibraryHost& m, const Args& a) {
  std::optional<std::string> name;
  std::optional<uint32_t> atom;
  // As with class registration, small values are atoms. 0 takes the other branch and yields no
  // name, so any class will do.
  if (a[0] && a[0] < 0x10000) {
    atom = a[0];
  } else {
    name = optionalText(m, a[0]);
  }
  return ws(m).findWindow(name, atom, optionalText(m, a[1]));
}

uint32_t setForegroundWindow(LibraryHost& m, const Args& a) { return ws(m).setForegroundWindow(a[0]); }

uint32_t getFocus(LibraryHost& m, const Args&) { return ws(m).focus(); }

uint32_t setFocus(LibraryHost& m, const Args& a) { return ws(m).setFocus(a[0]); }

uint32_t getKeyState(LibraryHost& m, const Args& a) {
  // Widens the 16-bit state with its sign: 0xFF81 becomes 0xFFFFFF81, so a program that tests for
  // a negative result sees the key as down.
  return static_cast<uint32_t>(static_cast<int32_t>(static_cast<int16_t>(ws(m).keyState(a[0]))));
}

uint32_t messageBoxA(LibraryHost& m, const Args& a) {
  WindowSystem& w = ws(m);
  QString text = a[1] ? fromAnsi(m.memory().cString(a[1], kMaxText)) : QString();
  QString caption = a[2] ? fromAnsi(m.memory().cString(a[2], kMaxText)) : QStringLiteral("Error");
  // An owner that is no window is replaced by 0 instead of failing the call.
  return messageBox(w, w.window(a[0]) ? a[0] : 0, text, caption, a[3]);
}

// TARN_USER32_EXPORTS applies this macro to each of its entries, so a new export is added to that
// list and needs a handler of the given name here.
#define TARN_EXPORT(name, argc, handler) {name, argc, handler},
constexpr Export kExports[] = {TARN_USER32_EXPORTS(TARN_EXPORT)};
#undef TARN_EXPORT

void start(LibraryHost& m) { WindowSystem::of(m); }

constexpr Library kLibrary{"USER32", kExports, start};

}  // namespace

// The table is a constant with static storage, so the reference stays valid for the whole run.
const Library& user32Library() { return kLibrary; }

}  // namespace tarn
