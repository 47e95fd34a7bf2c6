// USER32 on Windows: the guest's calls made on the system's own USER32
// through the bridge (window_system/bridge.h), with the same exports as the
// window system that Qt carries elsewhere.
#include <algorithm>
#include <cctype>
#include <cstring>
#include <optional>
#include <string>
#include <vector>

#include "kernel32/kernel32.h"
#include "user32/user32.h"
#include "vm/guest_memory.h"
#include "vm/image_layout.h"
#include "window_system/bridge.h"
#include "window_system/resources.h"

namespace tarn {

namespace {

// A guest MSG is seven 32-bit fields: window, message, wParam, lParam, time and the two
// coordinates of the point, 7 * 4 = 28 bytes.
constexpr uint32_t kMsgSize = 28;
// A guest WNDCLASSA is ten 32-bit fields, 10 * 4 = 40 bytes, the same size as the array f that
// registerClassA copies it into.
constexpr uint32_t kClassSize = 40;
constexpr uint32_t kMenuPadding = 64;  // zeros after a menu template: a damaged one ends there

Bridge& bridge(LibraryHost& host) { return Bridge::of(host); }

// For a failure found here, before the system is asked: the error goes straight to the guest's
// last error. The default 0 suits calls that return a handle or a BOOL.
uint32_t fail(Bridge& b, DWORD code, uint32_t result = 0) {
  b.host().kernel32().setLastError(code);
  return result;
}

// For the outcome of a system call: a failure is reported to the bridge, and value comes back
// either way, so the caller must already have chosen the value that means failure.
uint32_t result(Bridge& b, bool ok, uint32_t value) {
  if (!ok) b.failed();
  return value;
}

// wParam and lParam of a message the guest sends or passes on: the values of
// a message in flight, the guest's pointers for the texts and buffers of the
// messages that carry one, else the guest's values widened. false, with
// ERROR_NOACCESS, when such a pointer is not the guest's to give.
bool parameters(Bridge& b, uint32_t hwnd, uint32_t message, uint32_t wParam, uint32_t lParam,
                WPARAM& w, LPARAM& l) {
  // The cases below replace only l, so w must already hold its value from this call, even when it
  // returns false. A zero lParam has nothing to check.
  if (b.nativeParameters(hwnd, message, wParam, lParam, w, l) || !lParam) return true;
  bool ok = true;
  const void* p = nullptr;
  switch (message) {
    case WM_SETTEXT:
    case EM_REPLACESEL:
      p = b.text(lParam, ok);
      break;
    case WM_GETTEXT:
      // wParam is the buffer's size, so the whole range the system may fill is checked: with
      // wParam 256, 256 bytes from lParam must be writable.
      p = b.writable(lParam, wParam);
      ok = p != nullptr;
      break;
    // The first 16-bit word of the buffer holds its size, so that word has to be read before the
    // rest can be checked.
    case EM_GETLINE: {
      const void* count = b.readable(lParam, 2);
      ok = count != nullptr;
      if (ok) {
        uint16_t n;
        std::memcpy(&n, count, 2);
        // At least the size word itself must be writable: a count of 0 still checks 2 bytes, a
        // count of 80 checks 80.
        p = b.writable(lParam, std::max<uint32_t>(n, 2));
        ok = p != nullptr;
      }
      break;
    }
    default:
      return true;
  }
  if (ok) l = reinterpret_cast<LPARAM>(p);
  return ok;
}

uint32_t registerClassA(LibraryHost& host, const Args& a) {
  Bridge& b = bridge(host);
  const void* at = b.readable(a[0], kClassSize);
  if (!at) return 0;
  // The fields in order: 0 style, 1 procedure, 2 and 3 extra bytes, 4 instance, 5 icon, 6 cursor,
  // 7 background, 8 menu name, 9 class name. The guest's instance, f[4], is not used; the class
  // belongs to Bridge::instance(), which createWindowExA passes too.
  uint32_t f[10];
  std::memcpy(f, at, sizeof f);
  if (!f[1]) return fail(b, ERROR_INVALID_PARAMETER);
  bool ok;
  const char* name = b.name(f[9], ok);
  if (!ok) return 0;
  // A value below 0x10000 is an atom, not an address, and must not be read as a string: 0xC001 is
  // recorded as "#49153".
  std::string shown = f[9] < 0x10000 ? "#" + std::to_string(f[9]) : std::string(name);
  WNDCLASSA c{};
  c.style = f[0];
  // The system gets the bridge's one procedure for each guest class; the guest's own address,
  // f[1], cannot be called natively and goes to addClass below.
  c.lpfnWndProc = &Bridge::windowProcedure;
  c.cbClsExtra = static_cast<int>(f[2]);
  c.cbWndExtra = static_cast<int>(f[3]);
  c.hInstance = Bridge::instance();
  c.hIcon = static_cast<HICON>(Bridge::object(f[5]));
  c.hCursor = static_cast<HCURSOR>(Bridge::object(f[6]));
  c.hbrBackground = static_cast<HBRUSH>(Bridge::object(f[7]));
  c.lpszClassName = name;
  ATOM atom = RegisterClassA(&c);
  // Stops before addClass, so a class the system refuses, such as a duplicate name, is not
  // recorded.
  if (!atom) return result(b, false, 0);
  // The class's menu is the image's resource: CreateWindowExA loads it.
  b.addClass(shown, f[1], f[8]);
  return atom;
}

// Builds a menu from the guest image's own resource, for loadMenuA and for the class menu of
// createWindowExA. A missing resource gives 0 with the error that findResource reported.
uint32_t loadMenu(Bridge& b, uint32_t name) {
  GuestMemory& memory = b.host().memory();
  uint32_t error = 0;
  std::optional<ResourceData> found = findResource(
      memory, ResourceName::number(kMenuResource), ResourceName::fromGuest(memory, name), error);
  if (!found) return fail(b, error);
  // A copy, so that the padding can follow the template without touching guest memory.
  // LoadMenuIndirectA takes no length, so nothing but the template's contents tells it where to
  // stop.
  std::vector<uint8_t> bytes = memory.bytes(found->address, found->size);
  bytes.resize(bytes.size() + kMenuPadding, 0);
  HMENU menu = LoadMenuIndirectA(bytes.data());
  return result(b, menu != nullptr, Bridge::handle(menu));
}

uint32_t createWindowExA(LibraryHost& host, const Args& a) {
  Bridge& b = bridge(host);
  bool classOk, titleOk;
  const char* className = b.name(a[1], classOk);
  const char* title = b.text(a[2], titleOk);
  if (!classOk || !titleOk) return 0;
  // For a child window this argument is its identifier, not a menu, which is why the class menu is
  // looked up only for windows without WS_CHILD.
  uint32_t menu = a[9];
  bool child = a[3] & WS_CHILD;
  if (!child && !menu && a[1] >= 0x10000) {
    if (uint32_t name = b.classMenu(className)) menu = loadMenu(b, name);
  }
  // The guest's layout at 96 dpi, in the display's pixels.
  auto scaled = [&b](int32_t v) { return v == int32_t(CW_USEDEFAULT) ? v : b.toPixels(v); };
  // CW_USEDEFAULT passes through scaled() unchanged: it is a marker, and scaling it would make it
  // an ordinary, far-off coordinate.
  HWND hwnd = CreateWindowExA(a[0], className, title, a[3], scaled(a.signedAt(4)),
                              scaled(a.signedAt(5)), scaled(a.signedAt(6)), scaled(a.signedAt(7)),
                              Bridge::window(a[8]), Bridge::menu(menu), Bridge::instance(),
                              reinterpret_cast<void*>(static_cast<uintptr_t>(a[11])));
  // The system's controls in the message font at this scale, not the old
  // bitmap font they start with.
  if (hwnd && child && a[1] >= 0x10000) {
    // Window class names ignore case, so "Edit" and "EDIT" must both match. The cast to unsigned
    // char is needed because toupper is undefined for negative values.
    std::string name = className;
    for (char& c : name) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    if (name == "BUTTON" || name == "EDIT" || name == "STATIC") {
      if (HFONT font = b.controlFont())
        SendMessageA(hwnd, WM_SETFONT, reinterpret_cast<WPARAM>(font), FALSE);
    }
  }
  // When creation fails, the font step above is skipped, so no other system call comes between the
  // failure and its report.
  return result(b, hwnd != nullptr, Bridge::handle(hwnd));
}

uint32_t destroyWindow(LibraryHost& host, const Args& a) {
  Bridge& b = bridge(host);
  BOOL done = DestroyWindow(Bridge::window(a[0]));
  return result(b, done, done ? 1 : 0);
}

// The value tells whether the window was visible before, not whether the call worked, so a 0 is
// not reported as a failure.
uint32_t showWindow(LibraryHost&, const Args& a) {
  return ShowWindow(Bridge::window(a[0]), static_cast<int>(a[1])) ? 1 : 0;
}

uint32_t loadCursorA(LibraryHost& host, const Args& a) {
  Bridge& b = bridge(host);
  // Only the system's cursors: the image carries none.
  if (a[0] != 0 || a[1] >= 0x10000) return fail(b, ERROR_RESOURCE_NAME_NOT_FOUND);
  // A null instance selects the system's predefined cursors, and the number is the cursor's
  // identifier.
  HCURSOR cursor = LoadCursorA(nullptr, MAKEINTRESOURCEA(a[1]));
  return result(b, cursor != nullptr, Bridge::handle(cursor));
}

uint32_t defWindowProcA(LibraryHost& host, const Args& a) {
  Bridge& b = bridge(host);
  WPARAM w;
  LPARAM l;
  if (!parameters(b, a[0], a[1], a[2], a[3], w, l)) return 0;
  return static_cast<uint32_t>(DefWindowProcA(Bridge::window(a[0]), a[1], w, l));
}

uint32_t getMessageA(LibraryHost& host, const Args& a) {
  Bridge& b = bridge(host);
  // Checked before a message is taken: GetMessageA removes it from the queue, and it would be lost
  // if there were then nowhere to put it.
  if (!b.writable(a[0], kMsgSize)) return 0xFFFFFFFF;
  MSG m{};
  BOOL got = GetMessageA(&m, Bridge::window(a[1]), a[2], a[3]);
  if (got == -1) return result(b, false, 0xFFFFFFFF);
  // WM_QUIT is handed on as well, though GetMessageA returns 0 for it, so the guest can read the
  // exit code in its wParam.
  b.keep(m, a[0]);
  return got ? 1 : 0;
}

uint32_t translateMessage(LibraryHost& host, const Args& a) {
  MSG m;
  // When message() refuses the guest's record, the && stops there and the unset m is not used. The
  // other handlers that take a MSG keep the same rule.
  return bridge(host).message(a[0], m) && TranslateMessage(&m) ? 1 : 0;
}

uint32_t dispatchMessageA(LibraryHost& host, const Args& a) {
  MSG m;
  if (!bridge(host).message(a[0], m)) return 0;
  return static_cast<uint32_t>(DispatchMessageA(&m));
}

uint32_t isDialogMessageA(LibraryHost& host, const Args& a) {
  MSG m;
  return bridge(host).message(a[1], m) && IsDialogMessageA(Bridge::window(a[0]), &m) ? 1 : 0;
}

// ACCEL has the same six bytes on every system.
uint32_t createAcceleratorTableA(LibraryHost& host, const Args& a) {
  Bridge& b = bridge(host);
  int n = static_cast<int>(a[1]);
  // A count of 0x80000000 or more turns negative in the cast and is refused here. The upper bound
  // keeps the size below small: 6 * 0x4000 = 98304 bytes, far from overflowing.
  if (n <= 0 || n > 0x4000) return fail(b, ERROR_INVALID_PARAMETER);
  const void* entries = b.readable(a[0], 6 * static_cast<uint32_t>(n));
  if (!entries) return 0;
  HACCEL h = CreateAcceleratorTableA(static_cast<LPACCEL>(const_cast<void*>(entries)), n);
  return result(b, h != nullptr, Bridge::handle(h));
}

uint32_t destroyAcceleratorTable(LibraryHost& host, const Args& a) {
  BOOL done = DestroyAcceleratorTable(static_cast<HACCEL>(Bridge::object(a[0])));
  return result(bridge(host), done, done ? 1 : 0);
}

uint32_t translateAcceleratorA(LibraryHost& host, const Args& a) {
  MSG m;
  if (!bridge(host).message(a[2], m)) return 0;
  return TranslateAcceleratorA(Bridge::window(a[0]), static_cast<HACCEL>(Bridge::object(a[1])), &m)
             ? 1
             : 0;
}

// Only queues the end: the loop sees it when a later getMessageA returns 0, with this exit code in
// the message.
uint32_t postQuitMessage(LibraryHost&, const Args& a) {
  PostQuitMessage(static_cast<int>(a[0]));
  return 0;
}

// Both values are only widened here; no pointer is checked or translated as in sendMessageA.
uint32_t postMessageA(LibraryHost& host, const Args& a) {
  Bridge& b = bridge(host);
  BOOL done = PostMessageA(Bridge::window(a[0]), a[1], static_cast<WPARAM>(Bridge::widen(a[2])),
                           Bridge::widen(a[3]));
  return result(b, done, done ? 1 : 0);
}

// WM_COPYDATA's record, the guest's 12 bytes (dwData, cbData, lpData) as
// the system's; the data stays where the guest has it. false, with
// ERROR_NOACCESS, when the record or the data is not the guest's to give.
bool copyRecord(Bridge& b, uint32_t address, COPYDATASTRUCT& native) {
  const void* at = b.readable(address, 12);
  if (!at) return false;
  uint32_t c[3];
  std::memcpy(c, at, sizeof c);
  native.dwData = c[0];
  native.cbData = c[1];
  native.lpData = nullptr;
  // With a size of 0 the guest's data address is neither checked nor passed on, so a record
  // without data is accepted whatever address it holds.
  if (c[1]) {
    const void* data = b.readable(c[2], c[1]);
    if (!data) return false;
    native.lpData = const_cast<void*>(data);
  }
  return true;
}

uint32_t sendMessageA(LibraryHost& host, const Args& a) {
  Bridge& b = bridge(host);
  WPARAM w;
  LPARAM l;
  COPYDATASTRUCT copy;
  // WM_COPYDATA comes first because parameters() would pass its record on in the guest's layout. A
  // message in flight falls through to parameters(), which asks nativeParameters again and returns
  // at once.
  if (a[1] == WM_COPYDATA && a[3] && !b.nativeParameters(a[0], a[1], a[2], a[3], w, l)) {
    if (!copyRecord(b, a[3], copy)) return 0;
    // A pointer to a local is enough: SendMessageA returns only after the receiver has handled the
    // message.
    l = reinterpret_cast<LPARAM>(&copy);
  } else if (!parameters(b, a[0], a[1], a[2], a[3], w, l)) {
    return 0;
  }
  return static_cast<uint32_t>(SendMessageA(Bridge::window(a[0]), a[1], w, l));
}

uint32_t setWindowTextA(LibraryHost& host, const Args& a) {
  Bridge& b = bridge(host);
  bool ok;
  const char* text = b.text(a[1], ok);
  if (!ok) return 0;
  BOOL done = SetWindowTextA(Bridge::window(a[0]), text);
  return result(b, done, done ? 1 : 0);
}

uint32_t getWindowTextA(LibraryHost& host, const Args& a) {
  Bridge& b = bridge(host);
  uint32_t max = a[2];
  if (max == 0) return 0;
  auto* buffer = static_cast<char*>(b.writable(a[1], max));
  if (!buffer) return 0;
  // A length of 0 means either an empty text or a failure, and a successful call need not clear
  // the system's last error. Clearing it first lets the two be told apart.
  SetLastError(ERROR_SUCCESS);
  // A size above 0x7FFFFFFF would turn negative as an int, so it is cut to the largest positive
  // one.
  int n = GetWindowTextA(Bridge::window(a[0]), buffer, static_cast<int>(std::min(max, 0x7FFFFFFFu)));
  if (n == 0) b.failed();
  return static_cast<uint32_t>(n);
}

// The fields that are pointers or handles on Windows: the guest's window
// procedure, its image base for the instance, the parent's handle, the user
// data cut to 32 bits.
uint32_t getWindowLongA(LibraryHost& host, const Args& a) {
  Bridge& b = bridge(host);
  HWND hwnd = Bridge::window(a[0]);
  if (!IsWindow(hwnd)) return fail(b, ERROR_INVALID_WINDOW_HANDLE);
  // The guest passes negative indices as 32-bit values, 0xFFFFFFFC for -4, and signedAt restores
  // the sign. The GWLP_ names have the same numbers as the guest's GWL_ ones.
  switch (a.signedAt(1)) {
    case GWLP_WNDPROC:
      return b.procedure(hwnd);
    case GWLP_HINSTANCE:
      return layout::kImageBase;
    case GWLP_HWNDPARENT:
    case GWLP_ID:
    case GWLP_USERDATA: {
      SetLastError(ERROR_SUCCESS);
      // On 64-bit Windows these fields are pointer-sized and have to be read with the LongPtr
      // call.
      LONG_PTR v = GetWindowLongPtrA(hwnd, a.signedAt(1));
      if (v == 0) b.failed();
      return static_cast<uint32_t>(v);
    }
    // Styles and the window's extra bytes, which are 32-bit on each Windows.
    default: {
      SetLastError(ERROR_SUCCESS);
      LONG v = GetWindowLongA(hwnd, a.signedAt(1));
      if (v == 0) b.failed();
      return static_cast<uint32_t>(v);
    }
  }
}

uint32_t setWindowLongA(LibraryHost& host, const Args& a) {
  Bridge& b = bridge(host);
  HWND hwnd = Bridge::window(a[0]);
  if (!IsWindow(hwnd)) return fail(b, ERROR_INVALID_WINDOW_HANDLE);
  // The guest's own error is cleared too: the call returns the previous value, and when that is 0
  // only the last error tells success from failure.
  b.host().kernel32().setLastError(ERROR_SUCCESS);
  switch (a.signedAt(1)) {
    case GWLP_WNDPROC: {
      // A new procedure for one of the guest's own windows; the system's
      // controls keep theirs.
      uint32_t old = b.procedure(hwnd);
      // A procedure of 0 marks a window that is not of a guest class.
      if (!old) return fail(b, ERROR_ACCESS_DENIED);
      // Only the bridge's record is changed here. The native procedure stays as it is, since the
      // system could not call a guest address.
      b.setProcedure(hwnd, a[2]);
      return old;
    }
    case GWLP_HINSTANCE:
      return fail(b, ERROR_ACCESS_DENIED);
    case GWLP_HWNDPARENT:
    case GWLP_ID:
    case GWLP_USERDATA: {
      SetLastError(ERROR_SUCCESS);
      LONG_PTR v = SetWindowLongPtrA(hwnd, a.signedAt(1), Bridge::widen(a[2]));
      if (v == 0) b.failed();
      return static_cast<uint32_t>(v);
    }
    default: {
      SetLastError(ERROR_SUCCESS);
      LONG v = SetWindowLongA(hwnd, a.signedAt(1), static_cast<LONG>(a[2]));
      if (v == 0) b.failed();
      return static_cast<uint32_t>(v);
    }
  }
}

uint32_t enableWindow(LibraryHost&, const Args& a) {
  return EnableWindow(Bridge::window(a[0]), a[1] != 0) ? 1 : 0;
}

// The instance in a[0] is ignored: the menu is looked up in the guest's image whichever module is
// named.
uint32_t loadMenuA(LibraryHost& host, const Args& a) { return loadMenu(bridge(host), a[1]); }

// A missing item gives -1, which reaches the guest as 0xFFFFFFFF.
uint32_t enableMenuItem(LibraryHost&, const Args& a) {
  return static_cast<uint32_t>(EnableMenuItem(Bridge::menu(a[0]), a[1], a[2]));
}

uint32_t findWindowA(LibraryHost& host, const Args& a) {
  Bridge& b = bridge(host);
  bool classOk, titleOk;
  const char* className = b.name(a[0], classOk);
  const char* title = b.text(a[1], titleOk);
  if (!classOk || !titleOk) return 0;
  return Bridge::handle(FindWindowA(className, title));
}

uint32_t setForegroundWindow(LibraryHost&, const Args& a) {
  return SetForegroundWindow(Bridge::window(a[0])) ? 1 : 0;
}

uint32_t getFocus(LibraryHost&, const Args&) { return Bridge::handle(GetFocus()); }

uint32_t setFocus(LibraryHost& host, const Args& a) {
  Bridge& b = bridge(host);
  // A null result also means that no window had the focus, so the last error is cleared first, as
  // in getWindowTextA.
  SetLastError(ERROR_SUCCESS);
  HWND previous = SetFocus(Bridge::window(a[0]));
  if (!previous) b.failed();
  return Bridge::handle(previous);
}

uint32_t getKeyState(LibraryHost&, const Args& a) {
  // The system's answer has 16 bits and its top bit means the key is down. Extending the sign
  // keeps a guest's test for a negative value working: 0x8000 becomes 0xFFFF8000.
  return static_cast<uint32_t>(static_cast<int32_t>(GetKeyState(static_cast<int>(a[0]))));
}

uint32_t messageBoxA(LibraryHost& host, const Args& a) {
  Bridge& b = bridge(host);
  bool textOk, captionOk;
  const char* text = b.text(a[1], textOk);
  const char* caption = b.text(a[2], captionOk);
  if (!textOk || !captionOk) return 0;
  int answer = MessageBoxA(Bridge::window(a[0]), text, caption, a[3]);
  // Button identifiers start at 1, so 0 can only mean that the box was not shown.
  return result(b, answer != 0, static_cast<uint32_t>(answer));
}

// Turns one entry of the export list into a table row: X("GetFocus", 0, getFocus) gives
// {"GetFocus", 0, settled<getFocus>}. An export added to the list needs a handler of that name
// above.
#define TARN_EXPORT(name, argc, handler) {name, argc, settled<handler>},
constexpr Export kExports[] = {TARN_USER32_EXPORTS(TARN_EXPORT)};
#undef TARN_EXPORT

void start(LibraryHost& host) { Bridge::of(host); }

constexpr Library kLibrary{"USER32", kExports, start};

}  // namespace

const Library& user32Library() { return kLibrary; }

}  // namespace tarn
