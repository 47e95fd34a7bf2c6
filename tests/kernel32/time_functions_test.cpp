// Sleep, GetTickCount, QueryPerformanceCounter and -Frequency,
// GetLocalTime and GetSystemTime through KERNEL32's export table.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <stdlib.h>
#include <time.h>
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <string>

#include "kernel32/kernel32.h"
#include "tests/support/forth_run.h"
#include "tests/support/kernel32_host.h"
#include "vm/machine_fault.h"

namespace tarn::test {
namespace {

constexpr addr_t kAt = Kernel32Host::kBuffer;

uint64_t count(Kernel32Host& k, const char* function) {
  EXPECT_EQ(k.call(function, {kAt}), 1u) << function;
  return uint64_t{k.memory().read32(kAt + 4)} << 32 | k.memory().read32(kAt);
}

struct Fields {
  uint16_t year, month, weekday, day, hour, minute, second, millisecond;
};

Fields timeOf(Kernel32Host& k, const char* function) {
  EXPECT_EQ(k.call(function, {kAt}), 0u) << function;  // (a void function)
  Fields f;
  k.memory().read(kAt, &f, sizeof f);
  return f;
}

TEST(TimeFunctions, CountersGoForward) {
  Kernel32Host k;
  EXPECT_EQ(count(k, "QueryPerformanceFrequency"), 1000000000u) << "nanoseconds";
  uint64_t first = count(k, "QueryPerformanceCounter");
  uint64_t second = count(k, "QueryPerformanceCounter");
  EXPECT_GT(first, 0u);
  EXPECT_LE(first, second);
  uint32_t ticks = k.call("GetTickCount", {});
  EXPECT_LE(ticks, k.call("GetTickCount", {}));
  EXPECT_THROW(k.call("QueryPerformanceCounter", {0}), MachineFault);
}

// The wait lasts at least what was asked, by the counter (no upper bound).
TEST(TimeFunctions, SleepWaitsAtLeastTheTimeGiven) {
  Kernel32Host k;
  uint64_t before = count(k, "QueryPerformanceCounter");
  EXPECT_EQ(k.call("Sleep", {30}), 0u);
  EXPECT_GE(count(k, "QueryPerformanceCounter") - before, 30000000u);
  EXPECT_EQ(k.call("Sleep", {0}), 0u);
}

// Standard output held in its buffer (it is a file) is written out before a
// wait, so that whoever watches it sees it during the wait; Sleep(0), which
// only gives way, leaves it held.
TEST(TimeFunctions, SleepShowsTheOutputHeldFirst) {
  TempDir dir;
  ProcessStreams streams = Kernel32Host::quietStreams();
  streams.out = ::open(dir.file("out").c_str(), O_CREAT | O_RDWR | O_TRUNC, 0644);
  ASSERT_GE(streams.out, 0);
  {
    Kernel32Host k(streams);
    uint32_t put = 0;
    ASSERT_TRUE(k.kernel32().writeFile(k.kernel32().getStdHandle(Kernel32::kStdOutput), "held", 4,
                                       put));
    k.call("Sleep", {0});
    EXPECT_EQ(readAll(dir.file("out")), "");
    k.call("Sleep", {1});
    EXPECT_EQ(readAll(dir.file("out")), "held");
  }
  ::close(streams.out);
}

TEST(TimeFunctions, SystemTimeIsUtcAndLocalTimeTheZones) {
  // A zone 90 minutes east of UTC, with no summer time.
  const char* was = getenv("TZ");
  std::string saved = was ? was : "";
  setenv("TZ", "<+0130>-1:30", 1);
  tzset();
  Kernel32Host k;
  time_t before = time(nullptr);
  Fields utc = timeOf(k, "GetSystemTime");
  Fields local = timeOf(k, "GetLocalTime");
  time_t after = time(nullptr);
  if (was) {
    setenv("TZ", saved.c_str(), 1);
  } else {
    unsetenv("TZ");
  }
  tzset();

  tm early{}, late{};
  gmtime_r(&before, &early);
  gmtime_r(&after, &late);
  bool sameDay = (utc.year == early.tm_year + 1900 && utc.month == early.tm_mon + 1 &&
                  utc.day == early.tm_mday && utc.weekday == early.tm_wday) ||
                 (utc.year == late.tm_year + 1900 && utc.month == late.tm_mon + 1 &&
                  utc.day == late.tm_mday && utc.weekday == late.tm_wday);
  EXPECT_TRUE(sameDay) << utc.year << "-" << utc.month << "-" << utc.day;
  EXPECT_LT(utc.hour, 24);
  EXPECT_LT(utc.minute, 60);
  EXPECT_LT(utc.second, 61);
  EXPECT_LT(utc.millisecond, 1000);
  int apart = ((local.hour * 60 + local.minute) - (utc.hour * 60 + utc.minute) + 1440) % 1440;
  EXPECT_GE(apart, 89);  // a minute may have begun between the two calls
  EXPECT_LE(apart, 91);
  EXPECT_THROW(k.call("GetSystemTime", {Kernel32Host::kReadOnly}), MachineFault);
}

}  // namespace
}  // namespace tarn::test
