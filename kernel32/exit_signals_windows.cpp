// The console's control events on Windows (Ctrl+C, Ctrl+Break, the console
// closed, log-off, shut-down) in the place of the ending signals: the
// handler writes out the output still held, then lets the system's default
// handler end the process.
#include "kernel32/posix_exit_signals.h"

#include <atomic>

#include <windows.h>

namespace tarn {

namespace {

// The one static pointer: the system's handler has no other way to reach
// the output it must write. Set only while an ExitSignals object lives.
std::atomic<const HeldOutput*> held{nullptr};

BOOL WINAPI onControlEvent(DWORD) {
  if (const HeldOutput* output = held.load(std::memory_order_acquire)) output->writeOutFromSignal();
  return FALSE;  // the next handler (the default one) ends the process
}

}  // namespace

ExitSignals::ExitSignals(const HeldOutput& output) {
  held.store(&output, std::memory_order_release);
  SetConsoleCtrlHandler(onControlEvent, TRUE);
}

ExitSignals::~ExitSignals() {
  SetConsoleCtrlHandler(onControlEvent, FALSE);
  held.store(nullptr, std::memory_order_release);
}

}  // namespace tarn
