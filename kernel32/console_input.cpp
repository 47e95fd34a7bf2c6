/*
 * Turns terminal bytes into key records and hands them out from one queue. decode() makes a press
 * and a release of each recognised key and keeps an unfinished escape sequence in escape_, so a
 * sequence may be split between calls; flushEscape() gives up on such a rest and queues it as
 * plain keys. pending() and peek() first take in what has arrived, while read() calls fill() until
 * the queue holds something.
 */
#include "kernel32/console_input.h"

#include <cctype>
#include <cstdlib>

namespace tarn {

namespace {

// Low byte first, as type() and scan() put the halves together again.
void put16(std::array<uint8_t, 20>& b, size_t at, uint16_t v) {
  b[at] = static_cast<uint8_t>(v);
  b[at + 1] = static_cast<uint8_t>(v >> 8);
}

struct KeyName {
  uint16_t scan;
  uint16_t virtualKey;
};

// Cursor and editing keys by the final letter of "ESC [ x" or "ESC O x".
bool letterKey(char c, KeyName& k) {
  switch (c) {
    case 'A': k = {72, 0x26}; return true;  // up
    case 'B': k = {80, 0x28}; return true;  // down
    case 'C': k = {77, 0x27}; return true;  // right
    case 'D': k = {75, 0x25}; return true;  // left
    case 'H': k = {71, 0x24}; return true;  // home
    case 'F': k = {79, 0x23}; return true;  // end
    case 'P': k = {59, 0x70}; return true;  // F1
    case 'Q': k = {60, 0x71}; return true;  // F2
    case 'R': k = {61, 0x72}; return true;  // F3
    case 'S': k = {62, 0x73}; return true;  // F4
    default: return false;
  }
}

// Keys of the form "ESC [ n ~".
bool numberKey(int n, KeyName& k) {
  switch (n) {
    case 1: case 7: k = {71, 0x24}; return true;
    case 2: k = {82, 0x2D}; return true;  // insert
    case 3: k = {83, 0x2E}; return true;  // delete
    case 4: case 8: k = {79, 0x23}; return true;
    case 5: k = {73, 0x21}; return true;  // page up
    case 6: k = {81, 0x22}; return true;  // page down
    case 11: case 12: case 13: case 14: case 15:
      // Scan and virtual key both run on from F1: 15 gives scan 63 and key 0x74, F5.
      k = {static_cast<uint16_t>(59 + n - 11), static_cast<uint16_t>(0x70 + n - 11)};
      return true;
    case 17: case 18: case 19: case 20: case 21:
      // The numbers skip 16, so F6 starts afresh at 17; 21 gives 68 and 0x79, F10.
      k = {static_cast<uint16_t>(64 + n - 17), static_cast<uint16_t>(0x75 + n - 17)};
      return true;
    case 23: k = {87, 0x7A}; return true;  // F11
    case 24: k = {88, 0x7B}; return true;  // F12
    default: return false;
  }
}

}  // namespace

InputRecord InputRecord::key(bool down, uint8_t character, uint16_t scan, uint16_t virtualKey) {
  InputRecord r;
  put16(r.bytes, 0, 1);
  r.bytes[4] = down ? 1 : 0;
  put16(r.bytes, 8, 1);
  put16(r.bytes, 10, virtualKey);
  put16(r.bytes, 12, scan);
  r.bytes[14] = character;
  return r;
}

InputRecord InputRecord::mouse() {
  InputRecord r;
  put16(r.bytes, 0, 2);
  return r;
}

ConsoleInput::ConsoleInput() : injectedOnly_(true) {}

void ConsoleInput::decode(const std::string& bytes) {
  auto press = [&](uint8_t ch, KeyName k) {
    queue_.push_back(InputRecord::key(true, ch, k.scan, k.virtualKey));
    queue_.push_back(InputRecord::key(false, ch, k.scan, k.virtualKey));
  };
  for (char raw : bytes) {
    auto c = static_cast<uint8_t>(raw);
    if (!escape_.empty()) {
      escape_.push_back(static_cast<char>(c));
      if (escape_.size() == 2) {
        if (c == '[' || c == 'O') continue;
        // ESC and another key: the escape key, then that key.
        escape_.clear();
        // No continue follows: the second byte is handled below as a key of its own, and a second
        // ESC there starts a new sequence.
        press(27, {1, 0x1B});
      } else {
        bool csi = escape_[1] == '[';
        if (csi && ((c >= '0' && c <= '9') || c == ';')) continue;
        KeyName k{};
        bool known = false;
        if (c == '~' && csi) {
          // atoi stops at the first ';' or at the '~', so ESC [ 3 ; 5 ~ gives 3, delete, and the
          // modifier is dropped.
          known = numberKey(std::atoi(escape_.c_str() + 2), k);
        } else {
          known = letterKey(static_cast<char>(c), k);
        }
        escape_.clear();
        // An unknown sequence is swallowed whole, without a record.
        if (known) press(0, k);
        continue;
      }
    }
    if (c == 27) {
      escape_.assign(1, '\x1b');
      continue;
    }
    if (c == 127 || c == 8) {
      press(8, {14, 0x08});
    } else if (c == 13 || c == 10) {
      // Enter. A line typed ahead, before the terminal was put in raw
      // mode, comes with the LF the terminal made of its CR.
      press(13, {28, 0x0D});
    } else if (c == 9) {
      press(9, {15, 0x09});
    } else {
      // 'a' carries virtual key 0x41, the code of 'A'; punctuation carries 0.
      uint16_t vk = std::isalnum(c) ? static_cast<uint16_t>(std::toupper(c)) : 0;
      press(c, {0, vk});
    }
  }
}

void ConsoleInput::flushEscape() {
  if (escape_.empty()) return;
  std::string rest = escape_.substr(1);
  // Cleared before decode() runs, or the rest would be taken as more of the same sequence: ESC [
  // becomes the escape key and then '['.
  escape_.clear();
  queue_.push_back(InputRecord::key(true, 27, 1, 0x1B));
  queue_.push_back(InputRecord::key(false, 27, 1, 0x1B));
  decode(rest);
}

size_t ConsoleInput::pending() {
  decodeWaiting();
  return queue_.size();
}

size_t ConsoleInput::peek(InputRecord* out, size_t n) {
  pending();
  size_t k = 0;
  for (; k < n && k < queue_.size(); ++k) out[k] = queue_[k];
  return k;
}

size_t ConsoleInput::read(InputRecord* out, size_t n) {
  interrupted_ = false;
  while (queue_.empty()) {
    // fill() may return true with nothing queued, as after half a sequence, so the queue is tested
    // again.
    if (!fill(-1) || interrupted_) return 0;
  }
  size_t k = 0;
  for (; k < n && !queue_.empty(); ++k) {
    out[k] = queue_.front();
    queue_.pop_front();
  }
  return k;
}

}  // namespace tarn
