// Turns a hardware fault inside the guest reservation into a machine fault.
//
// The inner interpreter touches guest memory without software checks; an
// access to an unmapped or read-only guest page raises a hardware fault. A
// fault at an address inside the reservation of the run that is innermost on
// this thread ends that run with the guest address; a fault anywhere else is
// a genuine host fault and is left to the operating system. The part for one
// operating system lives in fault_trap_<system>.cpp.
#pragma once

#include <cstdint>

namespace tarn {

class FaultTrap {
 public:
  // Installs the process's handlers once; later calls do nothing.
  static void install();
  // Runs body(context) with the reservation [base, base + span) guarded.
  // True when body returned; false when a guest page faulted, with the
  // fault's guest address in faultAddress. Exceptions from body pass through.
  // Runs nest: the innermost one takes the fault.
  static bool run(uint8_t* base, uint64_t span, void (*body)(void*), void* context,
                  uint32_t& faultAddress);
};

}  // namespace tarn
