// Raw mode for the console on Windows: no line input and no echo by the
// system (the guest echoes what it takes, as on a POSIX terminal in raw
// mode). Ctrl+C stays the system's, as a terminal's interrupt key stays a
// signal: it raises the console's control event, which ends the process
// (kernel32/exit_signals_windows.cpp), at the prompt and in a word that
// never returns alike. The previous mode comes back when the console is
// closed, at exit, and when a control event ends the process.
#include "kernel32/terminal_mode.h"

#include <io.h>

#include <cstdlib>

#include <windows.h>

namespace tarn {

namespace {

// The saved mode must be reachable from atexit: process-wide by nature, and
// only ever one console.
struct Saved {
  HANDLE console = INVALID_HANDLE_VALUE;
  DWORD mode = 0;
};

Saved& saved() {
  static Saved s;
  return s;
}

}  // namespace

bool TerminalMode::enterRaw(int fd) {
  Saved& s = saved();
  if (s.console != INVALID_HANDLE_VALUE) return true;
  HANDLE h = reinterpret_cast<HANDLE>(_get_osfhandle(fd));
  DWORD mode;
  if (h == INVALID_HANDLE_VALUE || !GetConsoleMode(h, &mode)) return false;
  s.console = h;
  s.mode = mode;
  static bool hooked = false;
  if (!hooked) {
    hooked = true;
    std::atexit(restore);
  }
  SetConsoleMode(h, mode & ~DWORD{ENABLE_LINE_INPUT | ENABLE_ECHO_INPUT});
  return true;
}

void TerminalMode::restore() {
  Saved& s = saved();
  if (s.console == INVALID_HANDLE_VALUE) return;
  SetConsoleMode(s.console, s.mode);
  s.console = INVALID_HANDLE_VALUE;
}

}  // namespace tarn
