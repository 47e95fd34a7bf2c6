// The fault trap on Windows: a vectored exception handler that sends a thread
// whose access violation lies inside the guest reservation to a recovery
// routine, which jumps back to the innermost guarded run of that thread.
// A write to a watched page (vm/write_watch.h) comes first: it is let
// through wherever it happens, guarded run or not.
//
// The handler itself does not jump: it rewrites the thread's context so that
// the thread resumes in recover() on its own stack, outside the system's
// exception dispatch, and recover() jumps. The compiler's own setjmp and
// longjmp (__builtin_setjmp) restore only what the guarded function needs,
// so no unwinding of the system's frames is involved.
#include "vm/fault_trap.h"

#include <windows.h>

#include <mutex>

#include "vm/write_watch.h"

namespace tarn {

namespace {

// The state of one guarded run; lives on the stack of FaultTrap::run.
struct Arm {
  void* jump[5];  // __builtin_setjmp's buffer
  uint8_t* base;
  uint64_t span;
  uint32_t address;  // set by the handler: the guest address that faulted
  Arm* previous;
};

// The exception handler can reach the running machine only through state of
// the thread it interrupts: this is the one place that needs it.
thread_local Arm* innermost = nullptr;

[[noreturn]] void recover() { __builtin_longjmp(innermost->jump, 1); }

LONG CALLBACK onException(EXCEPTION_POINTERS* info) {
  const EXCEPTION_RECORD* record = info->ExceptionRecord;
  if (record->ExceptionCode == EXCEPTION_ACCESS_VIOLATION && record->NumberParameters >= 2 &&
      record->ExceptionInformation[0] == 1 &&
      WriteWatch::onFault(reinterpret_cast<const void*>(record->ExceptionInformation[1])))
    return EXCEPTION_CONTINUE_EXECUTION;  // the write is retried
  Arm* arm = innermost;
  if (!arm || record->ExceptionCode != EXCEPTION_ACCESS_VIOLATION ||
      record->NumberParameters < 2)
    return EXCEPTION_CONTINUE_SEARCH;
  auto* at = reinterpret_cast<uint8_t*>(record->ExceptionInformation[1]);
  if (at < arm->base || at >= arm->base + arm->span) return EXCEPTION_CONTINUE_SEARCH;
  arm->address = static_cast<uint32_t>(at - arm->base);
  CONTEXT* context = info->ContextRecord;
  // Resume in recover() as if called: the stack below the faulting frame,
  // aligned as at a function's entry (16 bytes, less the return address).
  DWORD64 sp = (context->Rsp - 256) & ~DWORD64{15};
  context->Rsp = sp - 8;
  context->Rip = reinterpret_cast<DWORD64>(&recover);
  return EXCEPTION_CONTINUE_EXECUTION;
}

}  // namespace

void FaultTrap::install() {
  static std::once_flag once;
  std::call_once(once, [] { AddVectoredExceptionHandler(1, onException); });
}

bool FaultTrap::run(uint8_t* base, uint64_t span, void (*body)(void*), void* context,
                    uint32_t& faultAddress) {
  Arm arm;
  arm.base = base;
  arm.span = span;
  arm.address = 0;
  arm.previous = innermost;
  innermost = &arm;
  if (__builtin_setjmp(arm.jump) != 0) {
    // volatile reads: the jump restores no registers of this frame.
    Arm* volatile self = innermost;
    innermost = self->previous;
    faultAddress = self->address;
    return false;
  }
  try {
    body(context);
  } catch (...) {
    innermost = arm.previous;
    throw;
  }
  innermost = arm.previous;
  return true;
}

}  // namespace tarn
