/*
 * Starts a program with its standard streams tied to files in a temporary folder, then watches it
 * by polling. Input is written before the start, and output is read back from the files while the
 * program runs. The exit is collected once and remembered in done_ and code_, which the later
 * calls and the destructor rely on.
 */
#include "tests/support/tarn_process.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <thread>

extern char** environ;

namespace tarn::test {

using namespace std::chrono_literals;

Process::Process(const std::vector<std::string>& args,
                 const std::map<std::string, std::string>& env, const std::string& input)
    : Process(Program{buildDir() + "/tarn"}, args, env, input) {}

// dir_ is declared before out_ and err_, so the folder exists when their paths are made.
Process::Process(const Program& program, const std::vector<std::string>& args,
                 const std::map<std::string, std::string>& env, const std::string& input,
                 const std::string& output)
    : out_(output.empty() ? dir_.file("out") : output), err_(dir_.file("err")) {
  writeAll(dir_.file("in"), input);
  std::vector<std::string> argv{program.path};
  argv.insert(argv.end(), args.begin(), args.end());
  std::map<std::string, std::string> all;
  for (char** e = environ; *e; ++e) {
    std::string kv = *e;
    auto eq = kv.find('=');
    if (eq != std::string::npos) all[kv.substr(0, eq)] = kv.substr(eq + 1);
  }
  // The given entries come after the inherited ones, so they win.
  for (const auto& [k, v] : env) {
    if (v.empty()) {
      all.erase(k);
    } else {
      all[k] = v;
    }
  }
  std::vector<std::string> envs;
  for (const auto& [k, v] : all) envs.push_back(k + "=" + v);
  // These pointers lead into the strings of argv and envs, which must not change until the spawn
  // has been made.
  std::vector<char*> cargv, cenv;
  for (auto& a : argv) cargv.push_back(a.data());
  cargv.push_back(nullptr);
  for (auto& e : envs) cenv.push_back(e.data());
  cenv.push_back(nullptr);
  posix_spawn_file_actions_t fa;
  posix_spawn_file_actions_init(&fa);
  posix_spawn_file_actions_addopen(&fa, 0, dir_.file("in").c_str(), O_RDONLY, 0);
  posix_spawn_file_actions_addopen(&fa, 1, out_.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  posix_spawn_file_actions_addopen(&fa, 2, err_.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  if (posix_spawn(&pid_, cargv[0], &fa, nullptr, cargv.data(), cenv.data()) != 0) pid_ = -1;
  posix_spawn_file_actions_destroy(&fa);
}

Process::~Process() {
  if (pid_ > 0 && !done_) {
    kill(pid_, SIGKILL);
    waitpid(pid_, nullptr, 0);
  }
}

std::optional<int> Process::ended() {
  if (done_) return code_;
  int status = 0;
  // With WNOHANG, waitpid gives 0 while the process runs. A failed spawn left pid_ at -1 and also
  // reads as not ended.
  if (pid_ <= 0 || waitpid(pid_, &status, WNOHANG) != pid_) return std::nullopt;
  done_ = true;
  // A process ended by SIGKILL, signal 9, gives 137.
  code_ = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  return code_;
}

int Process::wait(std::chrono::seconds limit) {
  auto end = std::chrono::steady_clock::now() + limit;
  while (std::chrono::steady_clock::now() < end) {
    if (std::optional<int> code = ended()) return *code;
    std::this_thread::sleep_for(5ms);
  }
  return -1;
}

// The status is dropped, so ended() and wait() give -1 from here on.
void Process::killHard() {
  kill(pid_, SIGKILL);
  waitpid(pid_, nullptr, 0);
  done_ = true;
}

void Process::signal(int sig) {
  if (pid_ > 0 && !done_) kill(pid_, sig);
}

// Reads the whole output again every 5 ms. It does not look at whether the process has ended, so a
// text that never comes costs the full limit.
bool Process::waitForOutput(const std::string& text, std::chrono::seconds limit) {
  auto end = std::chrono::steady_clock::now() + limit;
  while (std::chrono::steady_clock::now() < end) {
    if (out().find(text) != std::string::npos) return true;
    std::this_thread::sleep_for(5ms);
  }
  return false;
}

}  // namespace tarn::test
