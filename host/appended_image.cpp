/*
 * Finds an image carried at the end of a program's file, and makes such files. The finder reads
 * just the trailer; the maker holds both inputs in memory, joins them and writes the result
 * through a file replacement. The two must agree on the trailer's order: offset, length, mark.
 */
#include "host/appended_image.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstring>
#include <iterator>

#include "kernel32/file_replacement.h"
#include "vm/file_bytes.h"
#include "vm/pe_format.h"

namespace tarn::appended {

namespace {

uint64_t little64(const char* bytes) {
  uint64_t v = 0;
  // Goes from the last byte down, so that bytes[0] ends lowest; the cast keeps a byte of 0x80 or
  // more from being sign-extended.
  for (int i = 7; i >= 0; --i) v = (v << 8) | static_cast<uint8_t>(bytes[i]);
  return v;
}

void putLittle64(std::string& out, uint64_t v) {
  for (int i = 0; i < 8; ++i) out.push_back(static_cast<char>(v >> (8 * i)));
}

// The whole file, or none when it cannot be read.
std::optional<std::string> contents(const std::string& path) { return FileBytes(path).all(); }

// The little-endian value of n bytes at `at`.
uint32_t littleAt(const std::string& s, size_t at, int n) {
  uint32_t v = 0;
  for (int i = n - 1; i >= 0; --i) v = v << 8 | static_cast<uint8_t>(s[at + static_cast<size_t>(i)]);
  return v;
}

}  // namespace

std::optional<ImageSpan> find(const std::string& path) {
  FileBytes in(path);
  std::optional<uint64_t> end = in.size();
  // A shorter file would make the subtraction below wrap.
  if (!end || *end < kTrailerBytes) return std::nullopt;
  uint64_t size = *end;
  char trailer[kTrailerBytes];
  if (!in.read(size - kTrailerBytes, trailer, sizeof trailer)) return std::nullopt;
  if (std::memcmp(trailer + 16, kMark, kMarkBytes) != 0) return std::nullopt;

  uint64_t offset = little64(trailer);
  uint64_t length = little64(trailer + 8);
  uint64_t before = size - kTrailerBytes;  // the bytes in front of the trailer
  // The length is checked against the room first, so that before - length cannot wrap. In a file
  // of 1132 bytes, before is 1100, and a length of 100 needs the offset 1000.
  if (length == 0 || length > before || offset != before - length)
    throw DamagedTrailer("the trailer of the image appended to this program is damaged");
  return ImageSpan{offset, length};
}

std::optional<uint16_t> subsystemOf(const std::string& image) {
  std::optional<std::string> bytes = contents(image);
  if (!bytes || bytes->size() < pe::kPeOffsetField + 4 || bytes->compare(0, 2, "MZ") != 0)
    return std::nullopt;
  size_t at = littleAt(*bytes, pe::kPeOffsetField, 4) + (pe::kSubsystem - pe::kSignature);
  // The position comes from the file's own bytes, so it may lie past the end.
  if (at + 2 > bytes->size()) return std::nullopt;
  return static_cast<uint16_t>(littleAt(*bytes, at, 2));
}

void bundle(const std::string& machine, const std::string& image, const std::string& out) {
  std::optional<std::string> program = contents(machine);
  if (!program) throw BundleError(machine + ": cannot be read");
  if (program->size() >= kMarkBytes &&
      program->compare(program->size() - kMarkBytes, kMarkBytes, kMark) == 0)
    throw BundleError(machine + ": carries an image already");
  std::optional<std::string> carried = contents(image);
  if (!carried) throw BundleError(image + ": cannot be read");
  // An empty file fails here too, so no trailer gets the zero length that find rejects.
  if (carried->compare(0, 2, "MZ") != 0) throw BundleError(image + ": no image (no MZ signature)");
  std::string all = std::move(*program);
  // Taken before the append: the program's old size is where the image begins.
  const uint64_t offset = all.size(), length = carried->size();
  all += *carried;
  putLittle64(all, offset);
  putLittle64(all, length);
  all.append(kMark, kMarkBytes);

  PosixFileCalls calls;
  FileReplacement r;
  if (int err = beginReplacement(calls, out, r)) throw BundleError(out + ": " + std::strerror(err));
  // umask tells its value only by setting a new one, so the old one is put back at once. A mask of
  // 077 gives the mode 0700.
  mode_t mask = umask(0);
  umask(mask);
  size_t done = 0;
  int err = calls.fchmod(r.fd, 0755 & ~mask) != 0 ? errno : 0;
  while (!err && done < all.size()) {
    ssize_t n = calls.write(r.fd, all.data() + done, all.size() - done);
    // A write may take fewer bytes than asked, and the loop goes on from there; one that takes
    // none counts as EIO, or the loop might never end.
    if (n <= 0) err = n < 0 ? errno : EIO;
    done += n > 0 ? static_cast<size_t>(n) : 0;
  }
  if (err) {
    abandonReplacement(calls, r);
    throw BundleError(out + ": " + std::strerror(err));
  }
  if (int e = commitReplacement(calls, r)) throw BundleError(out + ": " + std::strerror(e));
}

}  // namespace tarn::appended
