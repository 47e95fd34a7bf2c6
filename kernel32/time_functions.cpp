#include "kernel32/time_functions.h"

#include "kernel32/clock.h"
#include "kernel32/kernel32.h"

namespace tarn::time_functions {

namespace {

void putTime(LibraryHost& host, addr_t at, const clock::SystemTime& t) {
  host.memory().write(at, t.data(), sizeof t);
}

// A LARGE_INTEGER: the low cell, then the high one.
uint32_t putCount(LibraryHost& host, addr_t at, uint64_t n) {
  const uint32_t cells[2] = {static_cast<uint32_t>(n), static_cast<uint32_t>(n >> 32)};
  host.memory().write(at, cells, sizeof cells);
  return 1;
}

}  // namespace

uint32_t sleep(LibraryHost& host, const Args& a) {
  uint32_t milliseconds = a[0];
  // Sleep(0) only gives way, often, in a loop: nothing is shown for it.
  if (milliseconds > 0) host.kernel32().flush();
  clock::pause(milliseconds);
  return 0;
}

uint32_t getTickCount(LibraryHost&, const Args&) { return clock::tickCount(); }

uint32_t queryPerformanceCounter(LibraryHost& host, const Args& a) {
  return putCount(host, a[0], clock::counter());
}

uint32_t queryPerformanceFrequency(LibraryHost& host, const Args& a) {
  return putCount(host, a[0], clock::counterFrequency());
}

uint32_t getLocalTime(LibraryHost& host, const Args& a) {
  putTime(host, a[0], clock::localTime());
  return 0;
}

uint32_t getSystemTime(LibraryHost& host, const Args& a) {
  putTime(host, a[0], clock::universalTime());
  return 0;
}

}  // namespace tarn::time_functions
