// The lazy binding of KERNEL32: words.
//
// Parameter field: cell 0 the function's address, cell 1 the generation
// stamp, cell 2 the word's name field. A stamp that differs from the image's
// generation counter means the address is stale: it is looked up again in
// the library the origin area names, with the name copied, bit 7 cleared and
// NUL-terminated, into a scratch buffer on the machine stack. A function the
// host does not have ends the process, with the word's first argument as
// the exit code, after one line on standard error that names it.
#include <string>

#include "vm/image_layout.h"
#include "vm/dictionary_header.h"
#include "vm/machine.h"

namespace tarn {

uint32_t Machine::bindKernel32(uint32_t pfa, uint32_t sp) {
  uint32_t generation = memory_.read32(layout::kOrigin + layout::origin::generation);
  if (memory_.read32(pfa + 4) == generation) return memory_.read32(pfa);
  memory_.write32(pfa + 4, generation);
  std::string library = memory_.cString(layout::kKernel32Name, 16);
  uint32_t module = host_.importModule(library);
  uint32_t nfa = memory_.read32(pfa + 8);
  uint32_t length = memory_.read8(nfa) & header::kLength;
  uint32_t buffer = sp - ((length & ~3u) + 4);
  for (uint32_t k = 1; k <= 32; ++k) {
    uint8_t c = memory_.read8(nfa + k);
    memory_.write8(buffer + k - 1, c & header::kCharacter);
    if (c & header::kMark) {
      memory_.write8(buffer + k, 0);
      break;
    }
  }
  std::string name = memory_.cString(buffer, 4096);
  uint32_t function = host_.importFunction(module, name);
  memory_.write32(pfa, function);
  if (function == 0) {
    uint32_t code = memory_.read32(sp);
    host_.report(library + " has no function " + name);
    throw ProcessExit{code};
  }
  return function;
}

}  // namespace tarn
