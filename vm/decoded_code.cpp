#include "vm/decoded_code.h"

#include <algorithm>
#include <stdexcept>

#include "vm/fused_routines.h"
#include "vm/reservation.h"
#include "vm/routines.h"

namespace tarn {

namespace {

// The routine numbers that name routines: an instruction with any other
// number is invalid, and the ordinary dispatch reports it.
struct KnownRoutines {
  bool known[kRoutineNumbers] = {};
  constexpr KnownRoutines() {
    for (const RoutineInfo& r : kRoutines) known[r.number] = true;
  }
};
constexpr KnownRoutines kKnown;

// Whether one of n marks from p on has the bit, eight at a time.
bool anyMark(const uint8_t* p, uint64_t n, uint8_t bit) {
  uint64_t word = 0, all = 0x0101010101010101ull * bit;
  for (; n >= 8; n -= 8, p += 8) {
    std::memcpy(&word, p, 8);
    if (word & all) return true;
  }
  for (; n; --n, ++p)
    if (*p & bit) return true;
  return false;
}

uint32_t cellAt(const uint8_t* base, uint32_t a) {
  uint32_t v;
  std::memcpy(&v, base + a, 4);
  return v;
}

}  // namespace

DecodedCode::DecodedCode()
    : block_(Reservation::reserve(kReserved)),
      numbers_(block_ + kTableBytes),
      touched_(zeroedBytes(kSpan >> kPageBits)) {
  if (!Reservation::setAccess(block_, kTableBytes, Access::readWrite))
    throw std::runtime_error("cannot map the dispatch tables");
}

DecodedCode::~DecodedCode() { Reservation::release(block_, kReserved); }

void DecodedCode::mapped(uint8_t* base, uint32_t start, uint32_t size) {
  base_ = base;
  if (!Reservation::setAccess(numbers_ + start, size, Access::readWrite))
    throw std::runtime_error("cannot map the decoded form of a guest region");
}

void DecodedCode::setCode(uint32_t start, uint32_t size) {
  drop();
  indexPages_.clear();
  start_ = start;
  size_ = size;
  marks_ = zeroedBytes(size + 2 * kGuardBytes);
  decodedSpans_.assign((size >> kPageBits) + 2, Span{});
}

void DecodedCode::setEnabled(bool on) {
  drop();
  enabled_ = on;
}

// The routine a dispatch of the cell at `cell` comes to, with the code
// field and the instruction it reads; 0 when one of them lies outside .text
// (or the instruction is invalid): that dispatch is left as it is.
unsigned DecodedCode::routineOf(uint32_t cell, uint32_t& cfa, uint32_t& code) const {
  if (!inCode(cell, 4)) return 0;
  cfa = cellAt(base_, cell);
  if (!inCode(cfa, 4)) return 0;
  code = cellAt(base_, cfa);
  if (!inCode(code, 4)) return 0;
  uint32_t instruction = cellAt(base_, code);
  if ((instruction & 0xFFFF) != kInstructionTag) return 0;
  uint32_t number = instruction >> 16;
  return number < kRoutineNumbers && kKnown.known[number] ? number : 0;
}

unsigned DecodedCode::decode(uint32_t a) {
  ++decodings_;
  uint32_t cfa = 0, code = 0;
  unsigned r = decoding() ? routineOf(a, cfa, code) : 0;
  if (!r) {
    // The ordinary dispatch reads everything afresh: nothing to watch but
    // the cell, which may come to name a word in .text.
    if (decoding() && inCode(a, 4)) mark(a, 4);
    keep(a, fused::kOrdinary);
    return fused::kOrdinary;
  }
  mark(a, 4);
  mark(cfa, 4);
  mark(code, 4);
  unsigned number = fuse(a, r);
  keep(a, number);
  return number;
}

// The fused routine that does the cell at a, of routine r, and the cell
// after it (after LIT's literal), marking what the second reads; else r.
unsigned DecodedCode::fuse(uint32_t a, unsigned r) {
  uint32_t next = a + (r == static_cast<unsigned>(Routine::lit) ? 8 : 4);
  if (next < a) return r;
  uint32_t cfa = 0, code = 0;
  unsigned second = routineOf(next, cfa, code);
  if (!second) return r;
  for (const fused::Pair& p : fused::kPairs) {
    if (static_cast<unsigned>(p.first) == r && static_cast<unsigned>(p.second) == second) {
      mark(next, 4);
      mark(cfa, 4);
      mark(code, 4);
      return p.number;
    }
  }
  return r;
}

void DecodedCode::keep(uint32_t a, unsigned number) {
  numbers_[a] = static_cast<uint8_t>(number);
  touch(a >> kPageBits);
}

// The page holds numbers or marks now: a drop clears it.
void DecodedCode::touch(uint32_t page) {
  if (!touched_[page]) {
    touched_[page] = 1;
    touchedPages_.push_back(page);
  }
}

void DecodedCode::mark(uint32_t a, uint32_t n) {
  for (uint8_t *m = marks_.get() + kGuardBytes + (a - start_), *end = m + n; m < end; ++m) *m |= kDecodedMark;
  for (uint32_t at = a; at < a + n;) {
    uint32_t page = at >> kPageBits;
    uint32_t upto = std::min(a + n, (page + 1) << kPageBits);
    Span& span = decodedSpans_[page - (start_ >> kPageBits)];
    span.lo = static_cast<uint16_t>(std::min<uint32_t>(span.lo, at & kPageMask));
    span.hi = static_cast<uint16_t>(std::max<uint32_t>(span.hi, upto - (page << kPageBits)));
    at = upto;
  }
  for (uint32_t page = a >> kPageBits; page <= (a + n - 1) >> kPageBits; ++page) touch(page);
}

void DecodedCode::written(uint32_t a, uint32_t n) {
  if (!n || !size_) return;
  uint64_t from = std::max<uint64_t>(a, start_);
  uint64_t to = std::min<uint64_t>(uint64_t{a} + n, uint64_t{start_} + size_);
  const uint8_t* marks = marks_.get() + kGuardBytes;  // the mark of start_ first
  bool decoded = false;
  while (from < to) {
    uint64_t page = from >> kPageBits;
    uint64_t end = std::min<uint64_t>(to, (page + 1) << kPageBits);
    if (touched_[page] && !decoded && page >= (start_ >> kPageBits)) {
      const Span& span = decodedSpans_[page - (start_ >> kPageBits)];
      uint64_t lo = std::max(from, (page << kPageBits) + span.lo), hi = std::min(end, (page << kPageBits) + span.hi);
      decoded = lo < hi && anyMark(marks + (lo - start_), hi - lo, kDecodedMark);
    }
    for (Watched& w : indexPages_) {
      if (w.page != page) continue;
      uint64_t lo = std::max(from, (page << kPageBits) + w.lo), hi = std::min(end, (page << kPageBits) + w.hi);
      if (lo < hi && anyMark(marks + (lo - start_), hi - lo, kIndexMark)) w.written = true;
    }
    from = end;
  }
  if (decoded) drop();
}

// A store of n bytes at a met a mark.
void DecodedCode::marked(uint32_t a, uint32_t n) {
  uint8_t bits = 0;
  for (uint32_t k = 0; k < n; ++k)
    if (inCode(a + k, 1)) bits |= marks_[kGuardBytes + (a + k - start_)];
  if (bits & kIndexMark) noteIndexWrite(a, n);
  if (bits & kDecodedMark) drop();
}

void DecodedCode::noteIndexWrite(uint32_t a, uint32_t n) {
  for (Watched& w : indexPages_)
    if (w.page == a >> kPageBits || w.page == (a + n - 1) >> kPageBits) w.written = true;
}

void DecodedCode::setIndexMarks(uint32_t page, uint32_t lo, uint32_t hi, bool on) {
  if (lo >= hi) return;
  uint8_t* m = marks_.get() + kGuardBytes + ((uint64_t{page} << kPageBits) + lo - start_);
  for (uint8_t* end = m + (hi - lo); m < end; ++m) *m = on ? (*m | kIndexMark) : (*m & ~kIndexMark);
}

bool DecodedCode::watchBytes(uint32_t page, uint32_t lo, uint32_t hi) {
  uint64_t at = uint64_t{page} << kPageBits;
  if (!size_ || hi <= lo || at + lo < start_ || at + hi > uint64_t{start_} + size_) {
    unwatchBytes(page);
    return false;
  }
  for (Watched& w : indexPages_) {
    if (w.page != page) continue;
    // Only the bytes that leave the watch or join it change their marks
    // (the range grows as headers are added to the page): the old range's
    // bytes left and right of the new one, the new one's left and right of
    // the old one.
    setIndexMarks(page, std::min(w.lo, hi), std::min(lo, w.hi), false);
    setIndexMarks(page, std::max(hi, w.lo), w.hi, false);
    setIndexMarks(page, lo, std::min(hi, w.lo), true);
    setIndexMarks(page, std::max(lo, w.hi), hi, true);
    w = {page, lo, hi, epoch_, false};
    return true;
  }
  Watched w{page, lo, hi, epoch_, false};
  setIndexMarks(page, lo, hi, true);
  indexPages_.push_back(w);
  return true;
}

bool DecodedCode::unchanged(uint32_t page, uint32_t lo, uint32_t hi) const {
  if (paused_) return false;
  for (const Watched& w : indexPages_)
    if (w.page == page) return !w.written && w.epoch == epoch_ && w.lo <= lo && hi <= w.hi;
  return false;
}

void DecodedCode::unwatchBytes(uint32_t page) {
  for (auto it = indexPages_.begin(); it != indexPages_.end(); ++it) {
    if (it->page == page) {
      setIndexMarks(page, it->lo, it->hi, false);
      indexPages_.erase(it);
      return;
    }
  }
}

void DecodedCode::drop() {
  if (touchedPages_.empty()) return;
  ++drops_;
  for (uint32_t page : touchedPages_) {
    uint64_t at = uint64_t{page} << kPageBits;
    std::memset(numbers_ + at, 0, uint32_t{1} << kPageBits);  // within the pages mapped for it
    if (at >= start_ && at < uint64_t{start_} + size_) {
      uint64_t n = std::min<uint64_t>(uint32_t{1} << kPageBits, uint64_t{start_} + size_ - at);
      uint8_t* m = marks_.get() + kGuardBytes + (at - start_);
      for (uint64_t k = 0; k < n; ++k) m[k] &= ~kDecodedMark;  // the index's marks stay
      decodedSpans_[page - (start_ >> kPageBits)] = Span{};
    }
    touched_[page] = 0;
  }
  touchedPages_.clear();
}

void DecodedCode::repause(uint32_t sp, uint32_t rp) {
  bool pause = sp >= safeStackTop_ || rp >= safeStackTop_;
  if (pause != paused_) {
    drop();
    ++epoch_;
  }
  paused_ = pause;
}

}  // namespace tarn
