// COMDLG32: the file-open dialog.
#pragma once

#include "win32/library.h"

namespace tarn {

const Library& comdlg32Library();

}  // namespace tarn
