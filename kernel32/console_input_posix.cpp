// The console input buffer's terminal on a POSIX system: the tty opened
// read-write, put into raw mode on the first wait, and read when poll(2)
// says bytes are there.
#include "kernel32/console_input.h"

#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

#include "kernel32/terminal_mode.h"

namespace tarn {

namespace {

// How long the rest of an escape sequence may take to arrive before the
// escape counts as a key of its own.
constexpr int kEscapeWaitMs = 30;

}  // namespace

ConsoleInput::ConsoleInput(const std::string& path) {
  if (path.empty()) return;
  int fd = ::open(path.c_str(), O_RDWR | O_NOCTTY | O_CLOEXEC);
  if (fd < 0) return;
  if (!isatty(fd)) {
    ::close(fd);
    return;
  }
  fd_ = fd;
}

ConsoleInput::~ConsoleInput() {
  if (fd_ >= 0) {
    TerminalMode::restore();
    ::close(fd_);
  }
}

bool ConsoleInput::fill(int timeoutMs) {
  if (fd_ < 0) return false;
  TerminalMode::enterRaw(fd_);
  pollfd p{fd_, POLLIN, 0};
  int wait = escape_.empty() ? timeoutMs : kEscapeWaitMs;
  int ready = poll(&p, 1, wait);
  if (ready == 0) {
    flushEscape();
    return true;
  }
  if (ready < 0) return true;  // interrupted: try again
  char buf[256];
  ssize_t n = ::read(fd_, buf, sizeof buf);
  if (n <= 0) return false;
  decode(std::string(buf, static_cast<size_t>(n)));
  return true;
}

void ConsoleInput::decodeWaiting() {
  if (fd_ < 0) return;
  pollfd p{fd_, POLLIN, 0};
  while (poll(&p, 1, 0) > 0 && (p.revents & POLLIN)) {
    if (!fill(0)) break;
  }
}

}  // namespace tarn
