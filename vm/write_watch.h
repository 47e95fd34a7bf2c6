// Which pages of a guest reservation were written, noticed by the hardware.
//
// An armed page is made read-only. Its first write, from guest code, from
// host code or any other path of the process, faults; the fault trap's
// handler (vm/fault_trap.h) hands the fault here first: the page is marked
// written, made writable again, and the write is retried as if nothing had
// happened. A watched page is writable in the guest's map, so its fault is
// never a guest fault. Only the pages of a read-write region may be armed
// (GuestMemory checks that). A system call that writes into an armed page
// does not fault but fails (EFAULT, ERROR_NOACCESS): whoever hands a guest
// pointer to one releases the pages first. One thread at a time writes a
// machine's memory.
//
// The part for one operating system (page protection) lives in
// write_watch_<system>.cpp.
#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <vector>

namespace tarn {

class WriteWatch {
 public:
  static constexpr uint32_t kPageBits = 12;
  static constexpr uint32_t kPages = uint32_t{1} << (32 - kPageBits);

  // The watch of the reservation at base (2^32 bytes of guest pages).
  explicit WriteWatch(uint8_t* base);
  ~WriteWatch();
  WriteWatch(const WriteWatch&) = delete;
  WriteWatch& operator=(const WriteWatch&) = delete;

  // Makes a page (a guest page number) read-only until its next write; false
  // when it cannot (the process watches too many reservations already).
  bool arm(uint32_t page);
  // Makes an armed page writable again without reporting it written.
  void disarm(uint32_t page);
  bool armed(uint32_t page) const;
  // The armed pages among [first, last] become writable and count as
  // written: before something that writes there and would not fault.
  void release(uint32_t first, uint32_t last);

  // The pages written since they were armed, oldest first, appended to
  // pages; the list restarts. False when more were written than the list
  // keeps: then the pages no longer armed() are the written ones.
  bool takeWritten(std::vector<uint32_t>& pages);

  // For the fault handler: a write to an armed page of some watch of the
  // process is let through (true); anything else is not ours (false).
  // Safe in a signal handler.
  static bool onFault(const void* address);

 private:
  static constexpr uint32_t kListed = 1024;

  bool takeArmed(uint32_t page);  // clears the armed bit; true when it was set
  void noteWritten(uint32_t page);
  // The operating system's part: a page's protection, read-only or read-write.
  static bool setReadOnly(uint8_t* page, bool readOnly);

  uint8_t* base_;
  int slot_ = -1;  // in the process's list of watches; -1 until the first arm
  std::unique_ptr<std::atomic<uint64_t>[]> armed_;
  std::atomic<uint32_t> listed_{0};
  std::atomic<bool> overflowed_{false};
  std::atomic<uint32_t> written_[kListed];
};

}  // namespace tarn
