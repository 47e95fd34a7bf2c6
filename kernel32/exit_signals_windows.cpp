// The console's control events on Windows (Ctrl+C, Ctrl+Break, the console
// closed, log-off, shut-down) in the place of the ending signals. Ctrl+C
// goes to the console's break first, which may take it.
//
// The system calls the handler on a thread of its own while the machine's
// thread runs on, so the handler stops that thread first: what the output
// holds can then neither change under it nor go out twice (a write the
// machine had begun is left to it, as a signal handler leaves one). It
// brings the console's mode back, writes the output out, and ends the
// process with STATUS_CONTROL_C_EXIT, the code the system gives a console
// program it ends. It ends the process with TerminateProcess: no exit
// handler may run in a process whose machine was stopped in mid-step. A
// second event while the first is being handled ends the process at once,
// so that a reader of standard output that takes nothing cannot keep it
// alive.
#include "kernel32/posix_exit_signals.h"

#include <atomic>

#include "kernel32/terminal_mode.h"

#include <windows.h>

namespace tarn {

struct ConsoleEnding {
  static BOOL WINAPI onControlEvent(DWORD event);
};

namespace {

// The one static pointer: the system's handler has no other way to reach the
// output it must write. Set only while an ExitSignals object lives; the
// first event takes it.
std::atomic<const ExitSignals*> active{nullptr};

}  // namespace

BOOL WINAPI ConsoleEnding::onControlEvent(DWORD event) {
  if (event == CTRL_C_EVENT) {
    const ExitSignals* signals = active.load(std::memory_order_acquire);
    if (signals && signals->break_ && signals->break_->breakFromSignal()) return TRUE;
  }
  if (const ExitSignals* signals = active.exchange(nullptr, std::memory_order_acq_rel)) {
    SuspendThread(static_cast<HANDLE>(signals->machineThread_));
    TerminalMode::restore();
    signals->output_.writeOutFromSignal();
  }
  TerminateProcess(GetCurrentProcess(), STATUS_CONTROL_C_EXIT);
  return TRUE;
}

ExitSignals::ExitSignals(const HeldOutput& output, ConsoleBreak* consoleBreak)
    : output_(output), break_(consoleBreak) {
  HANDLE self = nullptr;
  if (DuplicateHandle(GetCurrentProcess(), GetCurrentThread(), GetCurrentProcess(), &self,
                      THREAD_SUSPEND_RESUME, FALSE, 0))
    machineThread_ = self;
  active.store(this, std::memory_order_release);
  SetConsoleCtrlHandler(ConsoleEnding::onControlEvent, TRUE);
}

ExitSignals::~ExitSignals() {
  SetConsoleCtrlHandler(ConsoleEnding::onControlEvent, FALSE);
  const ExitSignals* self = this;
  // A handler that took this object already ends the process with it.
  if (active.compare_exchange_strong(self, nullptr, std::memory_order_acq_rel) && machineThread_)
    CloseHandle(static_cast<HANDLE>(machineThread_));
}

}  // namespace tarn
