/*
 * Keeps the files being included as a stack: open pushes one, next reads from the top, close pops
 * it. Each file has its own buffer, where refill drops the bytes already handed out and appends a
 * new piece, so that a line may span several reads. next and close may be called only while a file
 * is open.
 */
#include "host/source_files.h"

#include "host/source_path.h"
#include "win32/constants.h"
#include "win32/errors.h"

namespace tarn {

namespace {

constexpr uint32_t kPiece = 64 * 1024;
constexpr uint32_t kGenericRead = 0x80000000;
constexpr uint32_t kOpenExisting = 3;

}  // namespace

SourceFiles::SourceFiles(Kernel32& kernel32, uint32_t depth, uint32_t longestLine)
    : kernel32_(kernel32), maxDepth_(depth), longestLine_(longestLine) {}

SourceFiles::~SourceFiles() { closeAll(); }

uint32_t SourceFiles::open(const std::string& name, Includer includer) {
  if (depth() >= maxDepth_) return kTooDeep;
  std::string outer = files_.empty() ? std::string() : files_.back().name;
  uint32_t error = win32::ERROR_FILE_NOT_FOUND;
  for (const std::string& path : sourceCandidates(name, outer)) {
    uint32_t h = kernel32_.createFile(path, kGenericRead, kOpenExisting);
    if (h != win32::INVALID_HANDLE_VALUE) {
      File f;
      f.handle = h;
      f.name = path;
      f.includer = includer;
      // The first piece now: a file that cannot be read (a folder) is
      // refused as one that cannot be opened.
      uint32_t e = 0;
      // An empty file makes refill return false too, but with e still 0: it opens, and the first
      // next finds its end.
      if (!refill(f, e) && e) {
        kernel32_.closeHandle(h);
        return e;
      }
      files_.push_back(std::move(f));
      return 0;
    }
    uint32_t e = kernel32_.lastError();
    // A place that has no such file gives way to the next; any other
    // refusal is the answer.
    bool absent = e == win32::ERROR_FILE_NOT_FOUND || e == win32::ERROR_PATH_NOT_FOUND;
    if (!absent) return e;
    error = e;
  }
  return error;
}

bool SourceFiles::refill(File& f, uint32_t& error) {
  if (f.ended) return false;
  f.buffer.erase(f.buffer.begin(), f.buffer.begin() + static_cast<std::ptrdiff_t>(f.at));
  f.at = 0;
  size_t kept = f.buffer.size();
  f.buffer.resize(kept + kPiece);
  uint32_t got = 0;
  bool ok = kernel32_.readFile(f.handle, f.buffer.data() + kept, kPiece, got);
  f.buffer.resize(kept + (ok ? got : 0));
  if (!ok) {
    error = kernel32_.lastError();
    // A failure ends the file as well, so that no later call reads it again.
    f.ended = true;
    return false;
  }
  if (got == 0) f.ended = true;
  return got > 0;
}

SourceFiles::Next SourceFiles::next(std::string& line, uint32_t& error) {
  File& f = files_.back();
  size_t end = f.at;  // the bytes from f.at to end hold no line end
  for (;;) {
    while (end < f.buffer.size() && f.buffer[end] != '\n') ++end;
    if (end < f.buffer.size() || f.ended) break;
    // A line that cannot fit is told at once, however long the file.
    if (end - f.at > longestLine_ + 1) {
      // With a longest line of 10, 11 bytes may still be 10 characters and a '\r' whose '\n' is
      // yet to be read; 12 cannot fit.
      ++f.line;
      return Next::tooLong;
    }
    // refill moves the unread bytes to the front, so the position is kept relative to f.at: with
    // at 100 and end 150, the scan resumes at 50.
    size_t scanned = end - f.at;
    uint32_t e = 0;
    if (!refill(f, e) && e) {
      error = e;
      ++f.line;
      return Next::failed;
    }
    end = f.at + scanned;
  }
  // An empty line also has end at f.at, but its '\n' is still in the buffer. A last line without
  // '\n' is handed out as a line.
  if (end == f.at && end == f.buffer.size()) return Next::end;
  size_t stop = end;
  if (stop > f.at && f.buffer[stop - 1] == '\r') --stop;
  ++f.line;
  line.assign(f.buffer.begin() + static_cast<std::ptrdiff_t>(f.at),
              f.buffer.begin() + static_cast<std::ptrdiff_t>(stop));
  f.at = end < f.buffer.size() ? end + 1 : end;
  if (line.size() > longestLine_) return Next::tooLong;
  for (char& c : line) {
    // Unsigned, so that bytes from 128 up do not compare as negative and become blanks.
    auto u = static_cast<unsigned char>(c);
    if (u < 32 || u == 127) c = ' ';
  }
  return Next::line;
}

SourceFiles::Includer SourceFiles::close() {
  File& f = files_.back();
  kernel32_.closeHandle(f.handle);
  Includer includer = f.includer;
  files_.pop_back();
  return includer;
}

SourceFiles::Includer SourceFiles::closeAll() { return closeTo(0); }

SourceFiles::Includer SourceFiles::closeTo(uint32_t n) {
  // Each close overwrites it, so the last file closed counts: going from depth 3 to 1 gives the
  // second file's includer.
  Includer outermost;
  while (depth() > n) outermost = close();
  return outermost;
}

std::string SourceFiles::where() const {
  if (files_.empty()) return {};
  return files_.back().name + ":" + std::to_string(files_.back().line) + ": ";
}

}  // namespace tarn
