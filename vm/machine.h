// The Tarn machine: loads a PE32 image into a flat guest address space and
// runs it on the indirect-threaded inner interpreter.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "vm/decoded_code.h"
#include "vm/dictionary_index.h"
#include "vm/guest_memory.h"
#include "vm/host_port.h"
#include "vm/image_layout.h"
#include "vm/loader.h"
#include "vm/machine_fault.h"

namespace tarn {

// IP, W, the data-stack pointer, TOS and the return-stack pointer.
struct Registers {
  uint32_t ip = 0;
  uint32_t w = 0;
  uint32_t sp = 0;
  uint32_t rp = 0;
  uint32_t tos = 0;
};

class Machine {
 public:
  // A machine for the image at imagePath (in the span of that file), run
  // for the host; codeSize, when given, the size its .text runs with
  // (loadImage).
  Machine(HostPort& host, std::string imagePath, ImageSpan span = {},
          std::optional<uint32_t> codeSize = std::nullopt);
  ~Machine();
  Machine(const Machine&) = delete;
  Machine& operator=(const Machine&) = delete;

  // Loads the image and runs it until the process ends; returns the exit
  // code. A file that is no Tarn image gives 2, with one line on stderr.
  int run();

  GuestMemory& memory() { return memory_; }
  // What (FIND) asks before it walks a chain (on unless switched off).
  DictionaryIndex& dictionaryIndex() { return dictionary_; }
  // What NEXT dispatches through in .text (on unless switched off).
  DecodedCode& decodedCode() { return decoded_; }
  Registers& registers() { return regs_; }

  // Calls guest code the way the operating system calls a window procedure:
  // four stdcall arguments, a1 first, one cell back. The address may be a
  // CALL: entry, a host export, or the code of BYE; anything else faults.
  uint32_t callGuest(uint32_t address, uint32_t a1, uint32_t a2, uint32_t a3, uint32_t a4);

  // Stops the running guest code at its next step, as a fault of kind
  // interrupted that recovers like the others; a run that is not in the
  // interpreter stops when it comes back to it. Safe in a signal handler
  // and from another thread; for the machine that runs in this process.
  static void interrupt() noexcept;
  // An interrupt waits for the interpreter to take it.
  static bool interruptPending() noexcept;

  // Depth of host-to-guest calls now running (0: the main interpreter).
  int callbackDepth() const { return hostDepth_; }

  // Inline, with the stack's two below: the console routines use them for
  // every character.
  uint32_t userPointer() const {
    return memory_.read32(layout::kOrigin + layout::origin::userPointer);
  }

  // The data stack of the stored registers, for the host routines.
  void push(uint32_t v) {
    regs_.sp -= 4;
    memory_.write32(regs_.sp, regs_.tos);
    regs_.tos = v;
  }
  uint32_t pop() {
    uint32_t v = regs_.tos;
    regs_.tos = memory_.read32(regs_.sp);
    regs_.sp += 4;
    return v;
  }

 private:
  void load();
  void enter();
  void startup(uint32_t instruction);
  uint32_t kernelWord(const char* name) const;

  uint32_t runGuarded(bool startWithW);
  bool runOnce(bool startWithW, uint32_t& result, MachineFault& fault);
  uint32_t interpret(bool startWithW);
  // The interrupt no longer reaches this machine's tables (they go with it).
  void leaveTables() noexcept;
  void recover(const MachineFault& fault);

  // The address of a KERNEL32: word's function, bound when its stamp is stale.
  uint32_t bindKernel32(uint32_t pfa, uint32_t sp);

  HostPort& host_;
  std::string imagePath_;
  ImageSpan span_;
  std::optional<uint32_t> codeSize_;
  GuestMemory memory_;
  DictionaryIndex dictionary_{memory_};
  DecodedCode decoded_;
  bool tablesFilled_ = false;  // the dispatch tables in decoded_'s page
  Registers regs_;
  uint16_t subsystem_ = 0;
  uint32_t entry_ = 0;
  uint32_t stackReserve_ = 0;
  uint32_t faultCfa_ = 0;  // (FAULT): the interactive system's report of a fault
  uint32_t reportCfa_ = 0;  // (REPORT): its report of an interrupt, where the image has it
  uint32_t errorCfa_ = 0;
  int hostDepth_ = 0;
  uint32_t hostFrame_ = 0;
  int faultsInRow_ = 0;
};

}  // namespace tarn
