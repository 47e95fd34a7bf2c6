// The order of texts on Windows: the system's own comparison, in the
// user's locale (the program's code page is UTF-8).
#include "kernel32/text_order.h"

#include <windows.h>

namespace tarn {

int compareText(const std::string& a, const std::string& b, bool ignoreCase) {
  int c = ignoreCase ? lstrcmpiA(a.c_str(), b.c_str()) : lstrcmpA(a.c_str(), b.c_str());
  return c < 0 ? -1 : c > 0 ? 1 : 0;
}

}  // namespace tarn
