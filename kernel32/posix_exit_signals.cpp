#include "kernel32/posix_exit_signals.h"

#include <atomic>
#include <cerrno>

namespace tarn {

namespace {

constexpr int kSignals[] = {SIGTERM, SIGINT, SIGHUP};

// The one static pointer: a signal handler has no other way to reach the
// output it must write. Set only while an ExitSignals object lives.
std::atomic<const HeldOutput*> held{nullptr};

extern "C" void onExitSignal(int sig) {
  int savedErrno = errno;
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

ExitSignals::ExitSignals(const HeldOutput& output) {
  held.store(&output, std::memory_order_release);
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
  held.store(nullptr, std::memory_order_release);
}

}  // namespace tarn
