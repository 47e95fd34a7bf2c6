// The libraries a process gets besides KERNEL32.
#pragma once

#include <vector>

#include "win32/library.h"

namespace tarn {

std::vector<const Library*> extraLibraries();

}  // namespace tarn
