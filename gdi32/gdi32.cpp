/*
 * Serves stock objects and keeps the text colour, background colour and background mode of the
 * guest's device contexts. Each setter finds the context by its handle in the Gdi of WindowSystem,
 * stores the new value and returns the one it replaces, so that the guest can restore it.
 */
#include "gdi32/gdi32.h"

#include "win32/errors.h"
#include "win32/constants.h"
#include "window_system/system.h"

namespace tarn {

using namespace win32;

namespace {

// Its top byte is set, which colourRef never does, so no real colour looks like this failure.
constexpr uint32_t CLR_INVALID = 0xFFFFFFFF;

Gdi& gdi(LibraryHost& m) { return WindowSystem::of(m).gdi(); }

// Red is the lowest byte: red 255, green 128, blue 0 gives 0x000080FF.
uint32_t colourRef(const QColor& c) {
  return static_cast<uint32_t>(c.red()) | (static_cast<uint32_t>(c.green()) << 8) |
         (static_cast<uint32_t>(c.blue()) << 16);
}

QColor fromColourRef(uint32_t c) { return QColor(c & 0xFF, (c >> 8) & 0xFF, (c >> 16) & 0xFF); }

uint32_t getStockObject(LibraryHost& m, const Args& a) { return gdi(m).stockObject(a[0]); }

uint32_t setBkMode(LibraryHost& m, const Args& a) {
  DeviceContext* dc = gdi(m).context(a[0]);
  // Neither mode is 0, so a returned 0 can mean failure.
  if (!dc || (a[1] != TRANSPARENT && a[1] != OPAQUE)) {
    m.kernel32().setLastError(ERROR_INVALID_PARAMETER);
    return 0;
  }
  uint32_t previous = dc->backgroundMode;
  dc->backgroundMode = a[1];
  return previous;
}

uint32_t setTextColor(LibraryHost& m, const Args& a) {
  DeviceContext* dc = gdi(m).context(a[0]);
  if (!dc) return CLR_INVALID;
  uint32_t previous = colourRef(dc->text);
  dc->text = fromColourRef(a[1]);
  return previous;
}

uint32_t setBkColor(LibraryHost& m, const Args& a) {
  DeviceContext* dc = gdi(m).context(a[0]);
  if (!dc) return CLR_INVALID;
  uint32_t previous = colourRef(dc->background);
  dc->background = fromColourRef(a[1]);
  return previous;
}

#define TARN_EXPORT(name, argc, handler) {name, argc, handler},
constexpr Export kExports[] = {TARN_GDI32_EXPORTS(TARN_EXPORT)};
#undef TARN_EXPORT

void start(LibraryHost& m) { WindowSystem::of(m); }

constexpr Library kLibrary{"GDI32", kExports, start};

}  // namespace

const Library& gdi32Library() { return kLibrary; }

}  // namespace tarn
