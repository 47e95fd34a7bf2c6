// A file's bytes read through the C library's streams. The C++ streams set
// up their locales at their first use, which alone gives a process over half
// a megabyte more resident memory; a start reads its files with these.
#pragma once

#include <cstdint>
#include <climits>
#include <cstdio>
#include <memory>
#include <optional>
#include <string>

namespace tarn {

class FileBytes {
 public:
  explicit FileBytes(const std::string& path) : file_(std::fopen(path.c_str(), "rb")) {}
  bool open() const { return file_ != nullptr; }
  // The file's size; none when it cannot be told (or passes 2 GB).
  std::optional<uint64_t> size() {
    if (!file_ || std::fseek(file_.get(), 0, SEEK_END) != 0) return std::nullopt;
    long end = std::ftell(file_.get());
    if (end < 0) return std::nullopt;
    return static_cast<uint64_t>(end);
  }
  // n bytes from offset on, all of them or false.
  bool read(uint64_t offset, void* into, size_t n) {
    if (!file_ || offset > static_cast<uint64_t>(LONG_MAX)) return false;
    if (std::fseek(file_.get(), static_cast<long>(offset), SEEK_SET) != 0) return false;
    return std::fread(into, 1, n, file_.get()) == n;
  }
  // The whole file; none when it cannot be read.
  std::optional<std::string> all() {
    std::optional<uint64_t> n = size();
    if (!n) return std::nullopt;
    std::string bytes(static_cast<size_t>(*n), '\0');
    if (*n && !read(0, bytes.data(), bytes.size())) return std::nullopt;
    return bytes;
  }

 private:
  struct Close {
    void operator()(std::FILE* f) const { std::fclose(f); }
  };
  std::unique_ptr<std::FILE, Close> file_;
};

}  // namespace tarn
