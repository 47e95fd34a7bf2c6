/*
 * Adds the NUL in 64 bits, so the fit test cannot wrap before the copy.
 */
#include "kernel32/guest_text.h"

namespace tarn {

uint32_t giveText(GuestMemory& memory, const std::string& text, addr_t buffer, uint32_t size) {
  uint32_t n = static_cast<uint32_t>(text.size());
  if (uint64_t{n} + 1 > size) return n + 1;
  memory.write(buffer, text.c_str(), n + 1);
  return n;
}

}  // namespace tarn
