// The window system on Windows: the system's own USER32, GDI32 and COMDLG32
// behind the guest's 32-bit calls. What the three libraries share lives here:
//
// - guest addresses pass as host pointers into guest memory, each range
//   checked first (a system library must never fault on a guest's pointer);
// - handles keep their 32-bit values (the system's window, menu and GDI
//   handles are 32-bit values sign-extended; the guest's instance, its own
//   image base, stands for the process's module);
// - one native window procedure calls each guest window's procedure through
//   the machine's callback path. The guest sees each 64-bit parameter cut to
//   32 bits (a pointer into guest memory as its guest address); the values
//   of the messages in flight are kept, so that a parameter the guest passes
//   on to DefWindowProcA unchanged (WM_CREATE's record, WM_GETMINMAXINFO's)
//   reaches the system intact;
// - an exception out of guest code (the end of the process, a fault) is held
//   while the system's frames are on the stack and thrown again when the
//   system call that led to it has returned;
// - the guest lays its windows out at 96 dots per inch, the programs are
//   DPI-aware per monitor: positions and sizes it gives are scaled to the
//   display's pixels, those that messages carry to it are scaled back, its
//   controls get the system's message font for the display, and a window
//   moved to a monitor of another scale is laid out anew
//   (window_system/scale_windows.cpp).
//
// Only files that call the system's window libraries include this header.
#pragma once

#include <windows.h>

#include <cstdint>
#include <exception>
#include <string>
#include <unordered_map>
#include <vector>

#include "win32/library.h"

namespace tarn {

class Bridge final : public HostState {
 public:
  // The process's bridge, made on first use.
  static Bridge& of(LibraryHost& host);
  explicit Bridge(LibraryHost& host);
  ~Bridge() override;
  Bridge(const Bridge&) = delete;
  Bridge& operator=(const Bridge&) = delete;

  LibraryHost& host() { return host_; }

  // ---- guest memory ----
  // The host pointer of [address, address + n) when all of it may be read
  // (or written); nullptr, with ERROR_NOACCESS as the last error, when not.
  const void* readable(uint32_t address, uint32_t n);
  void* writable(uint32_t address, uint32_t n);
  // A NUL-terminated guest text (nullptr for address 0); nullptr, with
  // ERROR_NOACCESS, when it does not end inside readable memory.
  const char* text(uint32_t address, bool& ok);
  // A name argument: MAKEINTRESOURCE / MAKEINTATOM below 0x10000, else a text.
  const char* name(uint32_t argument, bool& ok);
  // What the guest sees of a native value: a pointer into guest memory as
  // its guest address, anything else cut to 32 bits.
  uint32_t toGuest(uint64_t value) const;

  // ---- handles ----
  static HWND window(uint32_t h) { return reinterpret_cast<HWND>(widen(h)); }
  static HMENU menu(uint32_t h) { return reinterpret_cast<HMENU>(widen(h)); }
  static HDC context(uint32_t h) { return reinterpret_cast<HDC>(widen(h)); }
  static HANDLE object(uint32_t h) { return reinterpret_cast<HANDLE>(widen(h)); }
  static uint32_t handle(const void* h) {
    return static_cast<uint32_t>(reinterpret_cast<uintptr_t>(h));
  }
  static intptr_t widen(uint32_t v) { return static_cast<int32_t>(v); }
  static HINSTANCE instance() { return GetModuleHandleA(nullptr); }

  // ---- window procedures ----
  // The native procedure every class of the guest's is registered with.
  static LRESULT CALLBACK windowProcedure(HWND hwnd, UINT message, WPARAM wParam,
                                          LPARAM lParam);
  void addClass(const std::string& name, uint32_t procedure, uint32_t menuName);
  // The menu name a class of the guest's was registered with; 0 for none.
  uint32_t classMenu(const std::string& name) const;
  // The guest procedure of one of the guest's windows; 0 for the system's.
  uint32_t procedure(HWND hwnd);
  void setProcedure(HWND hwnd, uint32_t procedure) { procedures_[hwnd] = procedure; }

  // The native wParam and lParam for the guest's values: the ones of the
  // innermost message in flight to hwnd that the guest was given as these,
  // else (false) the guest's values widened.
  bool nativeParameters(uint32_t hwnd, uint32_t message, uint32_t wParam, uint32_t lParam,
                        WPARAM& w, LPARAM& l) const;

  // ---- messages retrieved ----
  // GetMessageA's record: the guest's 28 bytes for the native 48.
  void keep(const MSG& native, uint32_t guestRecord);
  // The native record for the guest's one at address: the one retrieved last
  // when the guest's still holds what it was given, else built from it.
  // false, with ERROR_NOACCESS, when the record cannot be read.
  bool message(uint32_t address, MSG& native);

  // ---- the display's scale (scale_windows.cpp) ----
  // Takes the display's scale, at the start.
  void startScale();
  // A length of the guest's (at 96 dpi) in the display's pixels, and back.
  int toPixels(int logical) const { return MulDiv(logical, dpi_, 96); }
  int fromPixels(int pixels) const { return MulDiv(pixels, 96, dpi_); }
  // The font of the system's controls at the display's scale.
  HFONT controlFont();
  // WM_DPICHANGED of a top-level window: it takes the suggested place, its
  // children their places and fonts at the new scale.
  void rescale(HWND top, UINT dpi, const RECT& suggested);
  // What the guest sees of a message's lParam that carries a point or a
  // size in pixels (mouse messages, WM_SIZE, WM_MOVE): the same at 96 dpi.
  uint32_t guestCoordinates(UINT message, LPARAM lParam) const;

  // ---- results ----
  // Records the system's last error as the guest's.
  void failed();
  // Throws an exception held while the system's frames were on the stack.
  void settle();
  // COMMDLG's last error, when one of the checks here refused the call
  // before the system saw it.
  uint32_t& dialogError() { return dialogError_; }
  bool& ownDialogError() { return ownDialogError_; }

 private:
  struct InFlight {
    HWND hwnd;
    UINT message;
    WPARAM wParam;
    LPARAM lParam;
    uint32_t guestW;
    uint32_t guestL;
  };
  LRESULT call(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam, uint32_t procedure);

  LibraryHost& host_;
  std::unordered_map<std::string, uint32_t> classes_;      // upper-case name -> procedure
  std::unordered_map<std::string, uint32_t> classMenus_;   // upper-case name -> menu name
  std::unordered_map<HWND, uint32_t> procedures_;          // the guest's windows
  std::vector<InFlight> inFlight_;
  MSG retrieved_{};
  uint32_t retrievedGuest_[7] = {};
  bool haveRetrieved_ = false;
  std::exception_ptr held_;
  uint32_t dialogError_ = 0;
  bool ownDialogError_ = false;
  UINT dpi_ = 96;
  HFONT font_ = nullptr;  // controlFont(), made for dpi_
};

// Wraps an export's handler: an exception that guest code raised inside the
// system call is thrown once the handler has returned.
template <Handler H>
uint32_t settled(LibraryHost& host, const Args& args) {
  uint32_t result = H(host, args);
  Bridge::of(host).settle();
  return result;
}

}  // namespace tarn
