// A reservation on a POSIX system: one anonymous mapping without access,
// and mprotect for the ranges opened up.
#include "vm/reservation.h"

#include <sys/mman.h>

#include <stdexcept>

namespace tarn {

uint8_t* Reservation::reserve(uint64_t bytes) {
  void* p = mmap(nullptr, bytes, PROT_NONE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0);
  if (p == MAP_FAILED) throw std::runtime_error("cannot reserve address space");
  return static_cast<uint8_t*>(p);
}

void Reservation::release(uint8_t* base, uint64_t bytes) { munmap(base, bytes); }

bool Reservation::setAccess(uint8_t* at, uint64_t bytes, Access access) {
  int protection = access == Access::readWrite ? (PROT_READ | PROT_WRITE) : PROT_READ;
  return mprotect(at, bytes, protection) == 0;
}

}  // namespace tarn
