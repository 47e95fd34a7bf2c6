// A dictionary header, as the kernel lays it down and every reader of the
// dictionary (the search, the index, the machine's own lookups, the
// builder) reads it:
//
//   count byte       bit 7 set; bit 6 the word is immediate; bit 5 it is
//                    smudged (a search passes it by); bits 0-4 the length
//   name             the characters kept (up to WIDTH), bit 7 set on the last
//   link             the count byte's address of the header before, 0 at the end
//   code field       the address of the code the word runs
//   parameter field
//
// The Forth side reads the same bits by their [LAYOUT] names
// (vm/image_layout.h): HEADER-MARK, HEADER-IMMEDIATE, HEADER-SMUDGE,
// HEADER-NEW (mark and smudge), HEADER-LENGTH, HEADER-CHARACTER, HEADER-PFA.
#pragma once

#include <cstdint>

namespace tarn::header {

inline constexpr uint8_t kMark = 0x80;       // the count byte's bit 7, and the last character's
inline constexpr uint8_t kImmediate = 0x40;
inline constexpr uint8_t kSmudge = 0x20;
inline constexpr uint8_t kLength = 0x1F;     // the name's length
inline constexpr uint8_t kCompared = kSmudge | kLength;  // what a search compares of the count byte
inline constexpr uint8_t kCharacter = 0x7F;  // a name character without its mark

inline constexpr uint32_t kLinkBytes = 4;
// The fields after the name's last character, counted from it.
inline constexpr uint32_t kLinkAfterName = 1;
inline constexpr uint32_t kCodeFieldAfterName = kLinkAfterName + kLinkBytes;  // 5
inline constexpr uint32_t kParameterFieldAfterName = kCodeFieldAfterName + 4;  // 9

}  // namespace tarn::header
