// DefWindowProcA: what a guest window does with a message its procedure
// leaves to the system, and the copy of a text that WM_GETTEXT makes.
#include "window_system/system.h"

#include <QWidget>

#include "win32/constants.h"
#include "win32/errors.h"
#include "window_system/text.h"
#include "window_system/widgets.h"

namespace tarn {

using namespace win32;

// Copies at most max - 1 characters and a closing zero, and returns the count without the zero:
// "Hello" with max 4 writes "Hel" and returns 3.
uint32_t WindowSystem::copyText(const std::string& text, uint32_t buffer, uint32_t max) {
  // Must come first: with max 0, max - 1 would wrap round and no longer limit the copy.
  if (max == 0) return 0;
  uint32_t n = static_cast<uint32_t>(std::min<size_t>(text.size(), max - 1));
  // The check covers the closing zero too, so a buffer that is too short is left untouched.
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
      return 1;
    case WM_CLOSE:
      destroyWindow(hwnd);
      return 0;
    case WM_SYSCOMMAND:
      // The low four bits of wParam are not part of the command: 0xF032 still maximizes.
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
      // Bit 29 of lParam is set while Alt is held.
      if (wParam == vk::F4 && (lParam & (1u << 29))) {
        uint32_t top = hwnd;
        while (window(top) && window(top)->parent) top = window(top)->parent;
        // Posted, not sent, so the close starts from the message queue and not inside this key's
        // handling.
        post(top, WM_SYSCOMMAND, SC_CLOSE, 0);
      }
      return 0;
    case WM_CTLCOLORSTATIC:
    case WM_CTLCOLOREDIT: {
      uint32_t face = message == WM_CTLCOLOREDIT ? COLOR_WINDOW : COLOR_BTNFACE;
      if (DeviceContext* dc = gdi_.context(wParam)) {
        dc->text = systemColour(COLOR_WINDOWTEXT);
        dc->background = systemColour(face);
      }
      return gdi_.systemBrush(face);
    }
    case WM_SETTEXT:
      if (w->kind != WindowKind::guest) return controlProcedure(hwnd, message, wParam, lParam);
      // A null lParam clears the text.
      w->text = lParam ? host_.memory().cString(lParam, kMaxText) : std::string();
      withQt([&] {
        if (w->frame) w->frame->setWindowTitle(fromAnsi(w->text));
      });
      if (!w->parent) openChannel(*w);
      return 1;
    case WM_GETTEXT:
      // lParam is the buffer and wParam its size, zero included.
      return copyText(textOf(*w), lParam, wParam);
    case WM_GETTEXTLENGTH:
      return static_cast<uint32_t>(textOf(*w).size());
    case WM_CONTEXTMENU:
      // Each parent whose procedure leaves the message here passes it on, up to the top-level
      // window; wParam stays the same.
      if (w->parent) return send(w->parent, message, wParam, lParam);
      return 0;
    default:
      return 0;
  }
}

}  // namespace tarn
