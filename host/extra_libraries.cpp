#include "host/extra_libraries.h"

#include "host/comdlg32.h"
#include "host/gdi32.h"
#include "host/user32.h"

namespace tarn {

// The window libraries; Qt starts only when a program loads one of them.
std::vector<const Library*> extraLibraries() {
  return {&user32Library(), &gdi32Library(), &comdlg32Library()};
}

}  // namespace tarn
