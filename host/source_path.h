// Where INCLUDE looks for a file: a relative name from the folder of the
// file that includes it, then from the current folder.
#pragma once

#include <string>
#include <vector>

namespace tarn {

// The places to try for name, in order: name itself when it is absolute or
// nothing includes it; else name in the folder of includer, then name.
std::vector<std::string> sourceCandidates(const std::string& name, const std::string& includer);

}  // namespace tarn
