// Where a call to a native address goes, for CALL in threaded code and for
// a call from the host (a window procedure): a host function (the range of
// addresses the host hands out), a callback (five bytes E8 rel32 that name
// the callback entry's instruction), BYE's instruction (the process ends
// with the first argument), or nowhere (a fault).
#pragma once

#include <cstdint>

#include "vm/guest_memory.h"

namespace tarn {

struct CallTarget {
  enum Kind { none, host, callback, bye } kind = none;
  uint32_t entry = 0;  // callback: the address of the callback entry's instruction
};

CallTarget callTarget(const GuestMemory& memory, uint32_t address);

}  // namespace tarn
