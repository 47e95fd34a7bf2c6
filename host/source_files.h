// The source files that INCLUDE is interpreting, innermost last: each one
// open through KERNEL32, read in large pieces and handed out a line at a
// time, with the place of the line that included it.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "kernel32/kernel32.h"

namespace tarn {

class SourceFiles {
 public:
  // Where the line that included a file stood: TIB and IN.
  struct Includer {
    uint32_t tib = 0;
    uint32_t in = 0;
  };
  // What next() found.
  enum class Next { line, end, tooLong, failed };

  SourceFiles(Kernel32& kernel32, uint32_t depth, uint32_t longestLine);
  ~SourceFiles();
  SourceFiles(const SourceFiles&) = delete;
  SourceFiles& operator=(const SourceFiles&) = delete;

  // Opens the file name for reading, a relative name tried from the
  // innermost file's folder first; 0, or the system's error code (the one
  // of the last place tried, unless an earlier place had the file and
  // refused it). kTooDeep when depth files are open already.
  static constexpr uint32_t kTooDeep = 0xFFFFFFFF;
  uint32_t open(const std::string& name, Includer includer);

  // The next line of the innermost file, its line end taken off and every
  // control character a blank. tooLong for a line of more than the longest
  // line's characters; failed (with error set) when the file cannot be read.
  Next next(std::string& line, uint32_t& error);

  // Closes the innermost file; where the line that included it stood.
  Includer close();
  // Closes every file; where the line that included the outermost stood.
  Includer closeAll();
  // Closes the files above depth n (none when n is the depth or more);
  // where the line that included the outermost of them stood.
  Includer closeTo(uint32_t n);

  uint32_t depth() const { return static_cast<uint32_t>(files_.size()); }
  // "NAME:LINE: " of the innermost file (the line last handed out); empty
  // when none is open.
  std::string where() const;

 private:
  struct File {
    uint32_t handle = 0;
    std::string name;
    Includer includer;
    uint32_t line = 0;
    std::vector<uint8_t> buffer;
    size_t at = 0;
    bool ended = false;
  };
  // More of f's bytes into its buffer; false at the end or on a failure.
  bool refill(File& f, uint32_t& error);

  Kernel32& kernel32_;
  uint32_t maxDepth_;
  uint32_t longestLine_;
  std::vector<File> files_;
};

}  // namespace tarn
