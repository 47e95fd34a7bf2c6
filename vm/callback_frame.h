// The callback block and the callback frame: how guest code is run for a
// caller (a native call from threaded code, or Machine::callGuest) and how it
// comes back. The builder lays the block; the interpreter and the machine
// build and take down the frame.
#pragma once

#include <cstdint>

namespace tarn::callback {

// The callback block, offsets from X, its entry instruction. A CALL: word's
// code is a call (E8) to X; the block is laid one cell after another.
inline constexpr uint32_t kEntry = 0;              // callback_entry
inline constexpr uint32_t kExitCell = 4;           // a callback's one return-stack entry: X + kExitCodeField
inline constexpr uint32_t kExitCodeField = 8;      // the exit word's code field: X + kExitCode
inline constexpr uint32_t kExitCode = 12;          // callback_exit
inline constexpr uint32_t kResumeMarker = 16;      // return address: back into threaded code
inline constexpr uint32_t kHostReturnMarker = 20;  // return address: back to Machine::callGuest
inline constexpr uint32_t kBlockBytes = 24;

// The frame, offsets from its base. Above the base lie the return address and
// the arguments as a native call leaves them; below it the four registers the
// callback gives back when it exits.
inline constexpr uint32_t kSavedW = 0;
inline constexpr uint32_t kSavedRp = 4;
inline constexpr uint32_t kSavedTos = 8;
inline constexpr uint32_t kSavedIp = 12;
inline constexpr uint32_t kReturnAddress = 16;
inline constexpr uint32_t kArguments = 20;         // a1 .. a4, a1 lowest
inline constexpr uint32_t kArgumentCells = 4;
inline constexpr uint32_t kEnd = kArguments + 4 * kArgumentCells;  // the caller's sp once back
inline constexpr uint32_t kCells = kEnd / 4;

// The callback's return stack starts one cell below the frame, holding
// X + kExitCell; its data stack lies kDataStackGap bytes lower and holds
// a2 .. a4 (a1 is TOS).
inline constexpr uint32_t kDataStackGap = 256;
inline constexpr uint32_t kStackArguments = 4 * (kArgumentCells - 1);
constexpr uint32_t returnStack(uint32_t frame) { return frame - 4; }
constexpr uint32_t dataStack(uint32_t frame) { return frame - kDataStackGap - kStackArguments; }

}  // namespace tarn::callback
