// The system's clocks as KERNEL32's time functions give them, and the wait
// of Sleep. Each system's own calls sit in clock_posix.cpp and
// clock_windows.cpp.
#pragma once

#include <array>
#include <cstdint>

namespace tarn::clock {

// A moment as SYSTEMTIME holds it: year, month, day of the week (0 is
// Sunday), day, hour, minute, second, millisecond.
using SystemTime = std::array<uint16_t, 8>;

// Now, in the user's time zone.
SystemTime localTime();
// Now, in UTC.
SystemTime universalTime();

// Milliseconds since the system started, suspended time included; it wraps
// after 49.7 days, as GetTickCount does.
uint32_t tickCount();

// A counter that only goes forward, and how many times it counts in a second.
uint64_t counter();
uint64_t counterFrequency();

// Waits the milliseconds given; kInfinite: for ever. 0 gives the processor
// to other programs that are ready to run, if any. (A later interrupt from
// the keyboard may cut it short: the wait is this function alone.)
inline constexpr uint32_t kInfinite = 0xFFFFFFFF;
void pause(uint32_t milliseconds);

}  // namespace tarn::clock
