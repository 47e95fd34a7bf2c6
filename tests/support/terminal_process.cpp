/*
 * Runs the program on a pseudo-terminal and plays the user through its master side. What the
 * terminal shows is gathered in shown_ by drain(), which the waiting methods call as they poll, so
 * the program does not stall on a full terminal buffer. The exit status is collected once, in
 * wait(), and kept for later calls.
 */
#include "tests/support/terminal_process.h"

#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fstream>
#include <string>
#include <thread>

#include "tests/support/forth_run.h"

namespace tarn::test {

TerminalProcess::TerminalProcess(const std::vector<std::string>& args,
                                 std::optional<std::string> pipedInput) {
  int in[2] = {-1, -1};
  if (pipedInput && pipe(in) != 0) return;
  std::string tarn = buildDir() + "/tarn";
  // The argument list is built before the fork, so the child only has to rearrange descriptors and
  // call execv.
  std::vector<char*> argv{tarn.data()};
  std::vector<std::string> copies(args);
  for (std::string& a : copies) argv.push_back(a.data());
  argv.push_back(nullptr);
  pid_ = forkpty(&master_, nullptr, nullptr, nullptr);
  if (pid_ == 0) {
    if (pipedInput) {
      // Only standard input moves to the pipe; output, error and the controlling terminal stay on
      // the pseudo-terminal.
      dup2(in[0], 0);
      close(in[0]);
      close(in[1]);
    }
    execv(tarn.c_str(), argv.data());
    // Reached only when execv fails. _exit skips the exit handlers copied from the test process.
    _exit(127);
  }
  if (pipedInput) {
    close(in[0]);
    [[maybe_unused]] ssize_t n = write(in[1], pipedInput->data(), pipedInput->size());
    // Closing the last write end is what lets the program see the end of its input.
    close(in[1]);
  }
}

TerminalProcess::~TerminalProcess() {
  if (pid_ > 0 && !done_) {
    kill(pid_, SIGKILL);
    waitpid(pid_, nullptr, 0);
  }
  if (master_ >= 0) close(master_);
}

void TerminalProcess::type(const std::string& keys) {
  [[maybe_unused]] ssize_t n = write(master_, keys.data(), keys.size());
}

void TerminalProcess::drain(int timeoutMs) {
  pollfd p{master_, POLLIN, 0};
  while (poll(&p, 1, timeoutMs) > 0) {
    char buf[4096];
    ssize_t n = read(master_, buf, sizeof buf);
    if (n <= 0) return;
    shown_.append(buf, static_cast<size_t>(n));
    // Only the first poll waits; after that the loop takes what is already there and returns.
    timeoutMs = 0;
  }
}

bool TerminalProcess::waitFor(const std::string& text, std::chrono::seconds limit) {
  auto end = std::chrono::steady_clock::now() + limit;
  while (output().find(text) == std::string::npos) {
    if (std::chrono::steady_clock::now() > end) return false;
    drain(50);
  }
  return true;
}

bool TerminalProcess::waitUntilIdle(std::chrono::seconds limit) {
  // The line reads like "42 (tarn) S 1 ...", so the state is two characters after the parenthesis.
  // The search runs from the end because the name may itself hold a ')'.
  auto sleeping = [this] {
    std::ifstream stat("/proc/" + std::to_string(pid_) + "/stat");
    std::string line;
    std::getline(stat, line);
    size_t name = line.rfind(')');  // the state follows the command's name
    return name != std::string::npos && name + 2 < line.size() && line[name + 2] == 'S';
  };
  auto end = std::chrono::steady_clock::now() + limit;
  int inRow = 0;
  while (inRow < 3) {
    if (std::chrono::steady_clock::now() > end) return false;
    // One look could catch a brief sleep, so three in a row are needed and any other state starts
    // the count again.
    inRow = sleeping() ? inRow + 1 : 0;
    drain(10);
  }
  return true;
}

std::string TerminalProcess::output() {
  drain(0);
  std::string s;
  for (size_t i = 0; i < shown_.size(); ++i) {
    // Drops a CR that another CR follows: "a\r\r\n" becomes "a\r\n".
    if (shown_[i] == '\r' && i + 1 < shown_.size() && shown_[i + 1] == '\r') continue;
    s.push_back(shown_[i]);
  }
  return s;
}

int TerminalProcess::wait(std::chrono::seconds limit) {
  if (done_) return code_;
  auto end = std::chrono::steady_clock::now() + limit;
  for (;;) {
    // Output is taken on every turn, since a program blocked on writing to the terminal would
    // never exit.
    drain(20);
    int status = 0;
    if (waitpid(pid_, &status, WNOHANG) == pid_) {
      done_ = true;
      code_ = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
      return code_;
    }
    if (std::chrono::steady_clock::now() > end) {
      kill(pid_, SIGKILL);
      waitpid(pid_, nullptr, 0);
      done_ = true;
      return -1;
    }
  }
}

}  // namespace tarn::test
