// Paths the host works out about the running program and its image.
#pragma once

#include <string>

namespace tarn {

// The file `name` in the folder that holds the running program; `name`
// itself when that folder cannot be found.
std::string besideSelf(const std::string& name);

// path made absolute, every link resolved; path itself when that fails
// (the file is not there).
std::string absolutePath(const std::string& path);

}  // namespace tarn
