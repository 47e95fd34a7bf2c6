// Address space of the process, reserved without access and opened up a
// range at a time: the guest's memory and the decoded form of its code.
// The part for one operating system lives in reservation_<system>.cpp.
#pragma once

#include <cstdint>

namespace tarn {

enum class Access { read, readWrite };

struct Reservation {
  static uint8_t* reserve(uint64_t bytes);  // throws when it cannot
  static void release(uint8_t* base, uint64_t bytes);
  // Makes [at, at + bytes) accessible; pages new to access start zero, pages
  // accessible already keep their contents.
  static bool setAccess(uint8_t* at, uint64_t bytes, Access access);
};

}  // namespace tarn
