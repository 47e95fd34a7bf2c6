// Texts that KERNEL32's functions give back in the caller's buffer, by the
// rule most of Windows' A functions keep (GetCurrentDirectoryA,
// GetEnvironmentVariableA, GetTempPathA, GetFullPathNameA).
#pragma once

#include <cstdint>
#include <string>

#include "vm/guest_memory.h"

namespace tarn {

// Puts text and its NUL into the size bytes at buffer: its length, the NUL
// not counted. When they do not fit, nothing is written and the answer is
// the size they need, the NUL counted (so a caller may ask with size 0 and
// no buffer first). A buffer that is not the guest's to write is a fault.
uint32_t giveText(GuestMemory& memory, const std::string& text, addr_t buffer, uint32_t size);

}  // namespace tarn
