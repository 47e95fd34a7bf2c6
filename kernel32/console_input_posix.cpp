// The console input buffer's terminal on a POSIX system: the tty opened
// read-write, put into raw mode on the first wait, and read when poll(2)
// says bytes are there. An interrupt wakes the wait through a pipe of its
// own (write(2) is safe in a signal handler, whichever thread takes it).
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
  if (pipe2(wake_, O_CLOEXEC | O_NONBLOCK) != 0) wake_[0] = wake_[1] = -1;
}

ConsoleInput::~ConsoleInput() {
  if (fd_ >= 0) {
    TerminalMode::restore();
    ::close(fd_);
  }
  for (int fd : wake_) {
    if (fd >= 0) ::close(fd);
  }
}

void ConsoleInput::interrupt() noexcept {
  if (wake_[1] < 0) return;
  char c = 1;
  [[maybe_unused]] ssize_t n = ::write(wake_[1], &c, 1);
}

bool ConsoleInput::fill(int timeoutMs) {
  if (fd_ < 0) return false;
  TerminalMode::enterRaw(fd_);
  pollfd p[2] = {{fd_, POLLIN, 0}, {wake_[0], POLLIN, 0}};
  int wait = escape_.empty() ? timeoutMs : kEscapeWaitMs;
  int ready = poll(p, wake_[0] >= 0 ? 2 : 1, wait);
  if (ready == 0) {
    flushEscape();
    return true;
  }
  if (ready < 0) return true;  // a signal: try again
  if (wake_[0] >= 0 && (p[1].revents & POLLIN)) {
    char drain[64];
    while (::read(wake_[0], drain, sizeof drain) > 0) {
    }
    interrupted_ = true;
    return true;
  }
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
