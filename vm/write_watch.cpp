/*
 * Notices the first write to a guest page by taking its write permission away. Arming sets the
 * page's bit and then protects it; the resulting fault enters through onFault, which finds the
 * watch by address, clears the bit, restores access and lists the page for takeWritten. Clearing a
 * bit is atomic, so whichever path clears it also unprotects the page. Disarming skips the list,
 * while release adds to it.
 */
#include "vm/write_watch.h"

#include "vm/fault_trap.h"

namespace tarn {

namespace {

constexpr int kSlots = 64;
constexpr uint64_t kReservation = uint64_t{1} << 32;

struct Slot {
  std::atomic<uint8_t*> base{nullptr};
  std::atomic<WriteWatch*> watch{nullptr};
};

// The fault handler is called with nothing but the faulting address: it
// finds the watch whose reservation holds it in this list of the process's
// watches, the one piece of process-wide state it needs.
Slot slots[kSlots];

uint64_t bit(uint32_t page) { return uint64_t{1} << (page % 64); }

}  // namespace

WriteWatch::WriteWatch(uint8_t* base)
    : base_(base), armed_(std::make_unique<std::atomic<uint64_t>[]>(kPages / 64)) {}

// Unprotects the pages still armed while the slot can still answer a fault on them.
WriteWatch::~WriteWatch() {
  for (uint32_t word = 0; word < kPages / 64; ++word) {
    uint64_t bits = armed_[word].exchange(0);
    for (uint32_t k = 0; bits; ++k, bits >>= 1)
      if (bits & 1) setReadOnly(base_ + (uint64_t{word * 64 + k} << kPageBits), false);
  }
  if (slot_ >= 0) {
    // The watch goes before the base: a free base lets another watch claim the slot, and its
    // pointer would then be overwritten with null.
    slots[slot_].watch.store(nullptr);
    slots[slot_].base.store(nullptr);
  }
}

bool WriteWatch::arm(uint32_t page) {
  if (page >= kPages) return false;
  if (slot_ < 0) {
    FaultTrap::install();
    for (int i = 0; i < kSlots && slot_ < 0; ++i) {
      uint8_t* none = nullptr;
      if (slots[i].base.compare_exchange_strong(none, base_)) {
        slots[i].watch.store(this);
        slot_ = i;
      }
    }
    if (slot_ < 0) return false;
  }
  if (armed(page)) return true;
  // The bit is set before the protection, since a fault on a page without its bit is refused by
  // onFault.
  armed_[page / 64].fetch_or(bit(page));
  if (setReadOnly(base_ + (uint64_t{page} << kPageBits), true)) return true;
  armed_[page / 64].fetch_and(~bit(page));
  return false;
}

void WriteWatch::disarm(uint32_t page) {
  if (page < kPages && takeArmed(page)) setReadOnly(base_ + (uint64_t{page} << kPageBits), false);
}

bool WriteWatch::armed(uint32_t page) const {
  return page < kPages && (armed_[page / 64].load() & bit(page)) != 0;
}

void WriteWatch::release(uint32_t first, uint32_t last) {
  // Also keeps the loop finite: with last at 0xFFFFFFFF, page <= last would hold forever.
  if (last >= kPages) last = kPages - 1;
  for (uint32_t page = first; page <= last; ++page) {
    if (page % 64 == 0 && last - page >= 63 && armed_[page / 64].load() == 0) {
      page += 63;  // a word of pages none of which is armed
      continue;
    }
    if (takeArmed(page)) {
      setReadOnly(base_ + (uint64_t{page} << kPageBits), false);
      noteWritten(page);
    }
  }
}

bool WriteWatch::takeWritten(std::vector<uint32_t>& pages) {
  uint32_t n = listed_.load();
  for (uint32_t i = 0; i < n && i < kListed; ++i) pages.push_back(written_[i].load());
  listed_.store(0);
  // The exchange stands first so that the flag is cleared even when the count alone decides. After
  // 1030 writes, 1024 pages are appended and the result is false.
  return !overflowed_.exchange(false) && n <= kListed;
}

bool WriteWatch::takeArmed(uint32_t page) {
  return (armed_[page / 64].fetch_and(~bit(page)) & bit(page)) != 0;
}

void WriteWatch::noteWritten(uint32_t page) {
  uint32_t at = listed_.fetch_add(1);
  if (at < kListed)
    written_[at].store(page);
  else
    overflowed_.store(true);
}

bool WriteWatch::onFault(const void* address) {
  auto* at = static_cast<const uint8_t*>(address);
  for (Slot& slot : slots) {
    uint8_t* base = slot.base.load();
    if (!base || at < base || at >= base + kReservation) continue;
    WriteWatch* watch = slot.watch.load();
    auto page = static_cast<uint32_t>(static_cast<uint64_t>(at - base) >> kPageBits);
    if (!watch || !watch->takeArmed(page)) return false;
    if (!setReadOnly(base + (uint64_t{page} << kPageBits), false)) return false;
    watch->noteWritten(page);
    return true;
  }
  return false;
}

}  // namespace tarn
