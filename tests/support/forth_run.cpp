/*
 * Runs an image inside the test process and gives the tests their temporary files and folders.
 * Input and output go through descriptors: the text is put in an unnamed file or fed through a
 * pipe, the machine runs to its end, and the output files are then read back from their start.
 */
#include "tests/support/forth_run.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <thread>

#include "host/process.h"

namespace tarn::test {

std::string forthExe() { return std::string(TARN_BUILD_DIR) + "/forth.exe"; }
std::string plainForthExe() { return std::string(TARN_BUILD_DIR) + "/forth-plain.exe"; }
std::string buildDir() { return TARN_BUILD_DIR; }
std::string sourceDir() { return TARN_SOURCE_DIR; }

namespace {

int tempFile(const std::string& content) {
  char name[] = "/tmp/tarn-test-XXXXXX";
  int fd = mkstemp(name);
  if (fd < 0) throw std::runtime_error("mkstemp");
  // The file loses its name at once but lives until its descriptors are closed, so no failed test
  // leaves it behind.
  unlink(name);
  if (!content.empty() && write(fd, content.data(), content.size()) != static_cast<ssize_t>(content.size()))
    throw std::runtime_error("write");
  lseek(fd, 0, SEEK_SET);
  return fd;
}

// Takes over the descriptor and closes it. The rewind is needed because writing left the offset at
// the end.
std::string drain(int fd) {
  lseek(fd, 0, SEEK_SET);
  std::string s;
  char buf[65536];
  for (ssize_t n; (n = read(fd, buf, sizeof buf)) > 0;) s.append(buf, static_cast<size_t>(n));
  close(fd);
  return s;
}

}  // namespace

RunResult runImage(const std::string& image, const std::string& input, const RunOptions& o) {
  int in = -1;
  int pipeWrite = -1;
  std::thread feeder;
  if (o.pipeInput) {
    int p[2];
    if (pipe(p) != 0) throw std::runtime_error("pipe");
    in = p[0];
    pipeWrite = p[1];
    // A pipe holds a limited amount, so writing a long input before the machine runs would block
    // with no reader. Closing the write end gives the image its end of input.
    feeder = std::thread([pipeWrite, input] {
      size_t done = 0;
      while (done < input.size()) {
        ssize_t n = write(pipeWrite, input.data() + done, input.size() - done);
        if (n <= 0) break;
        done += static_cast<size_t>(n);
      }
      close(pipeWrite);
    });
  } else {
    in = tempFile(input);
  }
  int out = tempFile("");
  int err = tempFile("");
  ProcessOptions options;
  options.imagePath = image;
  options.dictionaryBytes = o.dictionaryBytes;
  options.arguments = o.arguments;
  options.libraries = o.libraries;
  options.streams.in = in;
  options.streams.out = out;
  options.streams.err = err;
  options.streams.console.clear();
  options.streams.injectedConsole = o.console;
  options.streams.files = o.files;
  options.streams.lockWait = o.lockWait;
  RunResult r;
  {
    // The inner block destroys the machine before its output is read.
    tarn::Process process(std::move(options));
    r.exitCode = process.run();
  }
  // Closed before the join: an image may stop without reading all its input, and a feeder blocked
  // on the full pipe would then never finish.
  close(in);
  if (feeder.joinable()) feeder.join();
  r.out = drain(out);
  r.err = drain(err);
  return r;
}

// Cuts the banner and the echoed line off the front and " Ok" off the end: for "5 ." the rest "5
// Ok" gives "5 ", with the space that the word prints. A different start is returned with a
// marker, so a comparison shows it.
std::string said(const std::string& line) {
  RunResult r = runForth(line + "\n");
  std::string head = "\r\nTarn Forth 1.0\r\n" + line + "\r\n";
  std::string s = r.out;
  if (s.compare(0, head.size(), head) != 0) return "<unexpected start>" + s;
  s = s.substr(head.size());
  const std::string ok = " Ok\r\n";
  if (s.size() >= ok.size() && s.compare(s.size() - ok.size(), ok.size(), ok) == 0)
    return s.substr(0, s.size() - ok.size());
  return s;
}

TempDir::TempDir() {
  char name[] = "/tmp/tarn-dir-XXXXXX";
  if (!mkdtemp(name)) throw std::runtime_error("mkdtemp");
  path_ = name;
}

TempDir::~TempDir() {
  std::error_code ec;
  // A test may have taken away the folder's permissions, which would stop the removal. Errors go
  // to ec, as a destructor must not throw.
  std::filesystem::permissions(path_, std::filesystem::perms::owner_all, ec);
  std::filesystem::remove_all(path_, ec);
}

std::vector<std::string> TempDir::names() const { return namesIn(path_); }

std::vector<std::string> namesIn(const std::string& folder) {
  std::vector<std::string> names;
  for (const auto& e : std::filesystem::directory_iterator(folder))
    names.push_back(e.path().filename().string());
  // The iterator gives names in no fixed order.
  std::sort(names.begin(), names.end());
  return names;
}

// A file that cannot be opened reads as "", just like an empty one.
std::string readAll(const std::string& path) {
  std::ifstream f(path, std::ios::binary);
  std::stringstream s;
  s << f.rdbuf();
  return s.str();
}

void writeAll(const std::string& path, const std::string& bytes) {
  std::ofstream f(path, std::ios::binary);
  f << bytes;
}

unsigned modeOf(const std::string& path) {
  struct stat st;
  // The mask keeps the set-user-ID, set-group-ID and sticky bits besides the nine access bits.
  return ::stat(path.c_str(), &st) == 0 ? st.st_mode & 07777 : 0;
}

}  // namespace tarn::test
