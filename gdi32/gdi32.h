// GDI32: stock objects and the device-context state that WM_CTLCOLOR*
// answers set.
#pragma once

#include "win32/library.h"

// The exports, the same on every system: X(name, argument count, handler)
// for each; gdi32.cpp (over Qt) and gdi32_windows.cpp (the system's own)
// define the handlers of these names.
#define TARN_GDI32_EXPORTS(X) \
  X("GetStockObject", 1, getStockObject) \
  X("SetBkColor", 2, setBkColor) \
  X("SetBkMode", 2, setBkMode) \
  X("SetTextColor", 2, setTextColor)

namespace tarn {

const Library& gdi32Library();

}  // namespace tarn
