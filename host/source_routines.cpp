// The routines of INCLUDE: OPEN-SOURCE, SOURCE-LINE, (WHERE) and
// CLOSE-SOURCES over the source files being included (host/source_files.h).
//
// Each depth of INCLUDE has its own line buffer in guest memory
// (layout::kSourceLines), which TIB points at while its file's line is
// interpreted; the line that included a file is left where it was, and its
// TIB and IN come back when the file ends.
#include "host/process.h"
#include "vm/image_layout.h"
#include "win32/errors.h"

namespace tarn {

namespace {

// The longest name put back at HERE for the report: a counted string.
constexpr size_t kLongestName = 255;
// The longest reason: it goes into the boot table's input buffer.
constexpr size_t kLongestReason = 127;

}  // namespace

// ( addr n -- why n' ): n' 0 when the file is open, its lines next. Otherwise
// the system's reason, n' characters at why (the boot table's input buffer,
// whose line the error abandons), with the name as a counted string at HERE
// for the report.
void Process::sourceOpen() {
  uint32_t n = machine_.pop();
  uint32_t addr = machine_.pop();
  std::vector<uint8_t> bytes = memory().bytes(addr, std::min<uint32_t>(n, 4096));
  std::string name(bytes.begin(), bytes.end());
  uint32_t up = machine_.userPointer();
  SourceFiles::Includer includer{memory().read32(up + layout::user::tib),
                                 memory().read32(up + layout::user::in)};
  uint32_t error = sources_.open(name, includer);
  if (error == 0) {
    machine_.push(0);
    machine_.push(0);
    return;
  }
  std::string why = error == SourceFiles::kTooDeep
                        ? "Included more than " + std::to_string(layout::kSourceDepth) + " deep"
                        : win32::reason(error);
  why.resize(std::min(why.size(), kLongestReason));
  std::string shown = name.substr(0, kLongestName);
  uint32_t here = memory().read32(up + layout::user::dp);
  memory().write8(here, static_cast<uint8_t>(shown.size()));
  memory().write(here + 1, shown.data(), static_cast<uint32_t>(shown.size()));
  uint32_t buffer = memory().read32(layout::kOrigin + layout::origin::bootTable +
                                    4 * layout::boot::tib);
  memory().write(buffer, why.data(), static_cast<uint32_t>(why.size()));
  machine_.push(buffer);
  machine_.push(static_cast<uint32_t>(why.size()));
}

// ( -- 1 ) the next line of the innermost file in its buffer, TIB at it and
// IN 0; ( -- 0 ) the file ended: closed, TIB and IN as the line that
// included it left them; ( -- why n -1 ) a line too long, or the file could
// not be read: the reason, n characters at why.
void Process::sourceLine() {
  std::string line;
  uint32_t error = 0;
  uint32_t up = machine_.userPointer();
  uint32_t depth = sources_.depth();
  switch (sources_.next(line, error)) {
    case SourceFiles::Next::line: {
      uint32_t buffer = layout::kSourceLines + (depth - 1) * layout::kSourceLineBytes;
      line.push_back('\0');
      memory().write(buffer, line.data(), static_cast<uint32_t>(line.size()));
      memory().write32(up + layout::user::tib, buffer);
      memory().write32(up + layout::user::in, 0);
      machine_.push(1);
      return;
    }
    case SourceFiles::Next::end: {
      SourceFiles::Includer back = sources_.close();
      memory().write32(up + layout::user::tib, back.tib);
      memory().write32(up + layout::user::in, back.in);
      machine_.push(0);
      return;
    }
    case SourceFiles::Next::tooLong:
    case SourceFiles::Next::failed: {
      std::string why = error ? win32::reason(error)
                              : "Line too long (more than " +
                                    std::to_string(layout::kSourceLineBytes - 1) + " characters)";
      why.resize(std::min(why.size(), kLongestReason));
      uint32_t buffer = memory().read32(layout::kOrigin + layout::origin::bootTable +
                                        4 * layout::boot::tib);
      memory().write(buffer, why.data(), static_cast<uint32_t>(why.size()));
      machine_.push(buffer);
      machine_.push(static_cast<uint32_t>(why.size()));
      machine_.push(0xFFFFFFFF);
      return;
    }
  }
}

// ( -- ) "NAME:LINE: " of the innermost file being included; nothing when
// none is.
void Process::sourceWhere() { typeText(sources_.where()); }

// ( -- ) every file being included closed; TIB and IN as the line that
// included the outermost left them.
void Process::sourceCloseAll() { closeSourcesTo(0); }

// ( -- n ) how many files are being included
void Process::sourceDepth() { machine_.push(sources_.depth()); }

// ( n -- ) the files above depth n closed, as at CLOSE-SOURCES: what THROW
// does for the files opened inside the CATCH it returns to
void Process::sourceCloseTo() { closeSourcesTo(machine_.pop()); }

void Process::closeSourcesTo(uint32_t n) {
  if (sources_.depth() <= n) return;
  SourceFiles::Includer back = sources_.closeTo(n);
  uint32_t up = machine_.userPointer();
  memory().write32(up + layout::user::tib, back.tib);
  memory().write32(up + layout::user::in, back.in);
}

}  // namespace tarn
