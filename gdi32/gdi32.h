// GDI32: stock objects and the device-context state that WM_CTLCOLOR*
// answers set.
#pragma once

#include "win32/library.h"

namespace tarn {

const Library& gdi32Library();

}  // namespace tarn
