/*
 * Looks for an appended image by reading the trailer at the file's end. A missing mark is an
 * ordinary "none", but a mark with numbers that do not fit throws.
 */
#include "host/appended_image.h"

#include <cstring>
#include <fstream>

namespace tarn::appended {

namespace {

uint64_t little64(const char* bytes) {
  uint64_t v = 0;
  // Goes from the last byte down, so the first ends lowest; the cast stops bytes above 0x7F from
  // being sign-extended.
  for (int i = 7; i >= 0; --i) v = (v << 8) | static_cast<uint8_t>(bytes[i]);
  return v;
}

}  // namespace

std::optional<ImageSpan> find(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return std::nullopt;
  in.seekg(0, std::ios::end);
  auto end = in.tellg();
  if (end < 0 || static_cast<uint64_t>(end) < kTrailerBytes) return std::nullopt;
  uint64_t size = static_cast<uint64_t>(end);
  char trailer[kTrailerBytes];
  in.seekg(static_cast<std::streamoff>(size - kTrailerBytes));
  if (!in.read(trailer, sizeof trailer)) return std::nullopt;
  if (std::memcmp(trailer + 16, kMark, kMarkBytes) != 0) return std::nullopt;

  uint64_t offset = little64(trailer);
  uint64_t length = little64(trailer + 8);
  uint64_t before = size - kTrailerBytes;  // the bytes in front of the trailer
  // Length is compared first so the subtraction cannot wrap. With 1000 bytes before the trailer
  // and a length of 600, only offset 400 passes.
  if (length == 0 || length > before || offset != before - length)
    throw DamagedTrailer("the trailer of the image appended to this program is damaged");
  return ImageSpan{offset, length};
}

}  // namespace tarn::appended
