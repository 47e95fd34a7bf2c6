// The guest's flat 32-bit address space.
//
// The whole 4 GiB range (plus a guard for accesses that straddle its top) is
// reserved inaccessible; only the regions the loader maps are readable or
// writable. So any 32-bit guest address, turned into base + address, lands
// inside the reservation: the inner interpreter reads and writes without a
// software check, and a stray access faults in hardware (see FaultTrap).
// Host code reaches guest memory only through the checked accessors below,
// which copy and throw MachineFault instead of touching an unmapped page.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "vm/decoded_code.h"
#include "vm/machine_fault.h"
#include "vm/reservation.h"
#include "vm/write_watch.h"
#include "vm/zeroed_bytes.h"

namespace tarn {

using addr_t = uint32_t;

#define TARN_ALWAYS_INLINE inline __attribute__((always_inline))

// Unchecked access for the inner interpreter: memory base and guest address.
TARN_ALWAYS_INLINE uint32_t ld32(uint8_t* m, addr_t a) {
  uint32_t v;
  std::memcpy(&v, m + a, 4);
  return v;
}
TARN_ALWAYS_INLINE void st32(uint8_t* m, addr_t a, uint32_t v) { std::memcpy(m + a, &v, 4); }
TARN_ALWAYS_INLINE uint32_t ld16(uint8_t* m, addr_t a) {
  uint16_t v;
  std::memcpy(&v, m + a, 2);
  return v;
}
TARN_ALWAYS_INLINE void st16(uint8_t* m, addr_t a, uint32_t v) {
  uint16_t h = static_cast<uint16_t>(v);
  std::memcpy(m + a, &h, 2);
}
TARN_ALWAYS_INLINE uint32_t ld8(uint8_t* m, addr_t a) { return m[a]; }
TARN_ALWAYS_INLINE void st8(uint8_t* m, addr_t a, uint32_t v) { m[a] = static_cast<uint8_t>(v); }

class GuestMemory {
 public:
  static constexpr uint64_t kSpan = uint64_t{1} << 32;
  static constexpr uint64_t kGuard = 0x10000;
  static constexpr uint32_t kPage = 0x1000;

  GuestMemory();
  ~GuestMemory();
  GuestMemory(const GuestMemory&) = delete;
  GuestMemory& operator=(const GuestMemory&) = delete;

  uint8_t* base() const { return base_; }
  uint64_t reservedBytes() const { return kSpan + kGuard; }

  // Makes [start, start + size) accessible, zero-filled; both page aligned.
  void map(addr_t start, uint32_t size, Access access);
  // Changes the access of a mapped region (used to seal the headers after loading).
  void protect(addr_t start, uint32_t size, Access access);

  bool readable(addr_t a, uint32_t n) const;
  bool writable(addr_t a, uint32_t n) const;
  // How many bytes from a on are readable without a gap; 0 when a is not mapped.
  uint32_t readableBytes(addr_t a) const;

  uint32_t read32(addr_t a) const;
  uint16_t read16(addr_t a) const;
  uint8_t read8(addr_t a) const;
  void write32(addr_t a, uint32_t v);
  void write16(addr_t a, uint16_t v);
  void write8(addr_t a, uint8_t v);
  void read(addr_t a, void* dst, uint32_t n) const;
  void write(addr_t a, const void* src, uint32_t n);
  std::vector<uint8_t> bytes(addr_t a, uint32_t n) const;
  // A NUL-terminated text of at most max characters; faults if it runs off memory.
  std::string cString(addr_t a, uint32_t max = 0x10000) const;

  // Writes that ignore the guest's protection: for the loader only.
  void load(addr_t a, const void* src, uint32_t n);

  // The decoded form of the code (vm/decoded_code.h): every write here is
  // checked against it, and every region mapped here is mapped in it too.
  // None until set.
  void checkWritesAgainst(DecodedCode* code) { code_ = code; }
  DecodedCode* decodedCode() const { return code_; }

  // ---- pages watched for writes (vm/write_watch.h) ----
  // Watches the page that holds a: it stays readable and writable, and its
  // next write, from anywhere, is noted. False when the page is not in a
  // read-write region or cannot be watched.
  bool watchPage(addr_t a);
  // Stops watching that page without noting it written.
  void unwatchPage(addr_t a);
  bool pageWatched(addr_t a) const;
  // The pages (a / kPage) written since they were watched, appended to pages;
  // false when more were written than noted one by one: then the pages no
  // longer pageWatched() are the written ones.
  bool takeWrittenPages(std::vector<uint32_t>& pages);
  // Before a system call writes into [a, a + n) itself: the watched pages
  // there are noted written and stop being watched. (A system call meets a
  // watched page as an error, not as a fault that can be let through.)
  void beforeSystemWrite(addr_t a, uint32_t n);

 private:
  struct Region {
    addr_t start;
    uint32_t size;
    Access access;
  };
  const Region* find(addr_t a, uint32_t n) const;

  uint8_t* base_ = nullptr;
  std::vector<Region> regions_;
  // For each page of the span: 0 unmapped, else 1 + the index of the one
  // region that holds it, or kSearch where regions_ must be searched.
  static constexpr uint8_t kSearch = 0xFF;
  ZeroedBytes regionOfPage_;
  std::unique_ptr<WriteWatch> watch_;  // made when the first page is watched
  DecodedCode* code_ = nullptr;
};

// The checks and the one-cell accesses are inline: the host's console
// routines (EMIT, EKEY) make several for every character.
inline const GuestMemory::Region* GuestMemory::find(addr_t a, uint32_t n) const {
  auto holds = [a, n](const Region& r) { return a >= r.start && uint64_t{a} - r.start + n <= r.size; };
  uint8_t id = regionOfPage_[a / kPage];
  if (id == 0) return nullptr;
  if (id != kSearch) return holds(regions_[id - 1]) ? &regions_[id - 1] : nullptr;
  for (const Region& r : regions_) {
    if (holds(r)) return &r;
  }
  return nullptr;
}

inline bool GuestMemory::readable(addr_t a, uint32_t n) const { return n == 0 || find(a, n) != nullptr; }

inline bool GuestMemory::writable(addr_t a, uint32_t n) const {
  if (n == 0) return true;
  const Region* r = find(a, n);
  return r && r->access == Access::readWrite;
}

inline uint32_t GuestMemory::read32(addr_t a) const {
  if (!readable(a, 4)) throw MachineFault{FaultKind::access, a};
  return ld32(base_, a);
}
inline uint16_t GuestMemory::read16(addr_t a) const {
  if (!readable(a, 2)) throw MachineFault{FaultKind::access, a};
  return static_cast<uint16_t>(ld16(base_, a));
}
inline uint8_t GuestMemory::read8(addr_t a) const {
  if (!readable(a, 1)) throw MachineFault{FaultKind::access, a};
  return static_cast<uint8_t>(ld8(base_, a));
}
inline void GuestMemory::write32(addr_t a, uint32_t v) {
  if (!writable(a, 4)) throw MachineFault{FaultKind::access, a};
  st32(base_, a, v);
  if (code_) code_->stored(a, 4);
}
inline void GuestMemory::write16(addr_t a, uint16_t v) {
  if (!writable(a, 2)) throw MachineFault{FaultKind::access, a};
  st16(base_, a, v);
  if (code_) code_->stored(a, 2);
}
inline void GuestMemory::write8(addr_t a, uint8_t v) {
  if (!writable(a, 1)) throw MachineFault{FaultKind::access, a};
  st8(base_, a, v);
  if (code_) code_->stored(a, 1);
}

}  // namespace tarn
