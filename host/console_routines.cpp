// The console primitives EKEY, ?TERMINAL, EMIT and TYPE over KERNEL32.
#include "host/process.h"
#include "vm/image_layout.h"
#include "win32/errors.h"

namespace tarn {

// Standard input is read byte by byte while it answers a size (a disk file,
// or a pipe); after that, key presses come from the console input buffer.
// With no console at all, the end of input ends the process with code 0.
// A last line without a line end still ends with Enter, so that it runs.
uint32_t Process::ekey() {
  uint32_t in = originCell(layout::origin::stdinHandle);
  uint32_t con = originCell(layout::origin::consoleHandle);
  // The same answer as GetFileSize's failure test, without a system call per key.
  if (kernel32_.answersSize(in)) {
    if (std::optional<uint32_t> key = inputKey(in)) return *key;
    if (inputLineOpen_) {
      inputLineOpen_ = false;
      return 13;
    }
  }
  for (;;) {
    InputRecord record;
    uint32_t got = 0;
    if (!kernel32_.readConsole(con, &record, 1, got) || got == 0) {
      // Ctrl+C while a key was awaited: no key, and the report of the
      // interrupt, which the machine makes next, on a line of its own. (A
      // wake left from an interrupt taken already is no key either.)
      if (kernel32_.lastError() == win32::ERROR_OPERATION_ABORTED) {
        if (!Machine::interruptPending()) continue;
        typeText("\r\n");
        return 0;
      }
      throw ProcessExit{0};
    }
    if (record.type() != 1 || !record.keyDown()) continue;
    return record.character() ? record.character() : (record.scan() & 0xFF) << 8;
  }
}

// The next key of standard input when it is a file or a pipe: a CR is no
// key, LF is Enter (13); none at the end of the input.
std::optional<uint32_t> Process::inputKey(uint32_t in) {
  if (pendingKey_) {
    uint32_t key = *pendingKey_;
    pendingKey_.reset();
    return key;
  }
  for (;;) {
    uint8_t byte = 0;
    uint32_t got = 0;
    if (!kernel32_.readFile(in, &byte, 1, got) || got == 0) return std::nullopt;
    if (byte == 13) continue;
    inputLineOpen_ = byte != 10;
    return byte == 10 ? 13 : byte;
  }
}

// ( end p -- end p' f ): the characters that EXPECT would take one KEY at
// a time and store and echo as they are, taken at once when standard input
// is a file or a pipe: stored from p on and echoed in one write, the line
// full (f 1) when p' reaches end. The keys are EKEY's (inputKey); KEY's 7
// bits of each, a 0 skipped and another control character dropped as KEY
// and EXPECT have them; at Enter, a backspace or the end of the input the
// run stops, the key left for EKEY, and EXPECT goes on as it does with
// every key.
void Process::typedRun() {
  uint32_t p = machine_.pop();
  uint32_t end = machine_.pop();
  uint32_t in = originCell(layout::origin::stdinHandle);
  std::string echo;
  uint32_t at = p;
  bool full = false;
  if (kernel32_.answersSize(in)) {
    while (at < end) {
      std::optional<uint32_t> key = inputKey(in);
      if (!key) break;
      uint8_t c = *key & 0x7F;
      if (c == 8 || c == 13) {
        pendingKey_ = key;
        break;
      }
      if (c < 32) continue;
      echo.push_back(static_cast<char>(c));
      ++at;
      full = at == end;
    }
  }
  if (!echo.empty()) {
    memory().write(p, echo.data(), static_cast<uint32_t>(echo.size()));
    typeText(echo);
    // As the last of EMIT's writes of one byte each left it.
    uint32_t written = layout::kOrigin + layout::origin::bytesWritten;
    memory().write32(written, memory().read32(written) ? 1 : 0);
  }
  machine_.push(end);
  machine_.push(at);
  machine_.push(full ? 1 : 0);
}

// 1 when a key press with a character waits; every other record in front of
// it is taken out of the queue. Never waits.
void Process::qterminal() {
  uint32_t con = originCell(layout::origin::consoleHandle);
  for (;;) {
    uint32_t n = 0;
    if (!kernel32_.consoleEvents(con, n) || n == 0) {
      machine_.push(0);
      return;
    }
    for (; n > 0; --n) {
      InputRecord record;
      uint32_t got = 0;
      kernel32_.peekConsole(con, &record, 1, got);
      if (got == 0) break;
      if (record.type() == 1 && record.keyDown() && record.character()) {
        machine_.push(1);
        return;
      }
      kernel32_.readConsole(con, &record, 1, got);
    }
  }
}

void Process::emit() {
  uint8_t byte = static_cast<uint8_t>(machine_.pop());
  uint32_t put = 0;
  kernel32_.writeFile(originCell(layout::origin::stdoutHandle), &byte, 1, put);
  memory().write32(layout::kOrigin + layout::origin::bytesWritten, put);
  countOut(1);
}

void Process::type() {
  uint32_t n = machine_.pop();
  uint32_t addr = machine_.pop();
  if (static_cast<int32_t>(n) <= 0) return;
  countOut(n);
  if (!memory().readable(addr, n)) throw MachineFault{FaultKind::access, addr};
  uint32_t put = 0;
  kernel32_.writeFile(originCell(layout::origin::stdoutHandle), addr, n, put);
  memory().write32(layout::kOrigin + layout::origin::bytesWritten, put);
}

void Process::typeText(const std::string& text) {
  if (text.empty()) return;
  auto n = static_cast<uint32_t>(text.size());
  countOut(n);
  uint32_t put = 0;
  kernel32_.writeFile(originCell(layout::origin::stdoutHandle), text.data(), n, put);
  memory().write32(layout::kOrigin + layout::origin::bytesWritten, put);
}

void Process::countOut(uint32_t n) {
  uint32_t out = machine_.userPointer() + layout::user::out;
  memory().write32(out, memory().read32(out) + n);
}

}  // namespace tarn
