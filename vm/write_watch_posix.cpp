// A watched page on a POSIX system: mprotect, which may be called from a
// signal handler.
#include "vm/write_watch.h"

#include <sys/mman.h>

namespace tarn {

bool WriteWatch::setReadOnly(uint8_t* page, bool readOnly) {
  int protection = readOnly ? PROT_READ : PROT_READ | PROT_WRITE;
  return mprotect(page, uint64_t{1} << kPageBits, protection) == 0;
}

}  // namespace tarn
