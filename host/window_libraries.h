// USER32, GDI32 and COMDLG32 as a process first sees them. Over Qt
// (window_libraries_posix.cpp) they are names without exports: the first
// LoadLibraryA of one of them loads the window module (tarn_windows beside
// the program, and Qt with it), puts the three real libraries in their
// places and runs the loaded one's start. On Windows
// (window_libraries_windows.cpp) they are the bridge to the system's own.
#pragma once

#include <vector>

#include "win32/library.h"

namespace tarn {

std::vector<const Library*> windowLibraries();

}  // namespace tarn
