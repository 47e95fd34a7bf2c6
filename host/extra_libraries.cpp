#include "host/extra_libraries.h"

namespace tarn {

// The window libraries join this list when they exist.
std::vector<const Library*> extraLibraries() { return {}; }

}  // namespace tarn
