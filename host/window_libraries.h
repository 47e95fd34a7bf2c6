// USER32, GDI32 and COMDLG32 as a process first sees them: names without
// exports. The first LoadLibraryA of one of them loads the window module
// (tarn_windows beside the program, and Qt with it), puts the three
// real libraries in their places and runs the loaded one's start.
#pragma once

#include <vector>

#include "win32/library.h"

namespace tarn {

std::vector<const Library*> windowLibraries();

}  // namespace tarn
