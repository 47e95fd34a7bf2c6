#include "kernel32/posix_exit_signals.h"

#include <atomic>
#include <cerrno>

namespace tarn {

namespace {

constexpr int kSignals[] = {SIGTERM, SIGINT, SIGHUP};

// The static pointers: a signal handler has no other way to reach the
// output it must write, or the break that Ctrl+C may be. Set only while an
// ExitSignals object lives.
std::atomic<const HeldOutput*> held{nullptr};
std::atomic<ConsoleBreak*> breaks{nullptr};

extern "C" void onExitSignal(int sig) {
  int savedErrno = errno;
  if (sig == SIGINT) {
    ConsoleBreak* b = breaks.load(std::memory_order_acquire);
    if (b && b->breakFromSignal()) {
      errno = savedErrno;
      return;
    }
  }
  if (const HeldOutput* output = held.load(std::memory_order_acquire)) output->writeOutFromSignal();
  struct sigaction fallback {};
  fallback.sa_handler = SIG_DFL;
  sigemptyset(&fallback.sa_mask);
  sigaction(sig, &fallback, nullptr);
  // Blocked until the handler returns; then the default action ends the process.
  raise(sig);
  errno = savedErrno;
}

}  // namespace

ExitSignals::ExitSignals(const HeldOutput& output, ConsoleBreak* consoleBreak) {
  held.store(&output, std::memory_order_release);
  breaks.store(consoleBreak, std::memory_order_release);
  struct sigaction action {};
  action.sa_handler = onExitSignal;
  action.sa_flags = SA_RESTART;
  // While one of them is being handled the others wait: the output is
  // written once.
  sigemptyset(&action.sa_mask);
  for (int sig : kSignals) sigaddset(&action.sa_mask, sig);
  static_assert(sizeof kSignals / sizeof kSignals[0] == kCount);
  for (int i = 0; i < kCount; ++i) sigaction(kSignals[i], &action, &previous_[i]);
}

ExitSignals::~ExitSignals() {
  for (int i = 0; i < kCount; ++i) {
    struct sigaction now {};
    sigaction(kSignals[i], nullptr, &now);
    if (now.sa_handler == onExitSignal) sigaction(kSignals[i], &previous_[i], nullptr);
  }
  breaks.store(nullptr, std::memory_order_release);
  held.store(nullptr, std::memory_order_release);
}

}  // namespace tarn
