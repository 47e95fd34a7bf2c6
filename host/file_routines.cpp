// The file primitives FILE READ WRITE CLOSE SIZE SEEK REWRITE COMMIT LOCK
// STAMP and CMD-LINE.
//
// Success leaves the results and 0 on top; failure leaves only the last-error
// code. WRITE, CLOSE and COMMIT leave one cell in every case.
#include "host/process.h"
#include "kernel32/command_line.h"
#include "vm/image_layout.h"
#include "win32/constants.h"
#include "win32/errors.h"

namespace tarn {

// ( addr mode -- handle 0 | err ): the name starts at addr + 1 and ends at a NUL.
void Process::fileOpen() {
  uint32_t mode = machine_.pop();
  uint32_t addr = machine_.pop();
  std::string name = memory().cString(addr + 1, 4096);
  // The re-open record is scratch taken on the data stack for the call.
  uint32_t record = machine_.registers().sp - 4 - win32::OFSTRUCT_BYTES;
  uint32_t h = kernel32_.openFile(name, record, mode);
  if (h == win32::HFILE_ERROR) {
    machine_.push(kernel32_.lastError());
    return;
  }
  machine_.push(h);
  machine_.push(0);
}

// ( addr len handle -- count 0 | err )
void Process::fileRead() {
  uint32_t h = machine_.pop();
  uint32_t len = machine_.pop();
  uint32_t addr = machine_.pop();
  uint32_t got = 0;
  if (!kernel32_.readFile(h, addr, len, got)) {
    machine_.push(kernel32_.lastError());
    return;
  }
  machine_.push(got);
  machine_.push(0);
}

// ( addr len handle -- r ): 0 all written, -1 fewer, else the error code.
void Process::fileWrite() {
  uint32_t h = machine_.pop();
  uint32_t len = machine_.pop();
  uint32_t addr = machine_.pop();
  uint32_t put = 0;
  if (!kernel32_.writeFile(h, addr, len, put)) {
    machine_.push(kernel32_.lastError());
    return;
  }
  machine_.push(put == len ? 0 : 0xFFFFFFFF);
}

// ( handle -- r )
void Process::fileClose() {
  uint32_t h = machine_.pop();
  machine_.push(kernel32_.closeHandle(h) ? 0 : kernel32_.lastError());
}

// ( handle -- ud 0 | err ): a low cell of all ones is a failure only when the
// last error says so.
void Process::fileSize() {
  uint32_t h = machine_.pop();
  uint32_t high = 0;
  uint32_t low = kernel32_.getFileSize(h, &high);
  if (low == 0xFFFFFFFF && kernel32_.lastError() != 0) {
    machine_.push(kernel32_.lastError());
    return;
  }
  machine_.push(low);
  machine_.push(high);
  machine_.push(0);
}

// ( d handle method -- d' 0 | err )
void Process::fileSeek() {
  uint32_t method = machine_.pop();
  uint32_t h = machine_.pop();
  uint32_t high = machine_.pop();
  uint32_t low = machine_.pop();
  low = kernel32_.setFilePointer(h, low, &high, method);
  if (low == 0xFFFFFFFF && kernel32_.lastError() != 0) {
    machine_.push(kernel32_.lastError());
    return;
  }
  machine_.push(low);
  machine_.push(high);
  machine_.push(0);
}

// ( addr -- handle 0 | err ): the name as FILE takes it. The handle writes a
// new file that replaces the named one only at COMMIT; CLOSE discards it.
void Process::fileRewrite() {
  uint32_t addr = machine_.pop();
  uint32_t h = kernel32_.beginReplacement(memory().cString(addr + 1, 4096));
  if (h == win32::INVALID_HANDLE_VALUE) {
    machine_.push(kernel32_.lastError());
    return;
  }
  machine_.push(h);
  machine_.push(0);
}

// ( handle -- r ): 0 when the content written is in place of the file; the
// error code when not, and then the file is as it was. The handle is closed.
void Process::fileCommit() {
  uint32_t h = machine_.pop();
  machine_.push(kernel32_.commitReplacement(h) ? 0 : kernel32_.lastError());
}

// ( addr -- handle 0 | err ): the name as FILE takes it. The lock on that
// file against other processes, waited for while another holds it; CLOSE
// lets it go. err ERROR_SHARING_VIOLATION: another still held it.
void Process::fileLock() {
  uint32_t addr = machine_.pop();
  uint32_t h = kernel32_.lockFile(memory().cString(addr + 1, 4096));
  if (h == win32::INVALID_HANDLE_VALUE) {
    machine_.push(kernel32_.lastError());
    return;
  }
  machine_.push(h);
  machine_.push(0);
}

// ( handle addr -- r ): the stamp of the open file into the four cells at
// addr: its size (low cell first) and the hash of its bytes (low cell
// first); 0, or the error code and the cells untouched.
void Process::fileStamp() {
  uint32_t addr = machine_.pop();
  uint32_t h = machine_.pop();
  FileStamp stamp;
  if (!kernel32_.stampFile(h, stamp)) {
    machine_.push(kernel32_.lastError());
    return;
  }
  const uint32_t cells[4] = {static_cast<uint32_t>(stamp.size),
                             static_cast<uint32_t>(stamp.size >> 32),
                             static_cast<uint32_t>(stamp.hash),
                             static_cast<uint32_t>(stamp.hash >> 32)};
  memory().write(addr, cells, sizeof cells);
  machine_.push(0);
}

// ( -- addr ): the command-line tail at PAD as a counted string with a NUL
// after it; the count byte holds the low eight bits of the length.
void Process::cmdLine() {
  std::string tail = commandLineTail(memory().cString(kernel32_.commandLine(), 0x10000));
  uint32_t pad = memory().read32(machine_.userPointer() + layout::user::dp) + 97;
  memory().write8(pad, static_cast<uint8_t>(tail.size()));
  memory().write(pad + 1, tail.data(), static_cast<uint32_t>(tail.size()));
  memory().write8(pad + 1 + static_cast<uint32_t>(tail.size()), 0);
  machine_.push(pad);
}

}  // namespace tarn
