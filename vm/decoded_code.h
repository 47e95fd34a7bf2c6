// The decoded form of threaded code: for every byte address of guest
// memory, the routine that a dispatch of the cell there comes to, found once.
//
// The inner interpreter's NEXT reads the cell at IP for W and, beside it,
// the number kept for IP, which indexes its dispatch table: 0 sends it to
// decode the cell. Decoding follows the cell as the ordinary dispatch does:
// the cell names a code field, the code field an instruction, the
// instruction a routine. When the three lie in .text the routine's number
// is kept (or a fused routine's, vm/fused_routines.h, which does the cells
// after it too), and every byte the decoding read is marked; anywhere else
// the number kept is kOrdinary, the ordinary dispatch every time.
//
// Every write into .text is checked against the marks: the interpreter's
// stores inline, the host's through GuestMemory, a system call's through
// GuestMemory::beforeSystemWrite. A write to a marked byte drops every
// decoding at once, so the next dispatch of any cell decodes it anew and
// sees the change. A write to bytes no decoding read (a variable's cell
// beside the code that uses it) costs the check alone.
//
// The same check serves the dictionary index (vm/dictionary_index.h): the
// header bytes of a page it would otherwise compare with a copy at every
// search (the page that HERE is on) are marked for it, and a write to them
// is noted for that page (watchBytes, unchanged).
//
// The stacks write where their pointers are, without a check: decoding
// pauses (everything dropped; cells dispatched the ordinary way) while a
// stack pointer lies above the machine's stack, where pushes could reach
// .text (a program that moves a stack into its dictionary), and goes on
// once both are back below.
//
// The numbers lie in a reservation of their own, one byte for each byte of
// the 32-bit space, readable where guest memory is mapped (GuestMemory
// tells of each region it maps) and taking memory only where code runs.
// The page before them holds the interpreter's dispatch tables, so that
// one register reaches both.
#pragma once

#include <cstdint>
#include <cstring>
#include <vector>

#include "vm/zeroed_bytes.h"

namespace tarn {

class DecodedCode {
 public:
  static constexpr uint32_t kTableBytes = 0x1000;

  DecodedCode();
  ~DecodedCode();
  DecodedCode(const DecodedCode&) = delete;
  DecodedCode& operator=(const DecodedCode&) = delete;

  // The guest memory at base maps [start, start + size): its numbers become
  // readable, each 0.
  void mapped(uint8_t* base, uint32_t start, uint32_t size);
  // .text: the code that is decoded and watched. Until it is set nothing is.
  void setCode(uint32_t start, uint32_t size);

  // On from the start; off, everything is dropped and every cell is
  // dispatched the ordinary way. For tests: the same programs print the same
  // either way.
  void setEnabled(bool on);
  bool enabled() const { return enabled_; }

  // The number kept for each byte address (numbers()[a]), and before them,
  // kTableBytes of room for the interpreter's dispatch tables.
  const uint8_t* numbers() const { return numbers_; }
  void** tables() const { return reinterpret_cast<void**>(block_); }

  // Decodes the cell at a, which guest memory maps: the number now kept.
  unsigned decode(uint32_t a);

  // n bytes (1 to 8) were written at a: inline, as the interpreter's stores
  // run it after every store.
  inline __attribute__((always_inline)) void stored(uint32_t a, uint32_t n) {
    uint32_t at = a - start_ + kGuardBytes;
    if (at < size_ + kGuardBytes) {
      uint64_t marks;
      std::memcpy(&marks, marks_.get() + at, 8);
      if (marks & (~uint64_t{0} >> (64 - 8 * n))) marked(a, n);
    }
  }
  // n bytes of any number were written at a.
  void written(uint32_t a, uint32_t n);

  // The stack pointers have been set anew (not pushed or popped).
  inline __attribute__((always_inline)) void stacksAt(uint32_t sp, uint32_t rp) {
    if ((sp >= safeStackTop_) | (rp >= safeStackTop_) | paused_) repause(sp, rp);
  }
  // Stack pointers below this cannot reach .text: pushes run into the
  // unmapped page under the image first.
  void setSafeStackTop(uint32_t top) { safeStackTop_ = top; }

  // For the index: the bytes [lo, hi) of the guest page `page` are watched
  // from now on (those watched before on that page no longer are); false
  // when they lie outside .text. unchanged tells whether nothing can have
  // written the bytes [lo, hi) of the page since they were watched;
  // unwatchBytes ends the watch of the page.
  bool watchBytes(uint32_t page, uint32_t lo, uint32_t hi);
  bool unchanged(uint32_t page, uint32_t lo, uint32_t hi) const;
  void unwatchBytes(uint32_t page);

  // How often every decoding was dropped at once; cells decoded.
  uint64_t drops() const { return drops_; }
  uint64_t decodings() const { return decodings_; }

 private:
  static constexpr uint32_t kGuardBytes = 8;  // unmarked bytes before and after the marks
  static constexpr uint32_t kPageBits = 12;
  static constexpr uint32_t kPageMask = (uint32_t{1} << kPageBits) - 1;
  static constexpr uint64_t kSpan = uint64_t{1} << 32;
  static constexpr uint64_t kGuard = 0x10000;  // as the guest reservation's

  static constexpr uint8_t kDecodedMark = 1, kIndexMark = 2;
  struct Watched {
    uint32_t page, lo, hi;
    uint64_t epoch;
    bool written;
  };

  void drop();
  void marked(uint32_t a, uint32_t n);
  void noteIndexWrite(uint32_t a, uint32_t n);
  void setIndexMarks(uint32_t page, uint32_t lo, uint32_t hi, bool on);
  void repause(uint32_t sp, uint32_t rp);
  void mark(uint32_t a, uint32_t n);
  void keep(uint32_t a, unsigned number);
  void touch(uint32_t page);
  unsigned fuse(uint32_t a, unsigned r);
  bool inCode(uint32_t a, uint32_t n) const {
    return a >= start_ && uint64_t{a} + n <= uint64_t{start_} + size_;
  }
  bool decoding() const { return enabled_ && !paused_ && size_; }
  unsigned routineOf(uint32_t cell, uint32_t& cfa, uint32_t& code) const;

  static constexpr uint64_t kReserved = kTableBytes + kSpan + kGuard;

  uint8_t* block_;    // the tables' page, then the numbers
  uint8_t* numbers_;
  const uint8_t* base_ = nullptr;  // guest memory
  uint32_t start_ = 0, size_ = 0;
  uint32_t safeStackTop_ = 0;
  bool enabled_ = true, paused_ = false;
  ZeroedBytes marks_;    // kGuardBytes, size_ bytes, kGuardBytes
  ZeroedBytes touched_;  // a byte per page of the span: a number or a mark set there
  std::vector<uint32_t> touchedPages_;
  std::vector<Watched> indexPages_;
  // For each page of .text, the offsets in it between which its decodings'
  // marks lie: a block write elsewhere on the page looks at no mark.
  struct Span {
    uint16_t lo = 1 << kPageBits, hi = 0;
  };
  std::vector<Span> decodedSpans_;
  uint64_t epoch_ = 0;  // counts the changes of paused_: the stacks' writes go unseen in between
  uint64_t drops_ = 0, decodings_ = 0;
};

}  // namespace tarn
