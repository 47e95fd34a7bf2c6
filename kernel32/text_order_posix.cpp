// Word sort for ASCII text over POSIX (the order is told in text_order.h):
// each text becomes a key of three parts, compared part by part.
#include "kernel32/text_order.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <string_view>
#include <vector>

namespace tarn {

namespace {

// The characters of weight, in their order (letters in one case), and the
// characters set aside, in theirs.
constexpr std::string_view kWeighed =
    " \t\n\v\f\r!\"#$%&()*,./:;?@[\\]^_`{|}~+<=>0123456789abcdefghijklmnopqrstuvwxyz";
constexpr std::string_view kSetAside =
    "\x01\x02\x03\x04\x05\x06\x07\x08\x0E\x0F\x10\x11\x12\x13\x14\x15\x16\x17\x18\x19\x1A\x1B"
    "\x1C\x1D\x1E\x1F\x7F'-";

// Each ASCII character's place in one of the two orders, counted from 1.
struct Place {
  uint8_t weighed = 0;
  uint8_t setAside = 0;
};

constexpr std::array<Place, 128> kPlaces = [] {
  std::array<Place, 128> places{};
  for (size_t i = 0; i < kWeighed.size(); ++i) {
    auto c = static_cast<unsigned char>(kWeighed[i]);
    places[c].weighed = static_cast<uint8_t>(i + 1);
    if (c >= 'a' && c <= 'z') places[c - 'a' + 'A'].weighed = static_cast<uint8_t>(i + 1);
  }
  for (size_t i = 0; i < kSetAside.size(); ++i)
    places[static_cast<unsigned char>(kSetAside[i])].setAside = static_cast<uint8_t>(i + 1);
  return places;
}();

static_assert(kWeighed.size() + kSetAside.size() + 26 == 127, "every ASCII character has a place");

// After every ASCII weight: the characters beyond ASCII, by code point.
constexpr uint32_t kBeyondAscii = 0x100;

struct SetAside {
  uint32_t before;  // characters of weight before it
  uint32_t place;
};

struct Key {
  std::vector<uint32_t> weights;
  std::vector<bool> capitals;
  std::vector<SetAside> setAside;
};

// The code point of the UTF-8 character at text[at], and its length; a
// byte that starts no character stands for itself.
uint32_t character(const std::string& text, size_t at, size_t& length) {
  auto byte = [&](size_t i) { return static_cast<unsigned char>(text[i]); };
  unsigned char lead = byte(at);
  size_t n = lead < 0xC2 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : lead < 0xF5 ? 4 : 1;
  if (n == 1 || at + n > text.size()) {
    length = 1;
    return lead;
  }
  uint32_t c = lead & (0x3F >> (n - 1));
  for (size_t i = 1; i < n; ++i) {
    if ((byte(at + i) & 0xC0) != 0x80) {
      length = 1;
      return lead;
    }
    c = c << 6 | (byte(at + i) & 0x3F);
  }
  length = n;
  return c;
}

Key keyOf(const std::string& text) {
  Key key;
  for (size_t at = 0, length = 1; at < text.size(); at += length) {
    uint32_t c = character(text, at, length);
    if (c >= 0x80) {
      key.weights.push_back(kBeyondAscii + c);
      key.capitals.push_back(false);
    } else if (kPlaces[c].setAside) {
      key.setAside.push_back({static_cast<uint32_t>(key.weights.size()), kPlaces[c].setAside});
    } else {
      key.weights.push_back(kPlaces[c].weighed);
      key.capitals.push_back(c >= 'A' && c <= 'Z');
    }
  }
  return key;
}

template <typename T, typename Less>
int compareRuns(const std::vector<T>& a, const std::vector<T>& b, Less less) {
  if (std::lexicographical_compare(a.begin(), a.end(), b.begin(), b.end(), less)) return -1;
  if (std::lexicographical_compare(b.begin(), b.end(), a.begin(), a.end(), less)) return 1;
  return 0;
}

}  // namespace

int compareText(const std::string& a, const std::string& b, bool ignoreCase) {
  Key x = keyOf(a), y = keyOf(b);
  if (int c = compareRuns(x.weights, y.weights, std::less<uint32_t>())) return c;
  if (!ignoreCase) {
    if (int c = compareRuns(x.capitals, y.capitals, std::less<bool>())) return c;
  }
  return compareRuns(x.setAside, y.setAside, [](const SetAside& p, const SetAside& q) {
    return p.before != q.before ? p.before > q.before : p.place < q.place;
  });
}

}  // namespace tarn
