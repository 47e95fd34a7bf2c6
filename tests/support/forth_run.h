// Running an image in-process for tests: standard input from a text, standard
// output and error captured, no console unless one is injected.
#pragma once

#include <chrono>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "kernel32/console_input.h"
#include "win32/library.h"
#include "kernel32/file_lock.h"
#include "kernel32/posix_file_calls.h"

namespace tarn::test {

struct RunResult {
  int exitCode = 0;
  std::string out;
  std::string err;
};

struct RunOptions {
  std::vector<std::string> arguments;
  std::vector<const Library*> libraries;
  bool pipeInput = false;  // standard input a pipe instead of a disk file
  // A console whose key records the test has queued; none when null.
  std::shared_ptr<ConsoleInput> console;
  // The file system calls of the machine (tests/support/file_faults.h fails some).
  PosixFileCalls files;
  // How long the machine waits for a file's lock that another process holds.
  std::chrono::milliseconds lockWait = kLockWait;
  // The dictionary's region in bytes, when not the image's own.
  std::optional<uint32_t> dictionaryBytes;
};

// The kernel image built by the build, and the build and source folders.
std::string forthExe();
// forth.exe with NOOP as its start word: its arguments are left to ARG
// instead of being included as source files.
std::string plainForthExe();
std::string buildDir();
std::string sourceDir();

RunResult runImage(const std::string& image, const std::string& input, const RunOptions& = {});
inline RunResult runForth(const std::string& input, const RunOptions& o = {}) {
  return runImage(forthExe(), input, o);
}

// What one line typed at the prompt prints before its " Ok" (or the whole
// rest of the transcript when the line ends without " Ok").
std::string said(const std::string& line);

// A fresh temporary folder, removed with the object.
class TempDir {
 public:
  TempDir();
  ~TempDir();
  const std::string& path() const { return path_; }
  std::string file(const std::string& name) const { return path_ + "/" + name; }
  std::vector<std::string> names() const;

 private:
  std::string path_;
};

std::string readAll(const std::string& path);
void writeAll(const std::string& path, const std::string& bytes);
// The names in a folder, hidden ones included, sorted.
std::vector<std::string> namesIn(const std::string& folder);
// The permission bits of a file (links followed), 0 when there is none.
unsigned modeOf(const std::string& path);

}  // namespace tarn::test
