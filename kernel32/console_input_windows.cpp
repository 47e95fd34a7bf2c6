// The console input buffer on Windows: the process's console ("CONIN$")
// read with ReadConsoleInputA. The system's input records are the guest's
// own 20-byte records, byte for byte (event type at 0, key-down flag at 4,
// repeat count at 8, virtual key at 10, scan code at 12, character at 14),
// so every record is queued as it came: key presses and releases, and the
// mouse, focus, size and menu records that the guest's words pass over. An
// interrupt (Ctrl+C, on the console's control thread) wakes the wait
// through an event.
#include "kernel32/console_input.h"

#include <fcntl.h>
#include <io.h>

#include <cstring>

#include "kernel32/terminal_mode.h"

#include <windows.h>

namespace tarn {

namespace {

static_assert(sizeof(INPUT_RECORD) == InputRecord::kSize);

// Records taken from the system in one read.
constexpr DWORD kBatch = 64;

HANDLE systemHandle(int fd) { return reinterpret_cast<HANDLE>(_get_osfhandle(fd)); }

}  // namespace

ConsoleInput::ConsoleInput(const std::string& path) {
  if (path.empty()) return;
  HANDLE h = CreateFileA(path.c_str(), GENERIC_READ | GENERIC_WRITE,
                         FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING, 0, nullptr);
  if (h == INVALID_HANDLE_VALUE) return;
  DWORD mode;
  if (!GetConsoleMode(h, &mode)) {
    CloseHandle(h);
    return;
  }
  int fd = _open_osfhandle(reinterpret_cast<intptr_t>(h), _O_BINARY | _O_NOINHERIT);
  if (fd < 0) {
    CloseHandle(h);
    return;
  }
  fd_ = fd;
  wakeEvent_ = CreateEventA(nullptr, TRUE, FALSE, nullptr);
}

ConsoleInput::~ConsoleInput() {
  if (fd_ >= 0) {
    TerminalMode::restore();
    ::_close(fd_);
  }
  if (wakeEvent_) CloseHandle(static_cast<HANDLE>(wakeEvent_));
}

void ConsoleInput::interrupt() noexcept {
  if (wakeEvent_) SetEvent(static_cast<HANDLE>(wakeEvent_));
}

bool ConsoleInput::fill(int timeoutMs) {
  if (fd_ < 0) return false;
  TerminalMode::enterRaw(fd_);
  HANDLE h = systemHandle(fd_);
  DWORD wait = timeoutMs < 0 ? INFINITE : static_cast<DWORD>(timeoutMs);
  HANDLE both[2] = {h, static_cast<HANDLE>(wakeEvent_)};
  DWORD ready = WaitForMultipleObjects(wakeEvent_ ? 2 : 1, both, FALSE, wait);
  if (ready == WAIT_TIMEOUT) return true;
  if (ready == WAIT_OBJECT_0 + 1) {
    ResetEvent(both[1]);
    interrupted_ = true;
    return true;
  }
  if (ready != WAIT_OBJECT_0) return false;
  INPUT_RECORD records[kBatch];
  DWORD n = 0;
  if (!ReadConsoleInputA(h, records, kBatch, &n)) return false;
  for (DWORD i = 0; i < n; ++i) {
    InputRecord r;
    std::memcpy(r.bytes.data(), &records[i], InputRecord::kSize);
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
