#include "kernel32/time_functions.h"

#include <algorithm>

#include "kernel32/clock.h"
#include "kernel32/kernel32.h"
#include "vm/machine.h"

namespace tarn::time_functions {

namespace {

// The longest piece of a Sleep, in milliseconds.
constexpr uint64_t kPiece = 50;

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

// In pieces, so that an interrupt (Ctrl+C at the console) ends it soon.
uint32_t sleep(LibraryHost& host, const Args& a) {
  uint32_t milliseconds = a[0];
  // Sleep(0) only gives way, often, in a loop: nothing is shown for it.
  if (milliseconds == 0) {
    clock::pause(0);
    return 0;
  }
  Kernel32& k32 = host.kernel32();
  k32.flush();
  const uint32_t mark = k32.interrupts();
  const uint64_t perMs = clock::counterFrequency() / 1000;
  const uint64_t end = clock::counter() + uint64_t{milliseconds} * perMs;
  // An interrupt that came just before the wait began is still pending in
  // the machine: it ends the wait as well.
  while (k32.interrupts() == mark && !Machine::interruptPending()) {
    uint64_t now = clock::counter();
    if (milliseconds != clock::kInfinite && now >= end) break;
    uint64_t left = milliseconds == clock::kInfinite ? kPiece : (end - now + perMs - 1) / perMs;
    clock::pause(static_cast<uint32_t>(std::min<uint64_t>(left, kPiece)));
  }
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
