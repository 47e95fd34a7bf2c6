// GDI32 on Windows: stock objects and the device-context state that
// WM_CTLCOLOR* answers set, on the system's own GDI32 (device contexts and
// objects keep their 32-bit handle values).
#include <windows.h>

#include "gdi32/gdi32.h"
#include "window_system/bridge.h"

namespace tarn {

namespace {

uint32_t getStockObject(LibraryHost& host, const Args& a) {
  HGDIOBJ object = GetStockObject(static_cast<int>(a[0]));
  if (!object) Bridge::of(host).failed();
  return Bridge::handle(object);
}

uint32_t setBkMode(LibraryHost& host, const Args& a) {
  int previous = SetBkMode(Bridge::context(a[0]), static_cast<int>(a[1]));
  if (!previous) Bridge::of(host).failed();
  return static_cast<uint32_t>(previous);
}

uint32_t setTextColor(LibraryHost&, const Args& a) {
  return SetTextColor(Bridge::context(a[0]), a[1]);
}

uint32_t setBkColor(LibraryHost&, const Args& a) { return SetBkColor(Bridge::context(a[0]), a[1]); }

#define TARN_EXPORT(name, argc, handler) {name, argc, settled<handler>},
constexpr Export kExports[] = {TARN_GDI32_EXPORTS(TARN_EXPORT)};
#undef TARN_EXPORT

void start(LibraryHost& host) { Bridge::of(host); }

constexpr Library kLibrary{"GDI32", kExports, start};

}  // namespace

const Library& gdi32Library() { return kLibrary; }

}  // namespace tarn
