// The console input buffer on Windows: the process's console ("CONIN$")
// read as the system's own input records, of which the key events are
// queued as they come.
#include "kernel32/console_input.h"

#include <fcntl.h>
#include <io.h>

#include "kernel32/terminal_mode.h"

#include <windows.h>

namespace tarn {

namespace {

HANDLE systemHandle(int fd) { return reinterpret_cast<HANDLE>(_get_osfhandle(fd)); }

}  // namespace

ConsoleInput::ConsoleInput(const std::string& path) {
  if (path.empty()) return;
  int fd = ::_open(path.c_str(), _O_RDWR | _O_BINARY | _O_NOINHERIT);
  if (fd < 0) return;
  DWORD mode;
  if (!GetConsoleMode(systemHandle(fd), &mode)) {
    ::_close(fd);
    return;
  }
  fd_ = fd;
}

ConsoleInput::~ConsoleInput() {
  if (fd_ >= 0) {
    TerminalMode::restore();
    ::_close(fd_);
  }
}

bool ConsoleInput::fill(int timeoutMs) {
  if (fd_ < 0) return false;
  TerminalMode::enterRaw(fd_);
  HANDLE h = systemHandle(fd_);
  DWORD wait = timeoutMs < 0 ? INFINITE : static_cast<DWORD>(timeoutMs);
  DWORD ready = WaitForSingleObject(h, wait);
  if (ready == WAIT_TIMEOUT) return true;
  if (ready != WAIT_OBJECT_0) return false;
  INPUT_RECORD records[64];
  DWORD n = 0;
  if (!ReadConsoleInputA(h, records, 64, &n)) return false;
  for (DWORD i = 0; i < n; ++i) {
    if (records[i].EventType != KEY_EVENT) continue;
    const KEY_EVENT_RECORD& k = records[i].Event.KeyEvent;
    InputRecord r = InputRecord::key(k.bKeyDown, static_cast<uint8_t>(k.uChar.AsciiChar),
                                     k.wVirtualScanCode, k.wVirtualKeyCode);
    for (WORD repeat = 0; repeat < (k.wRepeatCount ? k.wRepeatCount : 1); ++repeat)
      queue_.push_back(r);
  }
  return true;
}

void ConsoleInput::decodeWaiting() {
  if (fd_ < 0) return;
  DWORD events = 0;
  while (GetNumberOfConsoleInputEvents(systemHandle(fd_), &events) && events > 0) {
    if (!fill(0)) break;
  }
}

}  // namespace tarn
