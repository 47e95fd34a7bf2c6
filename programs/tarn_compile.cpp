// tarn-compile: compiles Forth source files on top of an image and checks
// the result, for the build.
//
//   tarn-compile --image forth.exe --log LOG --out NEW.exe FILE...
//
// The files are given to the image as standard input, one after the other,
// as if typed; the last of them normally ends with SAVE NEW.exe. The whole
// transcript goes to LOG. The build fails (exit 1, with the offending line
// shown) when the transcript holds an error report of the interpreter, or
// when NEW.exe was not written.
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "host/window_libraries.h"
#include "host/process.h"

namespace {

std::string slurp(const std::string& path) {
  std::ifstream f(path, std::ios::binary);
  std::stringstream s;
  s << f.rdbuf();
  return s.str();
}

int tempFile(const std::string& content) {
  char name[] = "/tmp/tarn-compile-XXXXXX";
  int fd = mkstemp(name);
  if (fd < 0) return -1;
  unlink(name);
  if (write(fd, content.data(), content.size()) != static_cast<ssize_t>(content.size())) return -1;
  lseek(fd, 0, SEEK_SET);
  return fd;
}

// The reports ERROR and the machine make: the word, "? ", a message, a
// fault or the system's reason (a sentence), a blank, and the line end that
// QUIT starts the next line with; or, from a source file, its name and line
// and a text of its own.
const std::regex kErrorReport(
    "\\? (Underflow |Unbalanced |Name missed |Compile only |Execute only |Fence |"
    "Declare vocabulary |Error |Dictionary full |Interrupted |"
    "(Access violation|Invalid instruction|Division by zero|"
    "Division overflow|Not a function|Callback return broken) at [0-9A-F]{8} |"
    "[A-Z][^\r\n]*\\. |)\r\n|"
    ":[0-9]+: [^\r\n]* \r\n");

}  // namespace

int main(int argc, char** argv) {
  std::string image, log, out;
  std::vector<std::string> files;
  for (int i = 1; i < argc; ++i) {
    std::string a = argv[i];
    if ((a == "--image" || a == "--log" || a == "--out") && i + 1 < argc) {
      (a == "--image" ? image : a == "--log" ? log : out) = argv[++i];
    } else {
      files.push_back(a);
    }
  }
  if (image.empty() || log.empty() || out.empty() || files.empty()) {
    std::fprintf(stderr, "usage: tarn-compile --image IMAGE --log LOG --out NEW FILE...\n");
    return 2;
  }
  std::string script;
  for (const std::string& f : files) {
    std::string text = slurp(f);
    if (text.empty()) {
      std::fprintf(stderr, "tarn-compile: cannot read %s\n", f.c_str());
      return 1;
    }
    if (text.back() != '\n') text.push_back('\n');
    script += text;
  }
  unlink(out.c_str());
  int in = tempFile(script);
  int transcript = tempFile("");
  tarn::ProcessOptions options;
  options.imagePath = image;
  options.streams.in = in;
  options.streams.out = transcript;
  options.streams.console.clear();
  options.libraries = tarn::windowLibraries();
  int code;
  {
    tarn::Process process(std::move(options));
    code = process.run();
  }
  lseek(transcript, 0, SEEK_SET);
  std::string text;
  char buf[65536];
  for (ssize_t n; (n = read(transcript, buf, sizeof buf)) > 0;) text.append(buf, static_cast<size_t>(n));
  std::ofstream(log, std::ios::binary) << text;

  std::smatch m;
  if (std::regex_search(text, m, kErrorReport)) {
    // Show the line that failed: the echoed input line before the report.
    size_t at = static_cast<size_t>(m.position(0));
    size_t lineEnd = text.rfind("\r\n", at);
    size_t lineStart = lineEnd == std::string::npos ? 0 : text.rfind("\r\n", lineEnd - 1);
    lineStart = lineStart == std::string::npos ? 0 : lineStart + 2;
    size_t reportStart = lineEnd == std::string::npos ? 0 : lineEnd + 2;
    std::string line = lineEnd == std::string::npos ? "" : text.substr(lineStart, lineEnd - lineStart);
    std::string report = text.substr(reportStart, at + m.length(0) - 2 - reportStart);
    std::fprintf(stderr, "tarn-compile: error in:\n  %s\n  %s\n(full log: %s)\n", line.c_str(),
                 report.c_str(), log.c_str());
    return 1;
  }
  struct stat st;
  if (stat(out.c_str(), &st) != 0) {
    std::fprintf(stderr, "tarn-compile: no image %s was written (exit code %d; log: %s)\n",
                 out.c_str(), code, log.c_str());
    return 1;
  }
  return 0;
}
