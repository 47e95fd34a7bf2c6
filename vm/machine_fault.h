// A machine fault: something the guest did that the machine refuses to carry out.
#pragma once

#include <cstdint>
#include <string>

namespace tarn {

enum class FaultKind {
  access,         // read or write of memory that is not mapped (or not writable)
  instruction,    // a code address that holds no valid instruction
  divideByZero,   // a division with divisor 0
  divideOverflow, // a quotient that does not fit in 32 bits
  notCallable,    // CALL of an address that is no function
  callbackReturn, // a callback's exit found no frame to return to
  interrupted,    // the run was interrupted (Ctrl+C at the console)
};

struct MachineFault {
  FaultKind kind;
  uint32_t address;
};

// "Access violation at 00000010" and the like: the text shown to the user.
std::string describe(const MachineFault& fault);

// The code a CATCH receives for a fault of this kind: the standard's numbers
// (-9 an invalid address, -10 division by zero, -11 a result out of range,
// -28 an interrupt from the user).
int32_t throwCode(FaultKind kind);

// The process exit code of a run that ends with a fault.
inline constexpr uint32_t kFaultExitCode = 0xC0000005;

// Thrown by ExitProcess (and everything that ends the process) to unwind the
// host back to Machine::run, which returns the code.
struct ProcessExit {
  uint32_t code;
};

}  // namespace tarn
