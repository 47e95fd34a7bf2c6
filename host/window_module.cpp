// The entry of the window-libraries module: a process loads it (and Qt with
// it) only when a program loads USER32, GDI32 or COMDLG32.
#include "comdlg32/comdlg32.h"
#include "gdi32/gdi32.h"
#include "user32/user32.h"

extern "C" __attribute__((visibility("default"))) const tarn::Library* tarnWindowLibrary(
    const char* name) {
  for (const tarn::Library* lib :
       {&tarn::user32Library(), &tarn::gdi32Library(), &tarn::comdlg32Library()}) {
    if (std::string_view(lib->name) == name) return lib;
  }
  return nullptr;
}
