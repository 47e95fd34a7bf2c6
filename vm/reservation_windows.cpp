// A reservation on Windows: one VirtualAlloc reservation without access;
// the ranges opened up are committed as they are given access.
#include "vm/reservation.h"

#include <windows.h>

#include <stdexcept>

namespace tarn {

uint8_t* Reservation::reserve(uint64_t bytes) {
  void* p = VirtualAlloc(nullptr, bytes, MEM_RESERVE, PAGE_NOACCESS);
  if (!p) throw std::runtime_error("cannot reserve address space");
  return static_cast<uint8_t*>(p);
}

void Reservation::release(uint8_t* base, uint64_t) { VirtualFree(base, 0, MEM_RELEASE); }

bool Reservation::setAccess(uint8_t* at, uint64_t bytes, Access access) {
  DWORD protection = access == Access::readWrite ? PAGE_READWRITE : PAGE_READONLY;
  // Committing pages that are committed already keeps their contents.
  if (!VirtualAlloc(at, bytes, MEM_COMMIT, protection)) return false;
  DWORD before;
  return VirtualProtect(at, bytes, protection, &before) != 0;
}

}  // namespace tarn
