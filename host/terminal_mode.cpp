#include "host/terminal_mode.h"

#include <signal.h>
#include <termios.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <initializer_list>

namespace tarn {

namespace {

// The saved settings must be reachable from a signal handler and from atexit:
// process-wide by nature, and only ever one terminal.
struct Saved {
  int fd = -1;
  termios settings;
};
Saved saved;

void onSignal(int sig) {
  TerminalMode::restore();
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
    for (int sig : {SIGINT, SIGTERM, SIGHUP, SIGQUIT}) signal(sig, onSignal);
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
