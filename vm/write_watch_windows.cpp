// A watched page on Windows: VirtualProtect of a committed page, which may be
// called from a vectored exception handler.
#include "vm/write_watch.h"

#include <windows.h>

namespace tarn {

bool WriteWatch::setReadOnly(uint8_t* page, bool readOnly) {
  DWORD before;
  return VirtualProtect(page, SIZE_T{1} << kPageBits, readOnly ? PAGE_READONLY : PAGE_READWRITE,
                        &before) != 0;
}

}  // namespace tarn
