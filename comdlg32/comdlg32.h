// COMDLG32: the file-open dialog.
#pragma once

#include "win32/library.h"

// The exports, the same on every system: X(name, argument count, handler)
// for each; comdlg32.cpp (over Qt) and comdlg32_windows.cpp (the system's own)
// define the handlers of these names.
#define TARN_COMDLG32_EXPORTS(X) \
  X("CommDlgExtendedError", 0, commDlgExtendedError) \
  X("GetOpenFileNameA", 1, getOpenFileNameA)

namespace tarn {

const Library& comdlg32Library();

}  // namespace tarn
