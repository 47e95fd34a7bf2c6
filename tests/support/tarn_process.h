// build/tarn (or another program) as a process of its own: its environment
// given, standard input from a text, standard output and error in files.
#pragma once

#include <sys/types.h>

#include <chrono>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "tests/support/forth_run.h"

namespace tarn::test {

// A program other than build/tarn to run as the process.
struct Program {
  std::string path;
};

class Process {
 public:
  // args follow the program's name; env entries replace the inherited ones,
  // an empty value removes one.
  Process(const std::vector<std::string>& args, const std::map<std::string, std::string>& env,
          const std::string& input = {});
  // output: where standard output goes (a device such as /dev/full); empty:
  // a file that out() reads.
  Process(const Program& program, const std::vector<std::string>& args,
          const std::map<std::string, std::string>& env, const std::string& input = {},
          const std::string& output = {});
  ~Process();
  Process(const Process&) = delete;
  Process& operator=(const Process&) = delete;

  // The exit code, or -1 after the time ran out (the process is killed), or
  // 128 + the signal that ended it.
  int wait(std::chrono::seconds limit = std::chrono::seconds(30));
  // The exit code once the process has ended (as wait gives it), without
  // waiting; nullopt while it runs.
  std::optional<int> ended();
  void killHard();
  // Sends sig to the process.
  void signal(int sig);
  bool waitForOutput(const std::string& text,
                     std::chrono::seconds limit = std::chrono::seconds(30));
  std::string out() const { return readAll(out_); }
  std::string err() const { return readAll(err_); }

 private:
  TempDir dir_;
  std::string out_, err_;
  pid_t pid_ = -1;
  bool done_ = false;
  int code_ = -1;
};

}  // namespace tarn::test
