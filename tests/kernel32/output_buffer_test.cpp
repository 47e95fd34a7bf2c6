// Standard output's buffer: a fixed block that takes what fits, writes out
// in full, and can be written from a signal handler without losing or
// doubling a byte.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <string>

#include "kernel32/stream_buffers.h"
#include "tests/support/forth_run.h"

namespace tarn::test {
namespace {

// A file to write into, read back from its start.
class Sink {
 public:
  Sink() : path_(dir_.file("sink")), fd_(::open(path_.c_str(), O_WRONLY | O_CREAT, 0600)) {}
  ~Sink() { ::close(fd_); }
  int fd() const { return fd_; }
  std::string text() const { return readAll(path_); }

 private:
  TempDir dir_;
  std::string path_;
  int fd_;
};

std::string pattern(size_t n) {
  std::string s(n, ' ');
  for (size_t i = 0; i < n; ++i) s[i] = static_cast<char>('a' + i % 26);
  return s;
}

TEST(OutputBuffer, TakesWhatFitsAndFlushesItAll) {
  OutputBuffer b;
  std::string big = pattern(OutputBuffer::kLimit + 100);
  EXPECT_EQ(b.add(big.data(), 10), 10u);
  EXPECT_EQ(b.add(big.data() + 10, static_cast<uint32_t>(big.size() - 10)), OutputBuffer::kLimit - 10);
  EXPECT_TRUE(b.full());
  EXPECT_EQ(b.add("x", 1), 0u);
  Sink s;
  EXPECT_TRUE(b.flush(s.fd()));
  EXPECT_TRUE(b.empty());
  EXPECT_EQ(s.text(), big.substr(0, OutputBuffer::kLimit));
}

TEST(OutputBuffer, WriteFromSignalWritesWhatIsHeldOnce) {
  OutputBuffer b;
  Sink s;
  b.writeOutFromSignal(s.fd());
  EXPECT_EQ(s.text(), "");
  b.add("first ", 6);
  EXPECT_TRUE(b.flush(s.fd()));
  b.add("second", 6);
  b.writeOutFromSignal(s.fd());
  EXPECT_EQ(s.text(), "first second");
  EXPECT_FALSE(b.empty());  // the handler changes nothing: the process ends next
}

// A TYPE larger than the buffer reaches standard output whole, in order.
TEST(OutputBuffer, GuestWriteLargerThanTheBuffer) {
  RunResult r = runForth("HERE 200 + 70000 2DUP 90 FILL TYPE 65 EMIT\n");
  std::string line = "HERE 200 + 70000 2DUP 90 FILL TYPE 65 EMIT\r\n";
  EXPECT_NE(r.out.find(line + std::string(70000, 'Z') + "A Ok"), std::string::npos)
      << r.out.size();
}

}  // namespace
}  // namespace tarn::test
