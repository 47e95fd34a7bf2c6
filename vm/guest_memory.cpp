/*
 * Keeps the record of which guest regions are mapped and with what access, and copies bytes
 * between host and guest after checking it. Mapping fills a region list and a per-page index, and
 * the checked copies look a range up through both, throwing MachineFault when it fails. Completed
 * writes are passed to the decoded code when one is set. Faults also get their text and Forth
 * throw code here.
 */
#include "vm/guest_memory.h"

#include <cstdio>
#include <cstdlib>
#include <new>
#include <stdexcept>

namespace tarn {

std::string describe(const MachineFault& fault) {
  if (fault.kind == FaultKind::interrupted) return "Interrupted";
  const char* what = "Machine fault";
  switch (fault.kind) {
    case FaultKind::access: what = "Access violation at"; break;
    case FaultKind::instruction: what = "Invalid instruction at"; break;
    case FaultKind::divideByZero: what = "Division by zero at"; break;
    case FaultKind::divideOverflow: what = "Division overflow at"; break;
    case FaultKind::notCallable: what = "Not a function at"; break;
    case FaultKind::callbackReturn: what = "Callback return broken at"; break;
    case FaultKind::interrupted: break;
  }
  // The longest text, "Callback return broken at" with eight hex digits, takes 35 bytes with its
  // NUL.
  char text[64];
  std::snprintf(text, sizeof text, "%s %08X", what, static_cast<unsigned>(fault.address));
  return text;
}

// Access, instruction, notCallable and callbackReturn all share -9, the standard code for an
// invalid memory address.
int32_t throwCode(FaultKind kind) {
  switch (kind) {
    case FaultKind::divideByZero: return -10;
    case FaultKind::divideOverflow: return -11;
    case FaultKind::interrupted: return -28;
    default: return -9;
  }
}

GuestMemory::GuestMemory()
    : base_(Reservation::reserve(kSpan + kGuard)),
      regionOfPage_(zeroedBytes(kSpan / kPage)) {}  // touched only where mapped

GuestMemory::~GuestMemory() {
  watch_.reset();  // leaves the process's list of watches before the pages go
  Reservation::release(base_, kSpan + kGuard);
}

void GuestMemory::map(addr_t start, uint32_t size, Access access) {
  // The sum is 64-bit: start 0xFFFFF000 with size 0x1000 ends exactly at kSpan and passes, where
  // 32 bits would wrap to 0.
  if (start % kPage || size % kPage || size == 0 || uint64_t{start} + size > kSpan)
    throw std::invalid_argument("guest region not page aligned");
  if (!Reservation::setAccess(base_ + start, size, access)) throw std::runtime_error("cannot map a guest region");
  if (code_) code_->mapped(base_, start, size);
  regions_.push_back({start, size, access});
  // Pages of one region name it; pages of several, or past the numbers a
  // byte holds, are searched for.
  uint8_t id = regions_.size() < kSearch ? static_cast<uint8_t>(regions_.size()) : kSearch;
  for (uint32_t page = start / kPage; page < (uint64_t{start} + size) / kPage; ++page)
    regionOfPage_[page] = regionOfPage_[page] ? kSearch : id;
}

// Start and size must match a mapped region exactly; part of one is refused.
void GuestMemory::protect(addr_t start, uint32_t size, Access access) {
  for (Region& r : regions_) {
    if (r.start == start && r.size == size) {
      // A watched page keeps its own protection: its watch ends here.
      beforeSystemWrite(start, size);
      Reservation::setAccess(base_ + start, size, access);
      r.access = access;
      return;
    }
  }
  throw std::invalid_argument("no such guest region");
}

uint32_t GuestMemory::readableBytes(addr_t a) const {
  const Region* r = find(a, 1);
  // Counts to the end of the region found: in one of 0x10000 bytes at 0x10000, address 0x1FFFC
  // gives 4.
  return r ? static_cast<uint32_t>(uint64_t{r->start} + r->size - a) : 0;
}

void GuestMemory::read(addr_t a, void* dst, uint32_t n) const {
  if (!readable(a, n)) throw MachineFault{FaultKind::access, a};
  if (n) std::memcpy(dst, base_ + a, n);
}

void GuestMemory::write(addr_t a, const void* src, uint32_t n) {
  if (!writable(a, n)) throw MachineFault{FaultKind::access, a};
  // memmove, since src may itself point into guest memory and overlap the target.
  if (n) std::memmove(base_ + a, src, n);
  if (code_) code_->written(a, n);
}

void GuestMemory::load(addr_t a, const void* src, uint32_t n) {
  if (!readable(a, n)) throw MachineFault{FaultKind::access, a};
  if (n) std::memcpy(base_ + a, src, n);
  if (code_) code_->written(a, n);
}

bool GuestMemory::watchPage(addr_t a) {
  // Rounds down to the page start, so the whole page must lie in one read-write region.
  if (!writable(a - a % kPage, kPage)) return false;
  if (!watch_) watch_ = std::make_unique<WriteWatch>(base_);
  return watch_->arm(a / kPage);
}

void GuestMemory::unwatchPage(addr_t a) {
  if (watch_) watch_->disarm(a / kPage);
}

bool GuestMemory::pageWatched(addr_t a) const { return watch_ && watch_->armed(a / kPage); }

bool GuestMemory::takeWrittenPages(std::vector<uint32_t>& pages) {
  // Before any watch exists this succeeds and leaves pages as it was.
  return !watch_ || watch_->takeWritten(pages);
}

void GuestMemory::beforeSystemWrite(addr_t a, uint32_t n) {
  if (code_) code_->written(a, n);
  // Both page numbers are inclusive: a = 0x1FFF with n = 2 releases pages 1 and 2. With n = 0 the
  // last byte would fall before a, hence the test.
  if (watch_ && n) watch_->release(a / kPage, static_cast<uint32_t>((uint64_t{a} + n - 1) / kPage));
}

std::vector<uint8_t> GuestMemory::bytes(addr_t a, uint32_t n) const {
  std::vector<uint8_t> out(n);
  read(a, out.data(), n);
  return out;
}

std::string GuestMemory::cString(addr_t a, uint32_t max) const {
  std::string s;
  for (uint32_t i = 0; i < max; ++i) {
    // Checking byte by byte lets a text end right at the edge of mapped memory without a fault.
    uint8_t c = read8(a + i);
    if (c == 0) return s;
    s.push_back(static_cast<char>(c));
  }
  // Reached after max characters without a NUL: the cut text is returned, not a fault.
  return s;
}

}  // namespace tarn
