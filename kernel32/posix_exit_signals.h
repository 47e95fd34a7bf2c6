// The signals that end a process (SIGTERM, SIGINT, SIGHUP) with output
// still held in memory: the handler writes it out first, with write(2)
// alone, then restores the default action and raises the signal again, so
// that the process ends with that signal's usual status.
#pragma once

#include <signal.h>

namespace tarn {

// Output held in memory that a signal handler can still write out.
class HeldOutput {
 public:
  // Runs inside a signal handler: async-signal-safe calls only, no
  // allocation, no lock.
  virtual void writeOutFromSignal() const noexcept = 0;

 protected:
  ~HeldOutput() = default;
};

// What Ctrl+C (SIGINT; on Windows the console's CTRL_C_EVENT) may do in
// place of ending the process.
class ConsoleBreak {
 public:
  // Runs inside the signal handler (on Windows, on the thread the system
  // calls the handler on): true when the break was taken and the process
  // goes on.
  virtual bool breakFromSignal() noexcept = 0;

 protected:
  ~ConsoleBreak() = default;
};

// Installs the handlers for its lifetime, one object at a time; the output
// (and the break, when given) must outlive it. The previous actions come
// back at the end, unless another handler has been installed meanwhile.
class ExitSignals {
 public:
  explicit ExitSignals(const HeldOutput& output, ConsoleBreak* consoleBreak = nullptr);
  ~ExitSignals();
  ExitSignals(const ExitSignals&) = delete;
  ExitSignals& operator=(const ExitSignals&) = delete;

 private:
#ifndef _WIN32
  static constexpr int kCount = 3;
  struct sigaction previous_[kCount];
#else
  // Windows calls the console's handler on a thread of its own: it stops
  // the thread that made this object (the machine's) before it writes the
  // output out (kernel32/exit_signals_windows.cpp).
  friend struct ConsoleEnding;
  const HeldOutput& output_;
  ConsoleBreak* break_;
  void* machineThread_ = nullptr;
#endif
};

}  // namespace tarn
