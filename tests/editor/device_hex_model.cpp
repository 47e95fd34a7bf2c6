/*
 * Parses HEX text one character at a time and fills the ROM, EEPROM and ID buffers of an image for
 * one of two address maps. modelParse blanks the buffers, feeds each character to Reader::step
 * and, at the first refusal, returns the image with the bytes stored so far. step builds the
 * record fields digit by digit and hands each finished byte to endOfByte, which takes it as
 * checksum, address part or data for route. Once the text ends, modelParse checks the end record,
 * the signature and the key table.
 */
#include "tests/editor/device_hex_model.h"

#include <cstdint>
#include <string>

namespace tarn::test::device {
namespace {

// Fills the buffer with the word 3FFF, low byte first.
void blank(std::string& buffer) {
  for (size_t i = 0; i + 1 < buffer.size(); i += 2) {
    buffer[i] = '\xFF';
    buffer[i + 1] = '\x3F';
  }
}

int digit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

const char* const kBadCount = "wrong number of digits";
const char* const kBadType = "record type not allowed";

// The reader's progress through one input; false from any step refuses, and
// why() tells the reason.
class Reader {
 public:
  explicit Reader(ModelImage& im) : im_(im) {}

  bool step(char c) {
    if (state_ == 0) {
      state_ = 1;
      return c == ':' || refuse("record does not start with ':'");
    }
    if (state_ == 11) return lineEnd(c);
    int d = digit(c);
    if (d < 0) {
      if (c >= 'a' && c <= 'f') return refuse("lower-case digit");
      return refuse(c == '\n' || c == '\r' ? kBadCount : "not a digit");
    }
    // The state is the number of the digit expected next; 9 and 10 repeat for each data byte and
    // once more for the checksum. For address 4200, the digits 4 and 2 give 4000, then 4200, and
    // 42 enters the sum.
    switch (state_) {
      case 1: count_ = 16 * d; break;
      case 2: count_ += d; sum_ = count_; break;
      case 3: address_ = d << 12; break;
      case 4: address_ += d << 8; sum_ += address_ >> 8; break;
      case 5: address_ += d << 4; break;
      case 6: address_ += d; sum_ += address_ & 0xFF; break;
      case 7: if (d != 0) return refuse(kBadType); break;
      case 8: if (!type(d)) return false; break;
      case 9: byte_ = 16 * d; break;
      case 10: byte_ += d; sum_ += byte_; return endOfByte();
    }
    ++state_;
    return true;
  }

  bool seenEnd() const { return ends_ == 1; }
  const std::string& why() const { return why_; }

 private:
  bool refuse(const char* reason) {
    why_ = "line " + std::to_string(line_) + ": " + reason;
    return false;
  }

  bool type(int t) {
    sum_ += static_cast<unsigned>(t);
    extended_ = 0;
    // The end counts from its type digit on, so input that stops after :00000001 is complete.
    if (t == 1) ++ends_;
    if (t == 2 || t == 4) {
      extended_ = t;
      upper_ = 0;
      return (count_ == 2 && address_ == 0) || refuse("malformed extended address record");
    }
    return t <= 2 || t == 4 || refuse(kBadType);
  }

  bool endOfByte() {
    if (count_ == 0) {
      state_ = 11;
      return (sum_ & 0xFF) == 0 || refuse("bad checksum");
    }
    if (extended_) {
      upper_ = upper_ * 256 + byte_;
      if (count_ == 1) {
        unsigned unit = extended_ == 4 ? 1 : 0x1000;
        unsigned q = upper_ / unit;
        // The flag stays set when a later record returns to the lower region. Type 02 counts in
        // units of 1000: value 1000 gives q 1, while 0800 gives q 0 with a remainder and is
        // refused.
        if (q) im_.is1840 = 1;
        if (upper_ % unit != 0 || q > 1) return refuse("extended address value not allowed");
      }
    } else {
      if (!route()) return refuse("address outside the device");
      ++address_;
      if (ends_) return refuse("data in the end-of-file record");
    }
    --count_;
    state_ = 9;
    return true;
  }

  // The ID and configuration locations are region offsets 0-0x1F of the
  // upper region and 0x4000-0x4011 of the classic layout.
  bool route() {
    uint32_t o = address_;
    auto put = [this](std::string& buffer, uint32_t at) {
      buffer[at] = static_cast<char>(byte_);
      return true;
    };
    if (upper_) {
      if (o < 0x20) return put(im_.ids, o);
      // Offsets below E000 wrap to huge unsigned values, so one comparison checks both ends.
      if (o - 0xE000 < 0x200) return put(im_.eeprom, o - 0xE000);
      return false;
    }
    if (o < 0x4000) return put(im_.rom, o);
    if (im_.is1840) return false;
    uint32_t p = o - 0x4000;
    if (p < 0x12) return put(im_.ids, p);
    if (p - 0x200 < 0x200) return put(im_.eeprom, p - 0x200);
    return false;
  }

  bool lineEnd(char c) {
    if (c == '\n') {
      ++line_;
      // After the end record the state stays 11, so only LFs, CRs and spaces may follow.
      if (ends_ == 0) state_ = 0;
      return true;
    }
    if (c == '\r' || c == ' ') return true;
    if (ends_) return refuse("character after the end-of-file record");
    return refuse(digit(c) >= 0 ? kBadCount : "no line end after the record");
  }

  ModelImage& im_;
  int state_ = 0;
  unsigned count_ = 0;
  uint32_t address_ = 0;
  unsigned byte_ = 0;
  unsigned sum_ = 0;
  int extended_ = 0;
  unsigned upper_ = 0;
  int ends_ = 0;
  int line_ = 1;
  std::string why_;
};

}  // namespace

ModelImage modelParse(std::string_view input) {
  ModelImage im;
  blank(im.rom);
  blank(im.eeprom);
  blank(im.ids);
  Reader reader(im);
  for (char c : input) {
    if (!reader.step(c)) {
      im.refusal = reader.why();
      return im;
    }
  }
  if (!reader.seenEnd()) {
    im.refusal = "missing end-of-file record";
    return im;
  }
  if (im.eeprom.substr(60, 4) != std::string("\x22\x00\x72\x00", 4)) {
    im.refusal = "no device signature";
    return im;
  }
  // Odd offsets 401 to 7FF are the high bytes of words 200 to 3FF.
  for (unsigned i = 0x401; i < 0x800; i += 2) {
    if (im.rom[i] != '\x34') {
      im.refusal = "key table not RETLW words";
      return im;
    }
  }
  im.flag = 1;
  return im;
}

}  // namespace tarn::test::device
