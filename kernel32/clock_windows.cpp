// The clocks on Windows: the system's own.
#include "kernel32/clock.h"

#include <windows.h>

namespace tarn::clock {

namespace {

SystemTime fields(const SYSTEMTIME& t) {
  // The weekday comes before the day of the month, the order that SystemTime in clock.h lays down.
  return {t.wYear, t.wMonth, t.wDayOfWeek, t.wDay, t.wHour, t.wMinute, t.wSecond, t.wMilliseconds};
}

}  // namespace

SystemTime localTime() {
  SYSTEMTIME t;
  GetLocalTime(&t);
  return fields(t);
}

SystemTime universalTime() {
  SYSTEMTIME t;
  GetSystemTime(&t);
  return fields(t);
}

uint32_t tickCount() { return GetTickCount(); }

uint64_t counter() {
  LARGE_INTEGER n;
  QueryPerformanceCounter(&n);
  return static_cast<uint64_t>(n.QuadPart);
}

uint64_t counterFrequency() {
  LARGE_INTEGER n;
  QueryPerformanceFrequency(&n);
  return static_cast<uint64_t>(n.QuadPart);
}

// No case for 0 or kInfinite is needed: Sleep(0) gives up the time slice, and kInfinite equals the
// system's INFINITE, 0xFFFFFFFF.
void pause(uint32_t milliseconds) { Sleep(milliseconds); }

}  // namespace tarn::clock
