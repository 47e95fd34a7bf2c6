// Paths the host works out about the running program and its image.
#pragma once

#include <optional>
#include <string>

namespace tarn {

// The running program's own file; none when the system does not tell it.
std::optional<std::string> programPath();

// The kinds of file that come with the program: the images it runs (the
// editor that `tarn` with no image starts) and the window module.
enum class Companion { image, module };

// Where a companion file lies: beside the program itself (a build folder),
// else in its place in an installed tree, found from the program's folder
// (PREFIX/bin/tarn, PREFIX/share/tarn/IMAGE, PREFIX/lib/tarn/MODULE). When
// neither holds it, the path beside the program, so that a failure names
// that; `name` itself when the program's folder cannot be found.
std::string companionPath(const std::string& name, Companion kind);

// path made absolute, every link resolved; path itself when that fails
// (the file is not there).
std::string absolutePath(const std::string& path);

}  // namespace tarn
