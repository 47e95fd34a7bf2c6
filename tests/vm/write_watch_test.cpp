// Watched guest pages: every write gets through and is noted, whoever makes
// it; a write that is a genuine fault stays one.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <string>
#include <vector>

#include "kernel32/kernel32.h"
#include "tests/support/forth_run.h"
#include "vm/fault_trap.h"
#include "vm/guest_memory.h"
#include "vm/image_layout.h"

namespace tarn::test {
namespace {

constexpr uint32_t kPage = GuestMemory::kPage;
constexpr uint32_t kArea = 0x200000;     // read-write, 16 pages
constexpr uint32_t kSealed = 0x300000;   // read-only, one page
constexpr uint32_t kUnmapped = 0x380000;

class WriteWatchTest : public testing::Test {
 protected:
  WriteWatchTest() {
    memory.map(kArea, 16 * kPage, Access::readWrite);
    memory.map(kSealed, kPage, Access::read);
  }
  std::vector<uint32_t> written() {
    std::vector<uint32_t> pages;
    EXPECT_TRUE(memory.takeWrittenPages(pages));
    return pages;
  }
  // A write of v at a, as guest code makes it: inside a guarded run.
  bool guestWrite(uint32_t a, uint8_t v, uint32_t& fault) {
    struct Store {
      uint8_t* at;
      uint8_t v;
    } store{memory.base() + a, v};
    auto body = [](void* c) {
      auto* s = static_cast<Store*>(c);
      *static_cast<volatile uint8_t*>(s->at) = s->v;
    };
    return FaultTrap::run(memory.base(), memory.reservedBytes(), body, &store, fault);
  }
  // What read(2) makes of a guest buffer: the bytes read, or -errno.
  long systemRead(uint32_t a, const std::string& bytes) {
    int p[2];
    EXPECT_EQ(pipe(p), 0);
    EXPECT_EQ(write(p[1], bytes.data(), bytes.size()), static_cast<ssize_t>(bytes.size()));
    close(p[1]);
    long n = read(p[0], memory.base() + a, bytes.size());
    long result = n < 0 ? -errno : n;
    close(p[0]);
    return result;
  }
  GuestMemory memory;
};

TEST_F(WriteWatchTest, AWatchedPageKeepsItsBytesAndIsReadOnlyToTheSystem) {
  memory.write32(kArea + 0x10, 0x11223344);
  ASSERT_TRUE(memory.watchPage(kArea + 0x10));
  EXPECT_TRUE(memory.pageWatched(kArea));
  EXPECT_FALSE(memory.pageWatched(kArea + kPage));
  EXPECT_EQ(memory.read32(kArea + 0x10), 0x11223344u);
  // The page is really protected: a system call cannot write it.
  EXPECT_EQ(systemRead(kArea + 0x20, "abc"), -EFAULT);
  EXPECT_TRUE(written().empty());
  EXPECT_TRUE(memory.writable(kArea, kPage));  // to the guest it is as writable as before
}

TEST_F(WriteWatchTest, WritesByHostAndGuestCodeGetThroughAndAreNoted) {
  struct Case {
    const char* who;
    uint32_t page;
  };
  for (Case c : {Case{"host", 1}, Case{"guest", 2}}) {
    SCOPED_TRACE(c.who);
    uint32_t a = kArea + c.page * kPage + 7;
    ASSERT_TRUE(memory.watchPage(a));
    uint32_t fault = 0;
    if (std::string(c.who) == "host")
      memory.write8(a, 0x5A);
    else
      ASSERT_TRUE(guestWrite(a, 0x5A, fault)) << std::hex << fault;
    EXPECT_EQ(memory.read8(a), 0x5A);
    EXPECT_EQ(written(), std::vector<uint32_t>{a / kPage});
    EXPECT_FALSE(memory.pageWatched(a));
    // Noted once: later writes go straight through.
    memory.write8(a + 1, 1);
    EXPECT_TRUE(written().empty());
    // Watched again, the next write is noted again.
    ASSERT_TRUE(memory.watchPage(a));
    ASSERT_TRUE(guestWrite(a + 2, 2, fault));
    EXPECT_EQ(written(), std::vector<uint32_t>{a / kPage});
  }
}

TEST_F(WriteWatchTest, GenuineFaultsStayGuestFaults) {
  ASSERT_TRUE(memory.watchPage(kArea));
  uint32_t fault = 0;
  EXPECT_FALSE(guestWrite(kUnmapped + 4, 1, fault));
  EXPECT_EQ(fault, kUnmapped + 4);
  EXPECT_FALSE(guestWrite(kSealed + 8, 1, fault));
  EXPECT_EQ(fault, kSealed + 8);
  // A read-only or unmapped page cannot be watched.
  EXPECT_FALSE(memory.watchPage(kSealed));
  EXPECT_FALSE(memory.watchPage(kUnmapped));
  EXPECT_FALSE(guestWrite(kSealed, 1, fault));
  EXPECT_TRUE(memory.pageWatched(kArea));
  EXPECT_TRUE(written().empty());
}

TEST_F(WriteWatchTest, UnwatchedPagesAreNotNoted) {
  ASSERT_TRUE(memory.watchPage(kArea));
  memory.unwatchPage(kArea);
  EXPECT_FALSE(memory.pageWatched(kArea));
  memory.write8(kArea, 9);
  EXPECT_EQ(memory.read8(kArea), 9);
  EXPECT_TRUE(written().empty());
}

TEST_F(WriteWatchTest, SystemWritesReleaseTheirPagesFirst) {
  for (uint32_t p = 3; p <= 5; ++p) ASSERT_TRUE(memory.watchPage(kArea + p * kPage));
  ASSERT_TRUE(memory.watchPage(kArea + 7 * kPage));
  // Pages 4 and 5 are under [a, a + n); 3 and 7 are not.
  uint32_t a = kArea + 4 * kPage + kPage - 3;
  std::string bytes(kPage, 'x');
  memory.beforeSystemWrite(a, static_cast<uint32_t>(bytes.size()));
  EXPECT_EQ(systemRead(a, bytes), static_cast<long>(bytes.size()));
  EXPECT_EQ(memory.read8(a + kPage - 1), 'x');
  EXPECT_EQ(written(), (std::vector<uint32_t>{kArea / kPage + 4, kArea / kPage + 5}));
  EXPECT_TRUE(memory.pageWatched(kArea + 3 * kPage));
  EXPECT_TRUE(memory.pageWatched(kArea + 7 * kPage));
}

TEST_F(WriteWatchTest, ReadFileIntoAWatchedPage) {
  memory.map(layout::kHostData, layout::kHostDataSize, Access::readWrite);
  HostLibraries libraries;
  ProcessStreams streams;
  streams.console.clear();
  Kernel32 k32(memory, libraries, streams);
  TempDir dir;
  std::string name = dir.file("data.bin");
  writeAll(name, "watched bytes");
  uint32_t h = k32.openFile(name, kArea + 8 * kPage, 0);
  ASSERT_NE(h, 0xFFFFFFFFu);
  uint32_t buffer = kArea + 9 * kPage + 100;
  ASSERT_TRUE(memory.watchPage(buffer));
  uint32_t got = 0;
  ASSERT_TRUE(k32.readFile(h, buffer, 64, got)) << k32.lastError();
  EXPECT_EQ(got, 13u);
  EXPECT_EQ(memory.cString(buffer, 13), "watched bytes");
  EXPECT_EQ(written(), std::vector<uint32_t>{buffer / kPage});
  k32.closeHandle(h);
}

TEST_F(WriteWatchTest, ProtectEndsTheWatchOfItsPages) {
  memory.map(0x280000, 2 * kPage, Access::readWrite);
  ASSERT_TRUE(memory.watchPage(0x280000 + kPage));
  memory.protect(0x280000, 2 * kPage, Access::read);
  EXPECT_FALSE(memory.pageWatched(0x280000 + kPage));
  EXPECT_EQ(written(), std::vector<uint32_t>{0x280000 / kPage + 1});
  // Read-only now: a write is the guest's fault, not the watch's.
  uint32_t fault = 0;
  EXPECT_FALSE(guestWrite(0x280000 + kPage, 1, fault));
  EXPECT_EQ(fault, 0x280000u + kPage);
}

TEST_F(WriteWatchTest, MoreWrittenPagesThanNotedOneByOne) {
  GuestMemory big;
  constexpr uint32_t kPages = 1200, kWritten = 1100;  // more than the watch notes one by one
  big.map(0x1000000, kPages * kPage, Access::readWrite);
  for (uint32_t p = 0; p < kPages; ++p) ASSERT_TRUE(big.watchPage(0x1000000 + p * kPage));
  for (uint32_t p = 0; p < kWritten; ++p) big.write8(0x1000000 + p * kPage, 1);
  std::vector<uint32_t> pages;
  EXPECT_FALSE(big.takeWrittenPages(pages));
  for (uint32_t p = 0; p < kPages; ++p)
    ASSERT_EQ(big.pageWatched(0x1000000 + p * kPage), p >= kWritten) << p;
  // The list starts again.
  big.write8(0x1000000 + kWritten * kPage, 2);
  pages.clear();
  EXPECT_TRUE(big.takeWrittenPages(pages));
  EXPECT_EQ(pages, std::vector<uint32_t>{0x1000000 / kPage + kWritten});
}

TEST_F(WriteWatchTest, EachMemoryNotesItsOwnPages) {
  GuestMemory other;
  other.map(kArea, kPage, Access::readWrite);
  ASSERT_TRUE(memory.watchPage(kArea));
  ASSERT_TRUE(other.watchPage(kArea));
  other.write8(kArea, 3);
  std::vector<uint32_t> pages;
  EXPECT_TRUE(other.takeWrittenPages(pages));
  EXPECT_EQ(pages, std::vector<uint32_t>{kArea / kPage});
  EXPECT_TRUE(written().empty());
  EXPECT_TRUE(memory.pageWatched(kArea));
}

}  // namespace
}  // namespace tarn::test
