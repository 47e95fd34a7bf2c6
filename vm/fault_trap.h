// Turns a hardware fault inside the guest reservation into a machine fault.
//
// The inner interpreter touches guest memory without software checks; an
// access to an unmapped or read-only guest page raises SIGSEGV (or SIGBUS).
// The handler looks at the faulting address: inside the reservation of the
// machine that is running on this thread, it jumps back to the armed point
// (sigsetjmp in Machine::runGuarded) with the guest address; anywhere else it
// is a genuine host fault and is left to the default action.
#pragma once

#include <csetjmp>
#include <cstdint>

namespace tarn {

class FaultTrap {
 public:
  // The state of one armed point; lives on the stack of the guarded call.
  struct Arm {
    sigjmp_buf jump;
    uint8_t* base;
    uint64_t span;
    uint32_t address;  // set by the handler: the guest address that faulted
    Arm* previous;
  };

  // Installs the process's handlers once; later calls do nothing.
  static void install();
  // Makes arm the innermost armed point of this thread.
  static void push(Arm* arm);
  static void pop(Arm* arm);
};

}  // namespace tarn
