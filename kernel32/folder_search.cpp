// What a search finds, in the record the guest reads, and the patterns it
// matches: the same on every system.
#include "kernel32/folder_search.h"

#include <algorithm>
#include <cstring>

#include "win32/constants.h"

namespace tarn {

using namespace win32;

namespace {

void putCell(std::array<uint8_t, 320>& record, uint32_t at, uint32_t v) {
  std::memcpy(record.data() + at, &v, 4);
}

void putTime(std::array<uint8_t, 320>& record, uint32_t at, uint64_t t) {
  putCell(record, at, static_cast<uint32_t>(t));
  putCell(record, at + 4, static_cast<uint32_t>(t >> 32));
}

void putName(std::array<uint8_t, 320>& record, uint32_t at, uint32_t room,
             const std::string& name) {
  std::memcpy(record.data() + at, name.data(), std::min<size_t>(name.size(), room - 1));
}

char upper(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }

// The bytes of the UTF-8 character that starts at name[at].
size_t characterLength(const std::string& name, size_t at) {
  size_t n = 1;
  while (at + n < name.size() && (static_cast<unsigned char>(name[at + n]) & 0xC0) == 0x80) ++n;
  return n;
}

}  // namespace

static_assert(FIND_DATA_BYTES == 320 && FIND_DATA_SHORT_NAME + 14 + 2 == FIND_DATA_BYTES);

std::array<uint8_t, 320> findData(const FoundFile& found) {
  std::array<uint8_t, 320> record{};
  putCell(record, 0, found.attributes);
  putTime(record, 4, found.created);
  putTime(record, 12, found.accessed);
  putTime(record, 20, found.written);
  putCell(record, FIND_DATA_SIZE_HIGH, static_cast<uint32_t>(found.size >> 32));
  putCell(record, FIND_DATA_SIZE_LOW, static_cast<uint32_t>(found.size));
  putName(record, FIND_DATA_NAME, MAX_PATH, found.name);
  putName(record, FIND_DATA_SHORT_NAME, 14, found.shortName);
  return record;
}

bool matchesPattern(const std::string& name, const std::string& given) {
  const std::string& pattern = given == "*.*" ? std::string("*") : given;
  // The last * seen, and where its run ends for now: a mismatch lets the
  // run take one more character and goes on from there.
  constexpr size_t kNone = std::string::npos;
  size_t at = 0, p = 0, star = kNone, runEnd = 0;
  while (at < name.size()) {
    if (p < pattern.size() && pattern[p] == '*') {
      star = p++;
      runEnd = at;
    } else if (p < pattern.size() && pattern[p] == '?') {
      at += characterLength(name, at);
      ++p;
    } else if (p < pattern.size() && upper(pattern[p]) == upper(name[at])) {
      ++at;
      ++p;
    } else if (star == kNone) {
      return false;
    } else {
      runEnd += characterLength(name, runEnd);
      at = runEnd;
      p = star + 1;
    }
  }
  while (p < pattern.size() && pattern[p] == '*') ++p;
  return p == pattern.size();
}

}  // namespace tarn
