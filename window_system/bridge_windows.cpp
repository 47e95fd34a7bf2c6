/*
 * Carries messages and values between 32-bit guest code and the system's window libraries. A
 * message enters at windowProcedure, which finds the bridge through a thread-local pointer and
 * looks up the guest's procedure; call then rewrites the parameters, notes the message as in
 * flight and runs the guest. nativeParameters and message go the other way and recover the native
 * values where they are still known. An exception from guest code waits in held_ until settle
 * throws it again, and meanwhile messages get the system's default handling.
 */
#include "window_system/bridge.h"

#include <algorithm>
#include <cctype>
#include <cstring>
#include <optional>
#include <utility>

#include "kernel32/kernel32.h"
#include "vm/guest_scratch.h"
#include "vm/image_layout.h"
#include "vm/machine.h"

namespace tarn {

namespace {

// The system calls the window procedure with no context of ours: the
// bridge of the thread that runs the machine is the one place that needs it.
thread_local Bridge* running = nullptr;

// The NUL counts too, so the longest text accepted has 65535 characters.
constexpr uint32_t kMaxText = 0x10000;
constexpr uint64_t kGuestSpan = uint64_t{1} << 32;
constexpr uint32_t kCreateRecord = 48;  // CREATESTRUCTA as the guest has it
constexpr uint32_t kCopyRecord = 12;    // COPYDATASTRUCT as the guest has it
constexpr uint32_t kMostCopied = 0x10000;  // WM_COPYDATA's bytes given to the guest

// Window class names ignore case, so the class maps use upper-case keys. The cast to unsigned char
// is needed because toupper is undefined for negative values.
std::string upper(std::string s) {
  for (char& c : s) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return s;
}

}  // namespace

Bridge& Bridge::of(LibraryHost& host) {
  std::unique_ptr<HostState>& state = host.windowState();
  if (!state) state = std::make_unique<Bridge>(host);
  // The cast relies on windowState holding nothing but a Bridge.
  return static_cast<Bridge&>(*state);
}

// Must run on the thread that runs the machine: running is thread-local, and windowProcedure on
// another thread would not find this bridge.
Bridge::Bridge(LibraryHost& host) : host_(host) {
  running = this;
  startScale();
}

Bridge::~Bridge() {
  if (running == this) running = nullptr;
  if (font_) DeleteObject(font_);
}

const void* Bridge::readable(uint32_t address, uint32_t n) {
  // A length of 0 is checked as 1, so a bad address is refused even for an empty range.
  if (!host_.memory().readable(address, std::max(n, 1u))) {
    host_.kernel32().setLastError(ERROR_NOACCESS);
    return nullptr;
  }
  return host_.memory().base() + address;
}

void* Bridge::writable(uint32_t address, uint32_t n) {
  if (!host_.memory().writable(address, std::max(n, 1u))) {
    host_.kernel32().setLastError(ERROR_NOACCESS);
    return nullptr;
  }
  // The system may write there from its kernel, where a watched page fails
  // the call instead of faulting.
  host_.memory().beforeSystemWrite(address, std::max(n, 1u));
  return host_.memory().base() + address;
}

const char* Bridge::text(uint32_t address, bool& ok) {
  // nullptr is returned both for address 0 and for a failure; only ok tells them apart.
  ok = true;
  if (!address) return nullptr;
  const uint8_t* at = host_.memory().base() + address;
  uint32_t room = std::min(host_.memory().readableBytes(address), kMaxText);
  if (std::memchr(at, 0, room)) return reinterpret_cast<const char*>(at);
  ok = false;
  host_.kernel32().setLastError(ERROR_NOACCESS);
  return nullptr;
}

const char* Bridge::name(uint32_t argument, bool& ok) {
  ok = true;
  if (argument < 0x10000) return MAKEINTRESOURCEA(argument);
  return text(argument, ok);
}

uint32_t Bridge::toGuest(uint64_t value) const {
  auto base = reinterpret_cast<uint64_t>(host_.memory().base());
  // With memory at 0x200000000, 0x200001234 becomes 0x1234, while a value outside the 4 GiB span
  // just loses its upper half.
  if (value >= base && value - base < kGuestSpan) return static_cast<uint32_t>(value - base);
  return static_cast<uint32_t>(value);
}

void Bridge::addClass(const std::string& name, uint32_t procedure, uint32_t menuName) {
  classes_[upper(name)] = procedure;
  classMenus_[upper(name)] = menuName;
}

uint32_t Bridge::classMenu(const std::string& name) const {
  auto found = classMenus_.find(upper(name));
  return found == classMenus_.end() ? 0 : found->second;
}

uint32_t Bridge::procedure(HWND hwnd) {
  // An entry for the window itself comes first, so a procedure set with setProcedure overrides the
  // one of its class.
  if (auto found = procedures_.find(hwnd); found != procedures_.end()) return found->second;
  char name[257];
  int n = GetClassNameA(hwnd, name, sizeof name);
  if (n <= 0) return 0;
  auto found = classes_.find(upper(std::string(name, static_cast<size_t>(n))));
  if (found == classes_.end()) return 0;
  // Kept per window: registering the class name again later does not change this window's
  // procedure.
  procedures_[hwnd] = found->second;
  return found->second;
}

LRESULT CALLBACK Bridge::windowProcedure(HWND hwnd, UINT message, WPARAM wParam,
                                         LPARAM lParam) {
  Bridge* b = running;
  // While an exception is held, no more guest code may run, so the procedure counts as absent.
  uint32_t procedure = b && !b->held_ ? b->procedure(hwnd) : 0;
  // A new scale is the bridge's to lay out; the guest knows only 96 dpi.
  if (message == WM_DPICHANGED && b && procedure && !GetParent(hwnd)) {
    b->rescale(hwnd, LOWORD(wParam), *reinterpret_cast<const RECT*>(lParam));
    return 0;
  }
  LRESULT result = procedure ? b->call(hwnd, message, wParam, lParam, procedure)
                             : DefWindowProcA(hwnd, message, wParam, lParam);
  // This is a window's last message. The system may reuse the handle, and a stale entry would give
  // the new window the old procedure.
  if (message == WM_NCDESTROY && b) b->procedures_.erase(hwnd);
  return result;
}

LRESULT Bridge::call(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam,
                     uint32_t procedure) {
  Machine& machine = host_.machine();
  InFlight m{hwnd, message, wParam, lParam, toGuest(wParam), guestCoordinates(message, lParam)};
  // The creation record is given to the guest in its own layout.
  std::optional<GuestScratch> record;
  if ((message == WM_NCCREATE || message == WM_CREATE) && lParam) {
    const auto* c = reinterpret_cast<const CREATESTRUCTA*>(lParam);
    record.emplace(machine, kCreateRecord);
    // The cells follow CREATESTRUCTA's field order, with height before width and y before x.
    const uint32_t cells[12] = {
        toGuest(reinterpret_cast<uint64_t>(c->lpCreateParams)),
        layout::kImageBase,
        handle(c->hMenu),
        handle(c->hwndParent),
        static_cast<uint32_t>(c->cy),
        static_cast<uint32_t>(c->cx),
        static_cast<uint32_t>(c->y),
        static_cast<uint32_t>(c->x),
        static_cast<uint32_t>(c->style),
        toGuest(reinterpret_cast<uint64_t>(c->lpszName)),
        toGuest(reinterpret_cast<uint64_t>(c->lpszClass)),
        static_cast<uint32_t>(c->dwExStyle),
    };
    host_.memory().write(record->address(), cells, sizeof cells);
    m.guestL = record->address();
  }
  // The data of another process's WM_COPYDATA is given to the guest in its
  // own memory, after its record (dwData, cbData, lpData); more than the
  // guest stack's room for it comes as no data.
  if (message == WM_COPYDATA && lParam) {
    const auto* c = reinterpret_cast<const COPYDATASTRUCT*>(lParam);
    // Exactly 0x10000 bytes are still copied; with one more, size is 0 and the guest gets lpData 0
    // beside the sender's cbData.
    uint32_t size = c->cbData <= kMostCopied && c->lpData ? c->cbData : 0;
    record.emplace(machine, kCopyRecord + size);
    const uint32_t bytes = record->address() + kCopyRecord;
    const uint32_t cells[3] = {static_cast<uint32_t>(c->dwData), static_cast<uint32_t>(c->cbData),
                               size || !c->cbData ? bytes : 0};
    host_.memory().write(record->address(), cells, sizeof cells);
    if (size) host_.memory().write(bytes, c->lpData, size);
    m.guestL = record->address();
  }
  // Pushed only now, because nativeParameters compares guestL with the record's guest address set
  // above.
  inFlight_.push_back(m);
  LRESULT result;
  try {
    result = widen(machine.callGuest(procedure, handle(hwnd), message, m.guestW, m.guestL));
  } catch (...) {
    // The exception must not unwind through the system's frames, so it is stored and the system
    // gets a default answer. Both paths then reach the pop below.
    held_ = std::current_exception();
    result = DefWindowProcA(hwnd, message, wParam, lParam);
  }
  inFlight_.pop_back();
  return result;
}

bool Bridge::nativeParameters(uint32_t hwnd, uint32_t message, uint32_t wParam,
                              uint32_t lParam, WPARAM& w, LPARAM& l) const {
  // The search starts at the innermost message, since the same one may be in flight more than once
  // when calls nest.
  for (auto m = inFlight_.rbegin(); m != inFlight_.rend(); ++m) {
    if (m->hwnd == window(hwnd) && m->message == message && m->guestW == wParam &&
        m->guestL == lParam) {
      w = m->wParam;
      l = m->lParam;
      return true;
    }
  }
  w = static_cast<WPARAM>(widen(wParam));
  l = widen(lParam);
  return false;
}

void Bridge::keep(const MSG& native, uint32_t guestRecord) {
  retrieved_ = native;
  const uint32_t cells[7] = {handle(native.hwnd),
                             native.message,
                             toGuest(native.wParam),
                             toGuest(static_cast<uint64_t>(native.lParam)),
                             native.time,
                             static_cast<uint32_t>(native.pt.x),
                             static_cast<uint32_t>(native.pt.y)};
  std::copy(std::begin(cells), std::end(cells), retrievedGuest_);
  haveRetrieved_ = true;
  host_.memory().write(guestRecord, cells, sizeof cells);
}

bool Bridge::message(uint32_t address, MSG& native) {
  if (!readable(address, sizeof retrievedGuest_)) return false;
  uint32_t c[7];
  host_.memory().read(address, c, sizeof c);
  // All seven cells must be unchanged; if the guest altered even one, the record is rebuilt from
  // its 32-bit values.
  if (haveRetrieved_ && std::equal(std::begin(c), std::end(c), retrievedGuest_)) {
    native = retrieved_;
    return true;
  }
  native = MSG{};
  native.hwnd = window(c[0]);
  native.message = c[1];
  native.wParam = static_cast<WPARAM>(widen(c[2]));
  native.lParam = widen(c[3]);
  native.time = c[4];
  native.pt.x = static_cast<LONG>(c[5]);
  native.pt.y = static_cast<LONG>(c[6]);
  return true;
}

// Call this right after the failing system call, before another one replaces the error.
void Bridge::failed() { host_.kernel32().setLastError(GetLastError()); }

void Bridge::settle() {
  // held_ is cleared before the throw, so guest procedures run again and the next settle does not
  // repeat it.
  if (held_) std::rethrow_exception(std::exchange(held_, nullptr));
}

}  // namespace tarn
