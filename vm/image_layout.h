// Fixed addresses and offsets of a Tarn memory image.
#pragma once

#include <cstdint>

#include "vm/dictionary_header.h"

namespace tarn::layout {

inline constexpr uint32_t kImageBase = 0x400000;
inline constexpr uint32_t kCodeBase = 0x401000;        // .text: import area, origin, dictionary
inline constexpr uint32_t kCodeSize = 0x100000;        // 1 MB, read-write-execute
inline constexpr uint32_t kResourceRva = 0x101000;     // .rsrc section
inline constexpr uint32_t kFileToMemory = 0x400E00;    // address = file offset + this, in .text
inline constexpr uint32_t kHeaderBytes = 0x200;
inline constexpr uint32_t kImportAreaBytes = 0x1A0;
inline constexpr uint32_t kHeaderTemplateBytes = kHeaderBytes + kImportAreaBytes;  // 0x3A0

// Import area (inside .text, from 0x401000).
inline constexpr uint32_t kImportAddressTable = 0x401000;
inline constexpr uint32_t kImportDescriptor = 0x401048;
inline constexpr uint32_t kHintNames = 0x401070;
inline constexpr uint32_t kKernel32Name = 0x401190;

// The origin area.
inline constexpr uint32_t kOrigin = 0x4011A0;
namespace origin {
inline constexpr uint32_t jump = 0x00;          // EB 53: to the start-up code at +0x55
inline constexpr uint32_t marker = 0x02;        // 00 03
inline constexpr uint32_t userPointer = 0x04;
inline constexpr uint32_t userAreaSize = 0x08;
inline constexpr uint32_t returnStackSize = 0x0C;
inline constexpr uint32_t bootTable = 0x10;     // nine cells
inline constexpr uint32_t resourceAddress = 0x34;
inline constexpr uint32_t resourceLength = 0x38;
inline constexpr uint32_t stdinHandle = 0x3C;
inline constexpr uint32_t stdoutHandle = 0x40;
inline constexpr uint32_t consoleHandle = 0x44;
inline constexpr uint32_t generation = 0x48;
inline constexpr uint32_t subsystem = 0x4C;     // one byte
inline constexpr uint32_t consoleName = 0x4D;   // "CON" and a NUL
inline constexpr uint32_t bytesWritten = 0x51;  // one unaligned cell
inline constexpr uint32_t startupCode = 0x55;
}  // namespace origin

// The boot table: initial values of the first nine user variables.
namespace boot {
inline constexpr uint32_t s0 = 0, r0 = 1, tib = 2, dp = 3, fence = 4, vocLink = 5, warning = 6,
                          base = 7, width = 8;
inline constexpr uint32_t cells = 9;
}  // namespace boot

// User variables: byte offsets in the user area.
namespace user {
inline constexpr uint32_t s0 = 0, r0 = 4, tib = 8, dp = 12, fence = 16, vocLink = 20,
                          warning = 24, base = 28, width = 32, state = 36, in = 40, out = 44,
                          hld = 48, context = 52, current = 56, csp = 60, dpl = 64;
// After ARG# (68) and LINE-DP (72): the input source beyond the terminal's
// line, and the innermost CATCH frame, which a fault's recovery keeps.
inline constexpr uint32_t sourceId = 76, sourceLength = 80, handler = 84;
}  // namespace user

inline constexpr uint32_t kUserAreaSize = 256;
inline constexpr uint32_t kReturnStackSize = 2048;

// Resource description of an image without resources (also what FORGET leaves).
inline constexpr uint32_t kNoResourceAddress = 0x402E00;

// The main thread's stack lies below the image with one guard page between.
inline constexpr uint32_t kStackTop = kImageBase - 0x1000;

// Host-owned guest data (the command line), above the low guard.
inline constexpr uint32_t kHostData = 0x10000;
inline constexpr uint32_t kHostDataSize = 0x10000;

// The lines of the source files being included: one buffer of kSourceLineBytes
// for each depth of INCLUDE, so that the line that included a file is still
// there, unchanged, when the file ends.
inline constexpr uint32_t kSourceDepth = 32;
inline constexpr uint32_t kSourceLineBytes = 1024;  // 1023 characters and a 0 byte
inline constexpr uint32_t kSourceLines = 0x20000;
inline constexpr uint32_t kSourceLinesSize = kSourceDepth * kSourceLineBytes;

// A page of the machine's own: the upper-case copy of a name that a search
// of a case-folding vocabulary looks for (a count byte and 31 characters),
// and the report of the last fault the machine recovered from, its throw
// code first and then its text, which is one short line.
inline constexpr uint32_t kMachinePage = kSourceLines + kSourceLinesSize;  // 0x28000
inline constexpr uint32_t kMachinePageSize = 0x1000;
inline constexpr uint32_t kFoldedName = kMachinePage;
inline constexpr uint32_t kFaultCode = kMachinePage + 0x40;
inline constexpr uint32_t kFaultText = kFaultCode + 4;
inline constexpr uint32_t kFaultTextBytes = 0x100;

// Addresses of host functions: a range no memory uses.
inline constexpr uint32_t kHostFunctions = 0xE0000000;
inline constexpr uint32_t kHostFunctionsEnd = 0xF0000000;

// The dummy header of every vocabulary, read as a cell.
inline constexpr uint32_t kDummyHeader = 0xA0202083;

// HERE's region: from the end of the null word up to kHighestHere, 4096
// bytes below the end of .text; the bytes above the highest HERE are the
// scratch that words use there.
inline constexpr uint32_t kHereScratch = 0x1000;
inline constexpr uint32_t kHighestHere = kCodeBase + kCodeSize - kHereScratch;  // 0x500000

// .text may be run larger than its file says (tarn --dictionary): 1 to 256
// MB. Its size as it runs is the section's virtual size in the headers in
// guest memory, which the loader sets, and which SAVE writes.
inline constexpr uint32_t kMegabyte = 0x100000;
inline constexpr uint32_t kLargestCodeSize = 256 * kMegabyte;
inline constexpr uint32_t kCodeSizeField = kImageBase + 0x138 + 8;  // .text's VirtualSize

// The values above that the kernel's Forth sources use, by name: the builder
// lays [LAYOUT] NAME as the number it stands for (vm/builder/kernel_image.cpp).
struct LayoutName {
  const char* name;
  uint32_t value;
};
inline constexpr LayoutName kLayoutNames[] = {
    // Origin offsets, for +ORIGIN.
    {"BOOT-TIB", origin::bootTable + 4 * boot::tib},          // 24
    {"BOOT-DP", origin::bootTable + 4 * boot::dp},            // 28
    {"BOOT-VOC-LINK", origin::bootTable + 4 * boot::vocLink}, // 36
    {"RESOURCE-ADDRESS", origin::resourceAddress},            // 52
    {"RESOURCE-LENGTH", origin::resourceLength},              // 56
    {"GENERATION", origin::generation},                       // 72
    {"SUBSYSTEM", origin::subsystem},                         // 76
    // Addresses and cells.
    {"NO-RESOURCE", kNoResourceAddress},
    {"DUMMY-HEADER", kDummyHeader},
    {"CODE-SIZE", kCodeSizeField},
    {"CODE-END-TO-LIMIT", kCodeBase - kHereScratch + 1},  // the limit of HERE, less the size
    {"FOLDED-NAME", kFoldedName},
    // The bits and offsets of a dictionary header (vm/dictionary_header.h).
    {"HEADER-MARK", header::kMark},
    {"HEADER-IMMEDIATE", header::kImmediate},
    {"HEADER-SMUDGE", header::kSmudge},
    {"HEADER-NEW", header::kMark | header::kSmudge},  // the count bits of a header being made
    {"HEADER-LENGTH", header::kLength},
    {"HEADER-CHARACTER", header::kCharacter},
    {"HEADER-PFA", header::kParameterFieldAfterName},
    {"FAULT-CODE", kFaultCode},
    {"FAULT-TEXT", kFaultText},
    // User-variable offsets, for USER.
    {"USER-S0", user::s0},
    {"USER-R0", user::r0},
    {"USER-TIB", user::tib},
    {"USER-DP", user::dp},
    {"USER-FENCE", user::fence},
    {"USER-VOC-LINK", user::vocLink},
    {"USER-WARNING", user::warning},
    {"USER-BASE", user::base},
    {"USER-WIDTH", user::width},
    {"USER-STATE", user::state},
    {"USER-IN", user::in},
    {"USER-OUT", user::out},
    {"USER-HLD", user::hld},
    {"USER-CONTEXT", user::context},
    {"USER-CURRENT", user::current},
    {"USER-CSP", user::csp},
    {"USER-DPL", user::dpl},
    {"USER-SOURCE-ID", user::sourceId},
    {"USER-SOURCE-LENGTH", user::sourceLength},
    {"USER-HANDLER", user::handler},
};

}  // namespace tarn::layout
