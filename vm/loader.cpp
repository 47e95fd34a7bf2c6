/*
 * Turns the bytes of a PE32 file into a guest image ready to run. loadImage checks the signatures
 * and the fixed header fields first, edits a copy of the header block when another code size is
 * asked for, and takes the section layout from that copy. Sections are then mapped and filled in
 * ascending order, with resource addresses rebased while their section is still writable. Imports
 * are bound last, because descriptors and names are read from mapped guest memory. A bad image
 * ends in a LoadError, and machine faults met while rebasing or binding are turned into one.
 */
#include "vm/loader.h"

#include <algorithm>
#include <cstring>
#include <string>

#include "vm/image_layout.h"
#include "vm/pe_format.h"

namespace tarn {

namespace {

// The sections: the largest .text and the largest resources after it.
constexpr uint32_t kMaxImageSize = 0x1000 + layout::kLargestCodeSize + 0x01000000;
constexpr uint32_t kMaxImports = 4096;

// Adds in 64 bits, so a size near 4 GB does not wrap before the mask. The mask needs kPage to be a
// power of two: with 0x1000, 0x1001 gives 0x2000 and 0x2000 stays.
uint32_t pageUp(uint64_t n) {
  return static_cast<uint32_t>((n + GuestMemory::kPage - 1) & ~uint64_t{GuestMemory::kPage - 1});
}

// directory is an RVA. A table that points outside mapped memory raises MachineFault here, which
// loadImage catches.
void bindImports(GuestMemory& mem, HostPort& host, uint32_t directory) {
  for (uint32_t d = 0; d < kMaxImports; ++d) {
    addr_t desc = layout::kImageBase + directory + d * 20;
    uint32_t originalThunk = mem.read32(desc);
    uint32_t nameRva = mem.read32(desc + 12);
    uint32_t firstThunk = mem.read32(desc + 16);
    // The terminating descriptor; one with only one of the two fields zero is still processed.
    if (nameRva == 0 && firstThunk == 0) return;
    std::string dll = mem.cString(layout::kImageBase + nameRva, 256);
    uint32_t module = host.importModule(dll);
    if (!module) throw LoadError("the image needs the library " + dll + ", which is not here");
    // Without a separate name table the names come from the slots themselves. That works because
    // each thunk is read before its slot is overwritten with the address.
    addr_t names = layout::kImageBase + (originalThunk ? originalThunk : firstThunk);
    addr_t slots = layout::kImageBase + firstThunk;
    for (uint32_t i = 0; i < kMaxImports; ++i) {
      uint32_t thunk = mem.read32(names + 4 * i);
      if (thunk == 0) break;
      if (thunk & 0x80000000) throw LoadError("the image imports from " + dll + " by ordinal");
      // The 2 skips the 16-bit hint stored before the name.
      std::string function = mem.cString(layout::kImageBase + thunk + 2, 256);
      uint32_t address = host.importFunction(module, function);
      if (!address) throw LoadError("the function " + function + " is not in " + dll);
      mem.write32(slots + 4 * i, address);
    }
  }
  throw LoadError("the import table has no end");
}

// Moves the data entries of the resource section mapped at base (size
// bytes) by delta: their addresses are RVAs, which the move of the section
// changes. The tree is the usual three levels of directories.
void rebaseResources(GuestMemory& mem, addr_t base, uint32_t size, uint32_t delta) {
  constexpr uint32_t kSubdirectory = 0x80000000;
  // Directory and entry offsets count from the start of the section, not from the image base. The
  // level limit also ends the descent when a damaged tree points back at itself.
  auto walk = [&](auto& self, uint32_t directory, int level) -> void {
    if (level > 3 || uint64_t{directory} + 16 > size) return;
    // Named entries and numbered entries follow each other in one array, so their counts are
    // added.
    uint32_t entries = mem.read16(base + directory + 12) + mem.read16(base + directory + 14);
    // An entry is read only if all 8 of its bytes lie inside the section: for a directory at 0,
    // the first needs a size of at least 24.
    for (uint32_t i = 0; i < entries && directory + 16 + 8 * (i + 1) <= size; ++i) {
      uint32_t target = mem.read32(base + directory + 16 + 8 * i + 4);
      if (target & kSubdirectory) {
        self(self, target & ~kSubdirectory, level + 1);
      } else if (uint64_t{target} + 16 <= size) {
        // The first field of a data entry is the RVA of its data; with a delta of 0x100000,
        // 0x102000 becomes 0x202000.
        mem.write32(base + target, mem.read32(base + target) + delta);
      }
    }
  };
  walk(walk, 0, 1);
}

}  // namespace

LoadedImage loadImage(GuestMemory& mem, HostPort& host, const std::vector<uint8_t>& file,
                      std::optional<uint32_t> codeSize) {
  using namespace pe;
  // end is exclusive, and each call comes before the reads it covers.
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
  need(kSections + 2 * kSectionSize);
  if (std::memcmp(file.data() + kSignature, "PE\0\0", 4) != 0)
    throw LoadError("not a PE executable (no PE signature)");
  if (get16(file, kMachine) != kMachineI386)
    throw LoadError("not a 32-bit x86 image (machine is not 0x14C)");
  if (get16(file, kSectionCount) != 2 || get16(file, kOptionalSize) != 0xE0)
    throw LoadError("not a Tarn image (two sections expected)");
  if (get32(file, kImageBaseField) != layout::kImageBase)
    throw LoadError("not a Tarn image (image base is not 0x400000)");

  // The header fields as the image runs: .text of the size asked for, the
  // resource section right after it.
  std::vector<uint8_t> head(file.begin(), file.begin() + kSections + 2 * kSectionSize);
  const uint32_t rsrc = kSections + kSectionSize;
  if (codeSize) {
    uint32_t textRaw = get32(head, kSections + kSectionRawSize);
    // Besides its stored bytes, .text must keep kHereScratch bytes free. The 64-bit sum cannot
    // wrap.
    if (uint64_t{textRaw} + layout::kHereScratch > *codeSize)
      throw LoadError("the image's dictionary does not fit in " +
                      std::to_string(*codeSize / layout::kMegabyte) + " MB");
    uint32_t oldRva = get32(head, rsrc + kSectionVirtualAddress);
    uint32_t newRva = get32(head, kSections + kSectionVirtualAddress) + *codeSize;
    put32(head, kSections + kSectionVirtualSize, *codeSize);
    put32(head, rsrc + kSectionVirtualAddress, newRva);
    // Grows or shrinks by as much as the resource section moves: from 0x101000 to 0x201000, a size
    // of 0x103000 becomes 0x203000. Unsigned wrap-around cancels out when the section moves down.
    put32(head, kSizeOfImage, get32(head, kSizeOfImage) - oldRva + newRva);
    if (get32(head, kResourceDirectory)) put32(head, kResourceDirectory, newRva);
  }
  // The resources of an image whose .text is not 1 MB count from where the
  // resource section of a 1 MB one lies, as the application lays them out;
  // they move with the section.
  uint32_t delta = 0;
  // Tests the edited header, so a file that already carries another size is rebased even without
  // codeSize. A section lying lower gives a wrapped delta, which the 32-bit addition in
  // rebaseResources undoes.
  if (get32(head, kSections + kSectionVirtualSize) != layout::kCodeSize)
    delta = get32(head, rsrc + kSectionVirtualAddress) - layout::kResourceRva;

  // Read after the edits, so the limits apply to the size the image runs with.
  uint32_t sizeOfImage = get32(head, kSizeOfImage);
  if (sizeOfImage < 0x2000 || sizeOfImage > kMaxImageSize)
    throw LoadError("not a Tarn image (bad SizeOfImage)");
  uint32_t headers = get32(file, kSizeOfHeaders);
  if (headers == 0 || headers > 0x1000) throw LoadError("not a Tarn image (bad SizeOfHeaders)");
  need(headers);

  // Headers: one read-only page at the image base.
  mem.map(layout::kImageBase, 0x1000, Access::readWrite);
  mem.load(layout::kImageBase, file.data(), headers);
  // Lays the edited fields over the file's own, cut at SizeOfHeaders so that nothing beyond the
  // declared headers is written.
  mem.load(layout::kImageBase, head.data(), std::min<uint32_t>(headers, static_cast<uint32_t>(head.size())));

  // End of what is mapped so far. A section must start at or after it, which keeps the sections in
  // order and clear of the header page and each other.
  uint32_t mapped = 0x1000;
  for (int s = 0; s < 2; ++s) {
    uint32_t at = kSections + s * kSectionSize;
    uint32_t vsize = get32(head, at + kSectionVirtualSize);
    uint32_t rva = get32(head, at + kSectionVirtualAddress);
    uint32_t raw = get32(head, at + kSectionRawSize);
    uint32_t ptr = get32(head, at + kSectionRawPointer);
    uint32_t flags = get32(head, at + kSectionCharacteristics);
    if (rva % GuestMemory::kPage || rva < mapped || vsize == 0 ||
        uint64_t{rva} + vsize > sizeOfImage)
      throw LoadError("not a Tarn image (a section lies outside the image)");
    if (raw > 0 && uint64_t{ptr} + raw > file.size())
      throw LoadError("the file is truncated (a section runs past its end)");
    uint32_t span = pageUp(vsize);
    mem.map(layout::kImageBase + rva, span, Access::readWrite);
    // Stored data may be padded beyond the virtual size; the surplus is not loaded.
    if (raw > 0) mem.load(layout::kImageBase + rva, file.data() + ptr, std::min(raw, vsize));
    // Only the second section holds resources, and they must be rebased before the protect below
    // can make it read-only.
    if (s == 1 && delta) {
      try {
        rebaseResources(mem, layout::kImageBase + rva, std::min(raw, vsize), delta);
      } catch (const MachineFault&) {
        throw LoadError("not a Tarn image (a damaged resource section)");
      }
    }
    if (!(flags & 0x80000000)) mem.protect(layout::kImageBase + rva, span, Access::read);
    mapped = rva + span;
  }

  uint32_t imports = get32(head, kImportDirectory);
  if (imports) {
    try {
      bindImports(mem, host, imports);
    } catch (const MachineFault&) {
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
