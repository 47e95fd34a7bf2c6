// build/tarn as a process on a pseudo-terminal of its own, as a user at a
// terminal runs it: the terminal is its controlling terminal, its console
// ("CON", /dev/tty) and, unless a text is given, its standard input and
// output. Keys go in as the terminal's bytes (Ctrl+C is byte 3, which the
// terminal turns into SIGINT).
#pragma once

#include <sys/types.h>

#include <chrono>
#include <optional>
#include <string>
#include <vector>

namespace tarn::test {

class TerminalProcess {
 public:
  // args follow build/tarn. With pipedInput, standard input is a pipe that
  // carries that text (and then ends), the terminal the console alone.
  explicit TerminalProcess(const std::vector<std::string>& args,
                           std::optional<std::string> pipedInput = std::nullopt);
  ~TerminalProcess();
  TerminalProcess(const TerminalProcess&) = delete;
  TerminalProcess& operator=(const TerminalProcess&) = delete;

  // Bytes typed at the terminal.
  void type(const std::string& keys);
  // Waits until the output from the start holds text; false after limit.
  bool waitFor(const std::string& text, std::chrono::seconds limit = std::chrono::seconds(20));
  // Waits until the program's main thread sleeps in the system (as it does
  // waiting for a key) and still does a moment later; false after limit. A
  // key typed then finds the program waiting for it, however slowly it got
  // there from what it printed last.
  bool waitUntilIdle(std::chrono::seconds limit = std::chrono::seconds(20));
  // Everything the terminal has shown, its line ends as the program wrote
  // them ("\r\n"; the terminal's own CR before each LF taken out).
  std::string output();
  // The exit code, 128 + the signal that ended it, or -1 after the time ran
  // out (the process is killed).
  int wait(std::chrono::seconds limit = std::chrono::seconds(20));

 private:
  void drain(int timeoutMs);

  pid_t pid_ = -1;
  int master_ = -1;
  std::string shown_;
  bool done_ = false;
  int code_ = -1;
};

}  // namespace tarn::test
