// The console input buffer over a terminal: key presses as 20-byte records.
//
// Bytes typed on the terminal (raw mode) and its escape sequences become key
// events: a key with a character carries it; a key without one (function and
// cursor keys) carries its scan code and character 0. Records are queued as
// they are decoded; reads wait for one, peeks and counts never wait. The
// decoding is the same everywhere; opening the terminal, waiting for it and
// reading it are the system's (kernel32/console_input_posix.cpp).
#pragma once

#include <array>
#include <cstdint>
#include <deque>
#include <string>

namespace tarn {

struct InputRecord {
  static constexpr size_t kSize = 20;
  std::array<uint8_t, kSize> bytes{};

  static InputRecord key(bool down, uint8_t character, uint16_t scan, uint16_t virtualKey);
  static InputRecord mouse();
  uint16_t type() const { return static_cast<uint16_t>(bytes[0] | bytes[1] << 8); }
  bool keyDown() const { return bytes[4] | bytes[5] | bytes[6] | bytes[7]; }
  uint8_t character() const { return bytes[14]; }
  uint16_t scan() const { return static_cast<uint16_t>(bytes[12] | bytes[13] << 8); }
};

class ConsoleInput {
 public:
  // Opens the terminal at path; a ConsoleInput without a terminal stays closed.
  explicit ConsoleInput(const std::string& path);
  // A console fed only by inject(): for tests.
  ConsoleInput();
  ~ConsoleInput();
  ConsoleInput(const ConsoleInput&) = delete;
  ConsoleInput& operator=(const ConsoleInput&) = delete;

  bool open() const { return fd_ >= 0 || injectedOnly_; }
  // Records waiting now, after decoding whatever the terminal has sent.
  size_t pending();
  // Copies up to n waiting records without removing them; returns the count.
  size_t peek(InputRecord* out, size_t n);
  // Waits for at least one record, then removes up to n; 0 when the terminal
  // is gone, or when interrupt() cut the wait short (then interrupted() is
  // true until the next read).
  size_t read(InputRecord* out, size_t n);
  // Ends a wait of read() now or the next one, without a record. Safe in a
  // signal handler and from another thread.
  void interrupt() noexcept;
  bool interrupted() const { return interrupted_; }

  void inject(const InputRecord& record) { queue_.push_back(record); }
  // Decodes terminal bytes into records (public for tests of the decoder).
  void decode(const std::string& bytes);

 private:
  // Waits up to timeoutMs (-1: without end) for the terminal's bytes and
  // decodes them; false when the terminal is gone. An interrupt() ends the
  // wait with interrupted_ set.
  bool fill(int timeoutMs);
  // Decodes what the terminal has sent already, without waiting.
  void decodeWaiting();
  void flushEscape();

  int fd_ = -1;
  bool injectedOnly_ = false;
  // What interrupt() sets off: the write end of a pipe that the wait
  // watches too (POSIX), or an event (Windows).
  int wake_[2] = {-1, -1};
  void* wakeEvent_ = nullptr;
  bool interrupted_ = false;
  std::deque<InputRecord> queue_;
  std::string escape_;  // an escape sequence still being received
};

}  // namespace tarn
