// The guest's layout at the display's scale: the guest places its windows
// in pixels of 96 dpi, the way Windows draws at 100 per cent; the programs
// are DPI-aware per monitor (their manifest), so the bridge scales.
#include <windows.h>

#include "window_system/bridge.h"

namespace tarn {

namespace {

// The system's dots per inch: GetDpiForSystem where the system has it
// (Windows 10), else the screen's LOGPIXELSX.
UINT systemDpi() {
  using GetDpi = UINT(WINAPI*)();
  HMODULE user = GetModuleHandleA("user32.dll");
  if (auto get = reinterpret_cast<GetDpi>(
          reinterpret_cast<void*>(user ? GetProcAddress(user, "GetDpiForSystem") : nullptr))) {
    if (UINT dpi = get()) return dpi;
  }
  HDC screen = GetDC(nullptr);
  int dpi = screen ? GetDeviceCaps(screen, LOGPIXELSX) : 96;
  if (screen) ReleaseDC(nullptr, screen);
  return dpi > 0 ? static_cast<UINT>(dpi) : 96;
}

bool carriesPoint(UINT message) {
  return (message >= WM_MOUSEFIRST && message <= WM_MOUSELAST && message != WM_MOUSEWHEEL) ||
         message == WM_SIZE || message == WM_MOVE;
}

}  // namespace

void Bridge::startScale() { dpi_ = systemDpi(); }

HFONT Bridge::controlFont() {
  if (font_) return font_;
  NONCLIENTMETRICSA metrics{};
  metrics.cbSize = sizeof metrics;
  if (!SystemParametersInfoA(SPI_GETNONCLIENTMETRICS, sizeof metrics, &metrics, 0)) return nullptr;
  LOGFONTA font = metrics.lfMessageFont;
  // The metrics are the system's, at its own scale: the height at ours.
  font.lfHeight = MulDiv(font.lfHeight, static_cast<int>(dpi_), static_cast<int>(systemDpi()));
  font_ = CreateFontIndirectA(&font);
  return font_;
}

void Bridge::rescale(HWND top, UINT dpi, const RECT& suggested) {
  if (dpi == 0 || dpi == dpi_) return;
  const UINT old = dpi_;
  dpi_ = dpi;
  HFONT previous = font_;
  font_ = nullptr;
  HFONT font = controlFont();
  SetWindowPos(top, nullptr, suggested.left, suggested.top, suggested.right - suggested.left,
               suggested.bottom - suggested.top, SWP_NOZORDER | SWP_NOACTIVATE);
  for (HWND child = GetWindow(top, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT)) {
    RECT r;
    GetWindowRect(child, &r);
    MapWindowPoints(HWND_DESKTOP, top, reinterpret_cast<POINT*>(&r), 2);
    int x = MulDiv(r.left, dpi, old), y = MulDiv(r.top, dpi, old);
    int w = MulDiv(r.right - r.left, dpi, old), h = MulDiv(r.bottom - r.top, dpi, old);
    MoveWindow(child, x, y, w, h, FALSE);
    if (font) SendMessageA(child, WM_SETFONT, reinterpret_cast<WPARAM>(font), FALSE);
  }
  InvalidateRect(top, nullptr, TRUE);
  if (previous) DeleteObject(previous);
}

uint32_t Bridge::guestCoordinates(UINT message, LPARAM lParam) const {
  if (!carriesPoint(message) || dpi_ == 96) return toGuest(static_cast<uint64_t>(lParam));
  auto x = static_cast<short>(LOWORD(lParam)), y = static_cast<short>(HIWORD(lParam));
  return MAKELONG(static_cast<short>(fromPixels(x)), static_cast<short>(fromPixels(y)));
}

}  // namespace tarn
