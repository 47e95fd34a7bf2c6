// Buffers for the standard streams when they are not a terminal.
//
// Standard output to a file or a pipe is collected and written in large
// pieces, as the C library does; it is written out before the process
// waits for input that is not there yet, before any other handle is
// written, and at the end. Standard input from a file or a pipe is read
// ahead in large pieces and handed out a byte at a time. A terminal gets
// neither: every write goes out at once.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace tarn {

class OutputBuffer {
 public:
  static constexpr size_t kLimit = 1 << 16;
  void add(const void* bytes, uint32_t n);
  bool full() const { return pending_.size() >= kLimit; }
  bool empty() const { return pending_.empty(); }
  // Writes everything to fd; false (with errno set) when a write failed.
  bool flush(int fd);

 private:
  std::string pending_;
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
