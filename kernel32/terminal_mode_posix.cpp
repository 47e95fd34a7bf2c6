#include "kernel32/terminal_mode.h"

#include <signal.h>
#include <termios.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <iterator>

namespace tarn {

namespace {

// The saved settings must be reachable from a signal handler and from atexit:
// process-wide by nature, and only ever one terminal.
struct Saved {
  int fd = -1;
  termios settings;
};
Saved saved;

constexpr int kSignals[] = {SIGINT, SIGTERM, SIGHUP, SIGQUIT};
// The actions these signals had before: the terminal comes back first, then
// whoever handled the signal before (the output still held is written out
// there) gets it.
struct sigaction previous[std::size(kSignals)];

void onSignal(int sig) {
  int fd = saved.fd;
  termios raw;
  bool wasRaw = fd >= 0 && tcgetattr(fd, &raw) == 0;
  TerminalMode::restore();
  for (size_t i = 0; i < std::size(kSignals); ++i) {
    if (kSignals[i] != sig) continue;
    const struct sigaction& p = previous[i];
    if (!(p.sa_flags & SA_SIGINFO) && p.sa_handler != SIG_DFL && p.sa_handler != SIG_IGN) {
      p.sa_handler(sig);
      // The handler came back. When it raised the signal again, the
      // process ends as this handler returns; otherwise the signal was taken
      // (Ctrl+C interrupted a word) and the process goes on, in raw mode as
      // before.
      sigset_t pending;
      bool ending = sigpending(&pending) == 0 && sigismember(&pending, sig);
      if (wasRaw && !ending) {
        saved.fd = fd;
        tcsetattr(fd, TCSANOW, &raw);
      }
      return;
    }
  }
  signal(sig, SIG_DFL);
  raise(sig);
}

}  // namespace

bool TerminalMode::enterRaw(int fd) {
  if (saved.fd >= 0) return true;
  termios t;
  if (tcgetattr(fd, &t) != 0) return false;
  saved.settings = t;
  saved.fd = fd;
  static bool hooked = false;
  if (!hooked) {
    hooked = true;
    std::atexit(restore);
    struct sigaction action{};
    action.sa_handler = onSignal;
    sigemptyset(&action.sa_mask);
    for (size_t i = 0; i < std::size(kSignals); ++i) sigaction(kSignals[i], &action, &previous[i]);
  }
  t.c_lflag &= ~static_cast<tcflag_t>(ICANON | ECHO | IEXTEN);
  t.c_iflag &= ~static_cast<tcflag_t>(ICRNL | INLCR | IXON);
  t.c_cc[VMIN] = 1;
  t.c_cc[VTIME] = 0;
  tcsetattr(fd, TCSANOW, &t);
  return true;
}

void TerminalMode::restore() {
  if (saved.fd < 0) return;
  tcsetattr(saved.fd, TCSANOW, &saved.settings);
  saved.fd = -1;
}

}  // namespace tarn
