// COMDLG32: the file-open dialog.
#pragma once

#include "host/library.h"

namespace tarn {

const Library& comdlg32Library();

}  // namespace tarn
