// The clocks over POSIX: clock_gettime(2) and nanosleep(2).
#include "kernel32/clock.h"

#include <sched.h>
#include <time.h>
#include <unistd.h>

#include <cerrno>

namespace tarn::clock {

namespace {

SystemTime fields(const tm& t, long nanoseconds) {
  return {static_cast<uint16_t>(t.tm_year + 1900), static_cast<uint16_t>(t.tm_mon + 1),
          static_cast<uint16_t>(t.tm_wday),        static_cast<uint16_t>(t.tm_mday),
          static_cast<uint16_t>(t.tm_hour),        static_cast<uint16_t>(t.tm_min),
          static_cast<uint16_t>(t.tm_sec),         static_cast<uint16_t>(nanoseconds / 1000000)};
}

timespec now(clockid_t which) {
  timespec t{};
  clock_gettime(which, &t);
  return t;
}

// The clock of GetTickCount: time since the start, the time the machine
// was suspended included (the monotonic clock leaves that out).
#ifdef CLOCK_BOOTTIME
constexpr clockid_t kSinceStart = CLOCK_BOOTTIME;
#else
constexpr clockid_t kSinceStart = CLOCK_MONOTONIC;
#endif

constexpr uint64_t kNanoseconds = 1000000000;

}  // namespace

SystemTime localTime() {
  timespec t = now(CLOCK_REALTIME);
  tm parts{};
  localtime_r(&t.tv_sec, &parts);
  return fields(parts, t.tv_nsec);
}

SystemTime universalTime() {
  timespec t = now(CLOCK_REALTIME);
  tm parts{};
  gmtime_r(&t.tv_sec, &parts);
  return fields(parts, t.tv_nsec);
}

uint32_t tickCount() {
  timespec t = now(kSinceStart);
  return static_cast<uint32_t>(static_cast<uint64_t>(t.tv_sec) * 1000 +
                               static_cast<uint64_t>(t.tv_nsec) / 1000000);
}

uint64_t counter() {
  timespec t = now(CLOCK_MONOTONIC);
  return static_cast<uint64_t>(t.tv_sec) * kNanoseconds + static_cast<uint64_t>(t.tv_nsec);
}

uint64_t counterFrequency() { return kNanoseconds; }

void pause(uint32_t milliseconds) {
  if (milliseconds == 0) {
    sched_yield();
    return;
  }
  if (milliseconds == kInfinite) {
    for (;;) ::pause();
  }
  // A signal that does not end the process does not end the wait either.
  timespec left{static_cast<time_t>(milliseconds / 1000),
                static_cast<long>(milliseconds % 1000) * 1000000};
  while (nanosleep(&left, &left) != 0 && errno == EINTR) {
  }
}

}  // namespace tarn::clock
