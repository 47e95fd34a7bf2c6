// The file primitives FILE READ WRITE CLOSE SIZE SEEK REWRITE COMMIT and
// CMD-LINE.
//
// Success leaves the results and 0 on top; failure leaves only the last-error
// code. WRITE, CLOSE and COMMIT leave one cell in every case.
#include "kernel32/command_line.h"
#include "win32/errors.h"
#include "vm/image_layout.h"
#include "vm/machine.h"

namespace tarn {

namespace {
constexpr uint32_t kOfstructBytes = 136;
constexpr uint32_t kHfileError = 0xFFFFFFFF;
}  // namespace

// ( addr mode -- handle 0 | err ): the name starts at addr + 1 and ends at a NUL.
void Machine::fileOpen() {
  uint32_t mode = pop();
  uint32_t addr = pop();
  std::string name = memory_.cString(addr + 1, 4096);
  // The re-open record is scratch taken on the data stack for the call.
  uint32_t record = regs_.sp - 4 - kOfstructBytes;
  uint32_t h = kernel32_.openFile(name, record, mode);
  if (h == kHfileError) {
    push(kernel32_.lastError());
    return;
  }
  push(h);
  push(0);
}

// ( addr len handle -- count 0 | err )
void Machine::fileRead() {
  uint32_t h = pop();
  uint32_t len = pop();
  uint32_t addr = pop();
  uint32_t got = 0;
  if (!kernel32_.readFile(h, addr, len, got)) {
    push(kernel32_.lastError());
    return;
  }
  push(got);
  push(0);
}

// ( addr len handle -- r ): 0 all written, -1 fewer, else the error code.
void Machine::fileWrite() {
  uint32_t h = pop();
  uint32_t len = pop();
  uint32_t addr = pop();
  uint32_t put = 0;
  if (!kernel32_.writeFile(h, addr, len, put)) {
    push(kernel32_.lastError());
    return;
  }
  push(put == len ? 0 : 0xFFFFFFFF);
}

// ( handle -- r )
void Machine::fileClose() {
  uint32_t h = pop();
  push(kernel32_.closeHandle(h) ? 0 : kernel32_.lastError());
}

// ( handle -- ud 0 | err ): a low cell of all ones is a failure only when the
// last error says so.
void Machine::fileSize() {
  uint32_t h = pop();
  uint32_t high = 0;
  uint32_t low = kernel32_.getFileSize(h, &high);
  if (low == 0xFFFFFFFF && kernel32_.lastError() != 0) {
    push(kernel32_.lastError());
    return;
  }
  push(low);
  push(high);
  push(0);
}

// ( d handle method -- d' 0 | err )
void Machine::fileSeek() {
  uint32_t method = pop();
  uint32_t h = pop();
  uint32_t high = pop();
  uint32_t low = pop();
  low = kernel32_.setFilePointer(h, low, &high, method);
  if (low == 0xFFFFFFFF && kernel32_.lastError() != 0) {
    push(kernel32_.lastError());
    return;
  }
  push(low);
  push(high);
  push(0);
}

// ( addr -- handle 0 | err ): the name as FILE takes it. The handle writes a
// new file that replaces the named one only at COMMIT; CLOSE discards it.
void Machine::fileRewrite() {
  uint32_t addr = pop();
  uint32_t h = kernel32_.beginReplacement(memory_.cString(addr + 1, 4096));
  if (h == win32::INVALID_HANDLE_VALUE) {
    push(kernel32_.lastError());
    return;
  }
  push(h);
  push(0);
}

// ( handle -- r ): 0 when the content written is in place of the file; the
// error code when not, and then the file is as it was. The handle is closed.
void Machine::fileCommit() {
  uint32_t h = pop();
  push(kernel32_.commitReplacement(h) ? 0 : kernel32_.lastError());
}

// ( -- addr ): the command-line tail at PAD as a counted string with a NUL
// after it; the count byte holds the low eight bits of the length.
void Machine::cmdLine() {
  std::string tail = commandLineTail(memory_.cString(kernel32_.commandLine(), 0x10000));
  uint32_t pad = memory_.read32(userPointer() + layout::user::dp) + 97;
  memory_.write8(pad, static_cast<uint8_t>(tail.size()));
  memory_.write(pad + 1, tail.data(), static_cast<uint32_t>(tail.size()));
  memory_.write8(pad + 1 + static_cast<uint32_t>(tail.size()), 0);
  push(pad);
}

}  // namespace tarn
