// The PE32 file that holds a Tarn image: its header fields and import area.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "vm/image_layout.h"

namespace tarn::pe {

// Offsets of the header fields in the file (PE header at 0x40).
inline constexpr uint32_t kPeOffsetField = 0x3C;
inline constexpr uint32_t kSignature = 0x40;
inline constexpr uint32_t kMachine = 0x44;
inline constexpr uint32_t kSectionCount = 0x46;
inline constexpr uint32_t kOptionalSize = 0x54;
inline constexpr uint32_t kSizeOfCode = 0x5C;
inline constexpr uint32_t kEntryPoint = 0x68;
inline constexpr uint32_t kImageBaseField = 0x74;
inline constexpr uint32_t kSizeOfImage = 0x90;
inline constexpr uint32_t kSizeOfHeaders = 0x94;
inline constexpr uint32_t kSubsystem = 0x9C;
inline constexpr uint32_t kStackReserve = 0xA0;
inline constexpr uint32_t kImportDirectory = 0xC0;
inline constexpr uint32_t kResourceDirectory = 0xC8;
inline constexpr uint32_t kResourceDirectorySize = 0xCC;
inline constexpr uint32_t kSections = 0x138;
inline constexpr uint32_t kSectionSize = 40;
// Within a section entry.
inline constexpr uint32_t kSectionVirtualSize = 8;
inline constexpr uint32_t kSectionVirtualAddress = 12;
inline constexpr uint32_t kSectionRawSize = 16;
inline constexpr uint32_t kSectionRawPointer = 20;
inline constexpr uint32_t kSectionCharacteristics = 36;

inline constexpr uint16_t kMachineI386 = 0x14C;
inline constexpr uint16_t kSubsystemGui = 2;
inline constexpr uint16_t kSubsystemConsole = 3;

// The seventeen KERNEL32 functions of the import address table, in order, with hints.
struct Import {
  const char* name;
  uint16_t hint;
};
inline constexpr Import kKernelImports[] = {
    {"ExitProcess", 117},
    {"LoadLibraryA", 425},
    {"GetProcAddress", 297},
    {"GetModuleFileNameA", 271},
    {"GetCommandLineA", 182},
    {"GetStdHandle", 317},
    {"CreateFileA", 50},
    {"OpenFile", 463},
    {"ReadFile", 509},
    {"WriteFile", 697},
    {"GetFileSize", 254},
    {"SetFilePointer", 587},
    {"CloseHandle", 25},
    {"GetLastError", 261},
    {"GetNumberOfConsoleInputEvents", 282},
    {"PeekConsoleInputA", 478},
    {"ReadConsoleInputA", 498},
};

// Little-endian field access on a byte buffer.
uint32_t get32(const std::vector<uint8_t>& b, uint32_t at);
uint16_t get16(const std::vector<uint8_t>& b, uint32_t at);
void put32(std::vector<uint8_t>& b, uint32_t at, uint32_t v);
void put16(std::vector<uint8_t>& b, uint32_t at, uint16_t v);

// The 0x3A0 bytes that start every image file: headers and import area, with
// the fields that depend on the image (sizes, resource, subsystem) set from
// the arguments the way SAVE sets them.
struct ImageShape {
  uint32_t here;             // first free byte of the dictionary
  uint32_t resourceAddress;  // resource block in memory
  uint32_t resourceLength;
  uint8_t subsystem;
  uint32_t codeSize = layout::kCodeSize;  // .text's size as it runs; the resources follow
};
std::vector<uint8_t> headerTemplate(const ImageShape& shape);
// Sets the fields that SAVE recomputes in a header template copy.
void setShape(std::vector<uint8_t>& header, const ImageShape& shape);
// HERE rounded up to 512 bytes.
uint32_t paddedEnd(uint32_t here);

}  // namespace tarn::pe
