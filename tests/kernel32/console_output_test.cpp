// WriteConsoleA through KERNEL32's export table: standard output or error
// on a terminal takes it, in order with what standard output holds; any
// other handle is no console and fails as on Windows.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <poll.h>
#include <stdlib.h>
#include <termios.h>
#include <unistd.h>

#include <string>

#include "tests/support/forth_run.h"
#include "tests/support/kernel32_host.h"
#include "win32/errors.h"

namespace tarn::test {
namespace {

using namespace win32;

constexpr addr_t kText = Kernel32Host::kBuffer;
constexpr addr_t kWritten = Kernel32Host::kBuffer + 0x1000;

// A terminal of its own: the side a program writes to, and the one that
// reads what it wrote.
class Terminal {
 public:
  Terminal() {
    master_ = posix_openpt(O_RDWR | O_NOCTTY);
    if (master_ < 0 || grantpt(master_) != 0 || unlockpt(master_) != 0) return;
    side_ = ::open(ptsname(master_), O_RDWR | O_NOCTTY);
    termios t;
    if (side_ >= 0 && tcgetattr(side_, &t) == 0) {
      cfmakeraw(&t);  // bytes as they are: no LF made CR LF
      tcsetattr(side_, TCSANOW, &t);
    }
  }
  ~Terminal() {
    if (side_ >= 0) ::close(side_);
    if (master_ >= 0) ::close(master_);
  }
  int side() const { return side_; }
  // What has arrived so far.
  std::string read() {
    std::string s;
    char buffer[256];
    pollfd p{master_, POLLIN, 0};
    while (poll(&p, 1, 100) > 0) {
      ssize_t n = ::read(master_, buffer, sizeof buffer);
      if (n <= 0) break;
      s.append(buffer, static_cast<size_t>(n));
    }
    return s;
  }

 private:
  int master_ = -1;
  int side_ = -1;
};

uint32_t writeConsole(Kernel32Host& k, uint32_t handle, const std::string& text) {
  k.put(kText, text);
  k.memory().write32(kWritten, 0xDEAD);
  return k.call("WriteConsoleA",
                {handle, kText, static_cast<uint32_t>(text.size()), kWritten, 0});
}

TEST(WriteConsole, StandardOutputOnATerminal) {
  Terminal terminal;
  ASSERT_GE(terminal.side(), 0);
  ProcessStreams streams = Kernel32Host::quietStreams();
  streams.out = terminal.side();
  Kernel32Host k(streams);
  EXPECT_EQ(writeConsole(k, k.kernel32().getStdHandle(Kernel32::kStdOutput), "on the console"), 1u);
  EXPECT_EQ(k.memory().read32(kWritten), 14u);
  EXPECT_EQ(terminal.read(), "on the console");
}

// Standard output to a file holds what is written; a line to the console
// on standard error comes after it, as it was written after it.
TEST(WriteConsole, AfterWhatStandardOutputHolds) {
  Terminal terminal;
  ASSERT_GE(terminal.side(), 0);
  TempDir dir;
  ProcessStreams streams = Kernel32Host::quietStreams();
  streams.out = ::open(dir.file("out").c_str(), O_CREAT | O_RDWR | O_TRUNC, 0644);
  streams.err = terminal.side();
  {
    Kernel32Host k(streams);
    uint32_t put = 0;
    ASSERT_TRUE(k.kernel32().writeFile(k.kernel32().getStdHandle(Kernel32::kStdOutput), "first",
                                       5, put));
    EXPECT_EQ(readAll(dir.file("out")), "") << "held";
    EXPECT_EQ(writeConsole(k, k.kernel32().getStdHandle(Kernel32::kStdError), "second"), 1u);
    EXPECT_EQ(readAll(dir.file("out")), "first") << "written out before";
    EXPECT_EQ(terminal.read(), "second");
  }
  ::close(streams.out);
}

// A file, a pipe, standard input on a terminal, a handle that is none:
// ERROR_INVALID_HANDLE, and nothing written.
TEST(WriteConsole, AnyOtherHandleIsNoConsole) {
  Terminal terminal;
  ASSERT_GE(terminal.side(), 0);
  TempDir dir;
  int p[2];
  ASSERT_EQ(pipe(p), 0);
  ProcessStreams streams = Kernel32Host::quietStreams();
  streams.in = terminal.side();
  streams.out = p[1];
  streams.err = ::open(dir.file("err").c_str(), O_CREAT | O_RDWR | O_TRUNC, 0644);
  {
    Kernel32Host k(streams);
    uint32_t file = k.kernel32().createFile(dir.file("file"), 0x40000000, 2);
    const uint32_t handles[] = {
        k.kernel32().getStdHandle(Kernel32::kStdInput),  k.kernel32().getStdHandle(Kernel32::kStdOutput),
        k.kernel32().getStdHandle(Kernel32::kStdError), file, 0x12345};
    for (uint32_t h : handles) {
      k.kernel32().setLastError(0);
      EXPECT_EQ(writeConsole(k, h, "never"), 0u) << h;
      EXPECT_EQ(k.lastError(), ERROR_INVALID_HANDLE) << h;
    }
    k.kernel32().closeHandle(file);
    EXPECT_EQ(readAll(dir.file("file")), "");
    EXPECT_EQ(readAll(dir.file("err")), "");
    EXPECT_EQ(terminal.read(), "");
  }
  ::close(p[0]);
  ::close(p[1]);
  ::close(streams.err);
}

}  // namespace
}  // namespace tarn::test
