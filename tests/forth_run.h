// Running an image in-process for tests: standard input from a text, standard
// output and error captured, no console unless one is injected.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "host/console_input.h"
#include "host/library.h"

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
};

// The kernel image built by the build, and the build and source folders.
std::string forthExe();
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

 private:
  std::string path_;
};

std::string readAll(const std::string& path);
void writeAll(const std::string& path, const std::string& bytes);

}  // namespace tarn::test
