/*
 * Finds a resource by descending the three levels of the PE resource directory: type, name,
 * language. Names are resolved to a number or a text first, and the same lookup serves each level.
 * Offsets in the directory count from the start of the resource section, while the final data
 * entry holds an address relative to the image. Damage shows up as a MachineFault or a failed
 * range check and ends the search without a result.
 */
#include "window_system/resources.h"

#include <cctype>

#include "win32/constants.h"
#include "vm/image_layout.h"
#include "vm/pe_format.h"

namespace tarn {

using namespace win32;

namespace {

// Limits how long a directory with damaged counts can keep the search busy.
constexpr uint32_t kMaxEntries = 4096;
constexpr uint32_t kSubdirectory = 0x80000000;

// Only ASCII is folded, which also keeps the argument within the range toupper accepts.
char16_t upper(char16_t c) { return c < 0x80 ? static_cast<char16_t>(std::toupper(c)) : c; }

bool sameText(const std::u16string& a, const std::u16string& b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    if (upper(a[i]) != upper(b[i])) return false;
  }
  return true;
}

// Reads within the resource section only: every offset the directory holds
// is checked against its size, so a damaged block finds nothing.
class Section {
 public:
  Section(const GuestMemory& memory, uint32_t base, uint32_t size)
      : memory_(memory), base_(base), size_(size) {}
  // The first test makes the subtraction valid, and no sum is formed that could wrap. With a size
  // of 100, four bytes at 96 fit and at 97 they don't.
  bool holds(uint32_t offset, uint32_t n) const { return offset <= size_ && n <= size_ - offset; }
  uint32_t u32(uint32_t offset) const {
    if (!holds(offset, 4)) throw MachineFault{FaultKind::access, base_ + offset};
    return memory_.read32(base_ + offset);
  }
  uint16_t u16(uint32_t offset) const {
    if (!holds(offset, 2)) throw MachineFault{FaultKind::access, base_ + offset};
    return memory_.read16(base_ + offset);
  }
  std::u16string name(uint32_t offset) const {
    // A name is a count of 16-bit units followed by the units, with no terminator.
    uint16_t n = u16(offset);
    std::u16string s;
    for (uint16_t i = 0; i < n; ++i) s.push_back(static_cast<char16_t>(u16(offset + 2 + 2 * i)));
    return s;
  }

 private:
  const GuestMemory& memory_;
  uint32_t base_;
  uint32_t size_;
};

// The entry of a directory that matches, or nullopt: named entries first,
// then the numbered ones, as the format orders them.
std::optional<uint32_t> lookup(const Section& s, uint32_t directory, const ResourceName* wanted) {
  // The header is 16 bytes with the two counts at its end; entries of 8 bytes follow, so entry 2
  // starts at byte 32.
  uint32_t named = s.u16(directory + 12);
  uint32_t numbered = s.u16(directory + 14);
  if (named + numbered > kMaxEntries) return std::nullopt;
  for (uint32_t i = 0; i < named + numbered; ++i) {
    uint32_t entry = directory + 16 + 8 * i;
    uint32_t id = s.u32(entry);
    uint32_t target = s.u32(entry + 4);
    // Without a wanted name the first entry is taken; findResource uses this for the language
    // level.
    if (!wanted) return target;
    // The high bit marks an entry identified by text, and the remaining bits are then the offset
    // of that text.
    bool isName = id & 0x80000000;
    if (wanted->isId ? (!isName && (id & 0xFFFF) == wanted->id)
                     : (isName && sameText(s.name(id & 0x7FFFFFFF), wanted->text)))
      return target;
  }
  return std::nullopt;
}

}  // namespace

ResourceName ResourceName::fromGuest(const GuestMemory& memory, uint32_t argument) {
  // Such values can't be addresses of names, so they must not be read as pointers.
  if (argument < 0x10000) return number(static_cast<uint16_t>(argument));
  std::string text = memory.cString(argument, 256);
  if (text.size() > 1 && text[0] == '#') {
    uint32_t n = 0;
    bool digits = true;
    for (size_t i = 1; i < text.size() && digits; ++i) {
      digits = std::isdigit(static_cast<unsigned char>(text[i]));
      n = n * 10 + static_cast<uint32_t>(text[i] - '0');
      // Checked after each digit, so the number can't overflow: "#123" gives 123, while "#65536"
      // passes 0xFFFF and is kept as a text.
      if (n > 0xFFFF) digits = false;
    }
    if (digits) return number(static_cast<uint16_t>(n));
  }
  ResourceName r;
  r.isId = false;
  // Going through uint8_t keeps bytes from 0x80 up from being sign-extended into other characters.
  for (char c : text) r.text.push_back(static_cast<char16_t>(static_cast<uint8_t>(c)));
  return r;
}

std::optional<ResourceData> findResource(const GuestMemory& memory, const ResourceName& type,
                                         const ResourceName& name, uint32_t& error) {
  // Set first so that the early returns and the catch below report it; the type and name levels
  // replace it with their own code.
  error = ERROR_RESOURCE_DATA_NOT_FOUND;
  try {
    uint32_t rva = memory.read32(layout::kImageBase + pe::kResourceDirectory);
    uint32_t size = memory.read32(layout::kImageBase + pe::kResourceDirectorySize);
    if (rva == 0 || size < 16) return std::nullopt;
    uint32_t base = layout::kImageBase + rva;
    Section s(memory, base, size);

    auto types = lookup(s, 0, &type);
    // An entry at this level must point to another directory, which the high bit says. The bit is
    // removed before the rest is used as an offset.
    if (!types || !(*types & kSubdirectory)) {
      error = ERROR_RESOURCE_TYPE_NOT_FOUND;
      return std::nullopt;
    }
    auto names = lookup(s, *types & ~kSubdirectory, &name);
    if (!names || !(*names & kSubdirectory)) {
      error = ERROR_RESOURCE_NAME_NOT_FOUND;
      return std::nullopt;
    }
    auto language = lookup(s, *names & ~kSubdirectory, nullptr);
    if (!language || (*language & kSubdirectory)) return std::nullopt;
    uint32_t dataRva = s.u32(*language);
    uint32_t dataSize = s.u32(*language + 4);
    // Converts the image-relative address to a section offset for the range check: with the
    // section at 0x5000, data at 0x5120 is offset 0x120.
    if (dataRva < rva || !s.holds(dataRva - rva, dataSize)) return std::nullopt;
    error = 0;
    return ResourceData{layout::kImageBase + dataRva, dataSize};
  } catch (const MachineFault&) {
    return std::nullopt;
  }
}

}  // namespace tarn
