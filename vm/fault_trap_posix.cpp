// The fault trap on a POSIX system: SIGSEGV and SIGBUS handlers that jump
// back (siglongjmp) to the innermost guarded run of the faulting thread.
// A write to a watched page (vm/write_watch.h) comes first: it is let
// through wherever it happens, guarded run or not.
#include "vm/fault_trap.h"

#include <signal.h>

#include <csetjmp>
#include <cstring>
#include <mutex>

#include "vm/write_watch.h"

namespace tarn {

namespace {

// The state of one guarded run; lives on the stack of FaultTrap::run.
struct Arm {
  sigjmp_buf jump;
  uint8_t* base;
  uint64_t span;
  uint32_t address;  // set by the handler: the guest address that faulted
  Arm* previous;
};

// The signal handler can reach the running machine only through state of the
// thread it interrupts: this is the one place that needs it.
thread_local Arm* innermost = nullptr;

struct sigaction previousSegv;
struct sigaction previousBus;

void onFault(int sig, siginfo_t* info, void* context) {
  if (sig == SIGSEGV && WriteWatch::onFault(info->si_addr)) return;  // the write is retried
  Arm* arm = innermost;
  auto* at = static_cast<uint8_t*>(info->si_addr);
  if (arm && at >= arm->base && at < arm->base + arm->span) {
    arm->address = static_cast<uint32_t>(at - arm->base);
    siglongjmp(arm->jump, 1);
  }
  // Not ours: hand it on, or let the default action end the process.
  struct sigaction& prev = sig == SIGBUS ? previousBus : previousSegv;
  if ((prev.sa_flags & SA_SIGINFO) && prev.sa_sigaction) {
    prev.sa_sigaction(sig, info, context);
    return;
  }
  if (prev.sa_handler != SIG_DFL && prev.sa_handler != SIG_IGN && prev.sa_handler) {
    prev.sa_handler(sig);
    return;
  }
  signal(sig, SIG_DFL);
  raise(sig);
}

}  // namespace

void FaultTrap::install() {
  static std::once_flag once;
  std::call_once(once, [] {
    struct sigaction sa;
    std::memset(&sa, 0, sizeof sa);
    sa.sa_sigaction = onFault;
    sa.sa_flags = SA_SIGINFO | SA_NODEFER;
    sigemptyset(&sa.sa_mask);
    sigaction(SIGSEGV, &sa, &previousSegv);
    sigaction(SIGBUS, &sa, &previousBus);
  });
}

bool FaultTrap::run(uint8_t* base, uint64_t span, void (*body)(void*), void* context,
                    uint32_t& faultAddress) {
  Arm arm;
  arm.base = base;
  arm.span = span;
  arm.address = 0;
  arm.previous = innermost;
  innermost = &arm;
  if (sigsetjmp(arm.jump, 1) != 0) {
    innermost = arm.previous;
    faultAddress = arm.address;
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
