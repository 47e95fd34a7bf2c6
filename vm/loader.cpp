/*
 * Turns the bytes of a PE32 file into a mapped guest image. loadImage checks the header fields
 * first, copies the header page and two sections into guest memory, then has bindImports replace
 * the name references in the import address table with addresses from the host. Pages are mapped
 * writable to be filled and lose that access afterwards where the image does not ask for it.
 */
#include "vm/loader.h"

#include <algorithm>
#include <cstring>
#include <string>

#include "vm/image_layout.h"
#include "vm/pe_format.h"

namespace tarn {

namespace {

constexpr uint32_t kMaxImageSize = 0x04000000;  // 64 MB of sections at most
constexpr uint32_t kMaxImports = 4096;

// The sum is taken in 64 bits so that a large size cannot wrap. With 4 KB pages 0x1800 becomes
// 0x2000, and 0x2000 stays.
uint32_t pageUp(uint64_t n) {
  return static_cast<uint32_t>((n + GuestMemory::kPage - 1) & ~uint64_t{GuestMemory::kPage - 1});
}

void bindImports(GuestMemory& mem, HostPort& host, uint32_t directory) {
  for (uint32_t d = 0; d < kMaxImports; ++d) {
    addr_t desc = layout::kImageBase + directory + d * 20;
    uint32_t originalThunk = mem.read32(desc);
    uint32_t nameRva = mem.read32(desc + 12);
    uint32_t firstThunk = mem.read32(desc + 16);
    if (nameRva == 0 && firstThunk == 0) return;
    std::string dll = mem.cString(layout::kImageBase + nameRva, 256);
    uint32_t module = host.importModule(dll);
    if (!module) throw LoadError("the image needs the library " + dll + ", which is not here");
    // A descriptor without a separate name list keeps its names in the address table itself. That
    // works because each slot is read before the write at the end of the loop body replaces it.
    addr_t names = layout::kImageBase + (originalThunk ? originalThunk : firstThunk);
    addr_t slots = layout::kImageBase + firstThunk;
    for (uint32_t i = 0; i < kMaxImports; ++i) {
      uint32_t thunk = mem.read32(names + 4 * i);
      if (thunk == 0) break;
      if (thunk & 0x80000000) throw LoadError("the image imports from " + dll + " by ordinal");
      std::string function = mem.cString(layout::kImageBase + thunk + 2, 256);
      uint32_t address = host.importFunction(module, function);
      if (!address) throw LoadError("the function " + function + " is not in " + dll);
      mem.write32(slots + 4 * i, address);
    }
  }
  throw LoadError("the import table has no end");
}

}  // namespace

LoadedImage loadImage(GuestMemory& mem, HostPort& host, const std::vector<uint8_t>& file) {
  using namespace pe;
  auto need = [&](uint64_t end) {
    if (end > file.size()) throw LoadError("the file is truncated");
  };
  need(0x40);
  if (file[0] != 'M' || file[1] != 'Z') throw LoadError("not an executable (no MZ signature)");
  uint32_t peAt = get32(file, kPeOffsetField);
  if (peAt != 0x40) {
    // The header block is fixed: every field lies at its offset from 0x40.
    throw LoadError("not a Tarn image (PE header not at 0x40)");
  }
  // get16 and get32 check no bounds, so this test has to cover the header fields read below, up to
  // the end of the second section header.
  need(kSections + 2 * kSectionSize);
  if (std::memcmp(file.data() + kSignature, "PE\0\0", 4) != 0)
    throw LoadError("not a PE executable (no PE signature)");
  if (get16(file, kMachine) != kMachineI386)
    throw LoadError("not a 32-bit x86 image (machine is not 0x14C)");
  if (get16(file, kSectionCount) != 2 || get16(file, kOptionalSize) != 0xE0)
    throw LoadError("not a Tarn image (two sections expected)");
  if (get32(file, kImageBaseField) != layout::kImageBase)
    throw LoadError("not a Tarn image (image base is not 0x400000)");

  uint32_t sizeOfImage = get32(file, kSizeOfImage);
  if (sizeOfImage < 0x2000 || sizeOfImage > kMaxImageSize)
    throw LoadError("not a Tarn image (bad SizeOfImage)");
  uint32_t headers = get32(file, kSizeOfHeaders);
  if (headers == 0 || headers > 0x1000) throw LoadError("not a Tarn image (bad SizeOfHeaders)");
  need(headers);

  // Headers: one read-only page at the image base.
  mem.map(layout::kImageBase, 0x1000, Access::readWrite);
  mem.load(layout::kImageBase, file.data(), headers);

  // End of the pages taken so far, relative to the image base. Sections must ascend without
  // sharing a page: one at 0x1000 with size 0x1800 moves this to 0x3000, and a next one at 0x2000
  // is refused.
  uint32_t mapped = 0x1000;
  for (int s = 0; s < 2; ++s) {
    uint32_t at = kSections + s * kSectionSize;
    uint32_t vsize = get32(file, at + kSectionVirtualSize);
    uint32_t rva = get32(file, at + kSectionVirtualAddress);
    uint32_t raw = get32(file, at + kSectionRawSize);
    uint32_t ptr = get32(file, at + kSectionRawPointer);
    uint32_t flags = get32(file, at + kSectionCharacteristics);
    if (rva % GuestMemory::kPage || rva < mapped || vsize == 0 ||
        uint64_t{rva} + vsize > sizeOfImage)
      throw LoadError("not a Tarn image (a section lies outside the image)");
    if (raw > 0 && uint64_t{ptr} + raw > file.size())
      throw LoadError("the file is truncated (a section runs past its end)");
    uint32_t span = pageUp(vsize);
    mem.map(layout::kImageBase + rva, span, Access::readWrite);
    // The raw size is padded for the file and may exceed the virtual size; the smaller one keeps
    // the copy inside the span.
    if (raw > 0) mem.load(layout::kImageBase + rva, file.data() + ptr, std::min(raw, vsize));
    // Bit 31 is write permission. bindImports runs later, so a section holding the address table
    // needs it.
    if (!(flags & 0x80000000)) mem.protect(layout::kImageBase + rva, span, Access::read);
    mapped = rva + span;
  }

  uint32_t imports = get32(file, kImportDirectory);
  if (imports) {
    try {
      bindImports(mem, host, imports);
    } catch (const MachineFault&) {
      // Machine::run catches only LoadError while loading, so the fault is turned into one here.
      throw LoadError("not a Tarn image (the import table lies outside the image)");
    }
  }
  mem.protect(layout::kImageBase, 0x1000, Access::read);

  LoadedImage image;
  image.entry = layout::kImageBase + get32(file, kEntryPoint);
  image.subsystem = get16(file, kSubsystem);
  image.stackReserve = get32(file, kStackReserve);
  return image;
}

}  // namespace tarn
