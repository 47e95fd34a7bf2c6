// Buffers for the standard streams when they are not a terminal.
//
// Standard output to a file or a pipe is collected and written in large
// pieces, as the C library does; it is written out before the process
// waits for input that is not there yet, before any other handle is
// written, at the end, and from the handler of a signal that ends the
// process (kernel32/posix_exit_signals.h). Standard input from a file or a pipe
// is read ahead in large pieces and handed out a byte at a time. A terminal
// gets neither: every write goes out at once.
#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <vector>

namespace tarn {

class OutputBuffer {
 public:
  static constexpr uint32_t kLimit = 1 << 16;
  OutputBuffer();
  // Takes as many of the n bytes as there is room for; returns that count.
  uint32_t add(const void* bytes, uint32_t n);
  bool full() const { return held_.load(std::memory_order_relaxed) == kLimit; }
  bool empty() const { return held_.load(std::memory_order_relaxed) == 0; }
  // Writes everything to fd; false (with errno set) when a write failed.
  bool flush(int fd);
  // What a signal handler may do while the process runs on: write the bytes
  // that no flush has taken yet, with poll(2) and write(2) alone. A reader
  // that takes nothing for a second ends it.
  void writeOutFromSignal(int fd) const noexcept;

 private:
  // A fixed block, so that a handler never meets it half moved.
  std::unique_ptr<char[]> bytes_;
  // Bytes held, counted once they are in place.
  std::atomic<uint32_t> held_{0};
  // Bytes of them that a flush has taken: written, or in a write that has
  // begun. The handler writes from here, so nothing goes out twice.
  std::atomic<uint32_t> taken_{0};
};

class ReadAhead {
 public:
  static constexpr size_t kChunk = 1 << 16;
  uint32_t available() const { return static_cast<uint32_t>(bytes_.size() - at_); }
  uint32_t take(void* out, uint32_t n);
  // Reads the next chunk from fd: the byte count, 0 at the end, -1 on error.
  long fill(int fd);
  void discard() {
    bytes_.clear();
    at_ = 0;
  }

 private:
  std::vector<uint8_t> bytes_;
  size_t at_ = 0;
};

}  // namespace tarn
