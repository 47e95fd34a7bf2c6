// On Windows the window libraries are the system's own behind the bridge,
// linked into the program: the process offers them whole from the start.
#include "host/window_libraries.h"

#include "comdlg32/comdlg32.h"
#include "gdi32/gdi32.h"
#include "user32/user32.h"

namespace tarn {

std::vector<const Library*> windowLibraries() {
  return {&user32Library(), &gdi32Library(), &comdlg32Library()};
}

}  // namespace tarn
