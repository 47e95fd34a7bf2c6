/*
 * Builds the start of an image file, the PE headers followed by the import area, and patches the
 * fields that vary from image to image. headerTemplate starts from zeroes, writes the fixed
 * fields, calls setShape for sizes and places, then fills the import area. setShape also works
 * alone on an existing header; the buffer must already hold every field, since nothing here grows
 * it.
 */
#include "vm/pe_format.h"

#include <cstring>

#include "vm/image_layout.h"

namespace tarn::pe {

// The copy works at any alignment but keeps the host's byte order, so the little-endian fields
// need a little-endian host.
uint32_t get32(const std::vector<uint8_t>& b, uint32_t at) {
  uint32_t v;
  std::memcpy(&v, b.data() + at, 4);
  return v;
}
uint16_t get16(const std::vector<uint8_t>& b, uint32_t at) {
  uint16_t v;
  std::memcpy(&v, b.data() + at, 2);
  return v;
}
void put32(std::vector<uint8_t>& b, uint32_t at, uint32_t v) { std::memcpy(b.data() + at, &v, 4); }
void put16(std::vector<uint8_t>& b, uint32_t at, uint16_t v) { std::memcpy(b.data() + at, &v, 2); }

// 0x401234 gives 0x401400; a multiple of 512 stays as it is.
uint32_t paddedEnd(uint32_t here) { return (here + 0x1FF) & ~uint32_t{0x1FF}; }

void setShape(std::vector<uint8_t>& h, const ImageShape& s) {
  uint32_t code = paddedEnd(s.here) - layout::kCodeBase;
  // Whole 4 KB pages: length 0x1234 gives 0x2000. An empty resource block still gets one page, so
  // the section never has virtual size 0.
  uint32_t v = s.resourceLength == 0 ? 0x1000 : (s.resourceLength + 0xFFF) & ~uint32_t{0xFFF};
  put32(h, kSizeOfCode, code);
  put32(h, kSections + kSectionRawSize, code);
  h[kSubsystem] = s.subsystem;
  put32(h, kResourceDirectorySize, s.resourceLength);
  put32(h, kSections + kSectionSize + kSectionRawSize, s.resourceLength);
  put32(h, kSections + kSectionSize + kSectionVirtualSize, v);
  // .text starts at 0x1000 from the image base, so codeSize must be a multiple of 0x1000 to keep
  // the resources page-aligned.
  uint32_t resources = 0x1000 + s.codeSize;
  put32(h, kSections + kSectionVirtualSize, s.codeSize);
  put32(h, kSections + kSectionSize + kSectionVirtualAddress, resources);
  put32(h, kResourceDirectory, resources);
  put32(h, kSizeOfImage, resources + v);
  // Turns an address into a file offset, rounded up to 512: 0x401400 gives 0x4007FF, and the mask
  // drops the 0x400000 base and the low nine bits, leaving 0x600.
  put32(h, kSections + kSectionSize + kSectionRawPointer,
        (s.resourceAddress - 0xC01) & 0xFFBFFE00);
}

std::vector<uint8_t> headerTemplate(const ImageShape& shape) {
  std::vector<uint8_t> h(layout::kHeaderTemplateBytes, 0);
  // DOS header and stub.
  h[0] = 'M';
  h[1] = 'Z';
  put16(h, 0x04, 2);
  put16(h, 0x08, 2);
  put16(h, 0x0C, 0xFFFF);
  put16(h, 0x10, 0x1E0);
  put16(h, 0x18, 0x1C);
  const uint8_t stub[] = {0xBA, 0x0B, 0x01, 0xB4, 0x09, 0xCD, 0x21, 0xB4, 0x4C, 0xCD, 0x21};
  std::memcpy(h.data() + 0x20, stub, sizeof stub);
  // The text ends at 0x3C, just where the PE offset field begins, so it cannot grow.
  std::memcpy(h.data() + 0x2B, "Win-32 program\r\n$", 17);
  put32(h, kPeOffsetField, 0x40);
  // File header.
  std::memcpy(h.data() + kSignature, "PE\0\0", 4);
  put16(h, kMachine, kMachineI386);
  put16(h, kSectionCount, 2);
  put32(h, 0x48, 0x5537A91E);
  // The optional header runs from 0x58 for 0xE0 bytes, up to kSections at 0x138.
  put16(h, kOptionalSize, 0xE0);
  put16(h, 0x56, 0x10F);
  // Optional header.
  put16(h, 0x58, 0x10B);
  h[0x5A] = 5;
  h[0x5B] = 12;
  put32(h, kEntryPoint, layout::kOrigin - layout::kImageBase);
  put32(h, 0x6C, 0x1000);
  put32(h, 0x70, 0x3000);
  put32(h, kImageBaseField, layout::kImageBase);
  put32(h, 0x78, 0x1000);
  put32(h, 0x7C, 0x200);
  put16(h, 0x80, 4);  // operating system 4.0
  put16(h, 0x88, 4);  // subsystem 4.0
  put32(h, kSizeOfHeaders, 0x200);
  put32(h, 0x98, 0x15529);
  put32(h, kStackReserve, 0x100000);
  put32(h, 0xA4, 0x1000);
  put32(h, 0xA8, 0x100000);
  put32(h, 0xAC, 0x1000);
  put32(h, 0xB4, 16);
  put32(h, kImportDirectory, layout::kImportDescriptor - layout::kImageBase);
  // Two 20-byte descriptors: KERNEL32's and the zero one that ends the list.
  put32(h, kImportDirectory + 4, 0x28);
  put32(h, kResourceDirectory, layout::kResourceRva);
  put32(h, 0x118, 0x1000);
  // Eighteen cells of 4 bytes: seventeen imports and a closing zero.
  put32(h, 0x11C, 0x48);
  // Sections.
  std::memcpy(h.data() + kSections, ".text", 5);
  put32(h, kSections + kSectionVirtualSize, layout::kCodeSize);
  put32(h, kSections + kSectionVirtualAddress, 0x1000);
  put32(h, kSections + kSectionRawPointer, 0x200);
  put32(h, kSections + kSectionCharacteristics, 0xE0000020);
  std::memcpy(h.data() + kSections + kSectionSize, ".rsrc", 5);
  put32(h, kSections + kSectionSize + kSectionVirtualAddress, layout::kResourceRva);
  put32(h, kSections + kSectionSize + kSectionCharacteristics, 0x40000040);
  // Must follow the writes above, because it replaces some of them with the shape's values.
  setShape(h, shape);

  // Import area at file offset 0x200 (address 0x401000).
  const uint32_t area = layout::kHeaderBytes;
  auto fileOf = [&](uint32_t address) { return area + (address - layout::kCodeBase); };
  uint32_t entry = layout::kHintNames;
  uint32_t cell = layout::kImportAddressTable;
  for (const Import& imp : kKernelImports) {
    put32(h, fileOf(cell), entry - layout::kImageBase);
    put16(h, fileOf(entry), imp.hint);
    size_t n = std::strlen(imp.name);
    std::memcpy(h.data() + fileOf(entry) + 2, imp.name, n);
    // Hint, name and its zero byte, rounded up to even: "LoadLibraryA" takes 2 + 12 + 1 = 15, so
    // 16.
    entry += static_cast<uint32_t>((2 + n + 1 + 1) & ~size_t{1});
    cell += 4;
  }
  uint32_t d = fileOf(layout::kImportDescriptor);
  put32(h, d + 12, layout::kKernel32Name - layout::kImageBase);
  // The descriptor's first field stays zero, so the names are found through the address table
  // itself.
  put32(h, d + 16, layout::kImportAddressTable - layout::kImageBase);
  std::memcpy(h.data() + fileOf(layout::kKernel32Name), "KERNEL32", 8);
  return h;
}

}  // namespace tarn::pe
