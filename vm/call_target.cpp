/*
 * Classifies a call address by its range first, then by the guest bytes there, each read only once
 * found readable.
 */
#include "vm/call_target.h"

#include "vm/image_layout.h"
#include "vm/routines.h"

namespace tarn {

CallTarget callTarget(const GuestMemory& memory, uint32_t address) {
  if (address >= layout::kHostFunctions && address < layout::kHostFunctionsEnd)
    return {CallTarget::host};
  constexpr uint8_t kCallRel32 = 0xE8;
  if (memory.readable(address, 5) && memory.read8(address) == kCallRel32) {
    // The displacement counts from the call's end and wraps at 32 bits: at 0x1000, 0xFFFFFFF0
    // gives 0xFF5.
    uint32_t entry = address + 5 + memory.read32(address + 1);
    if (memory.readable(entry, 4) && memory.read32(entry) == instructionWord(Routine::callback_entry))
      return {CallTarget::callback, entry};
  }
  if (memory.readable(address, 4) && memory.read32(address) == instructionWord(Routine::bye))
    return {CallTarget::bye};
  // An E8 call leading to some other instruction ends here too.
  return {};
}

}  // namespace tarn
