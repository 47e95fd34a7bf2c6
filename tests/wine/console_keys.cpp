// console_keys: types keys into a console of its own and runs a program on
// that console, for the wine tests of the console input path.
//
//   console_keys [--interrupt FILE [--after KEYS2]] KEYS OUTPUT COMMAND [ARGS...]
//
// KEYS are queued in the console input buffer as key presses and releases,
// each character typing itself, with \n (Enter), \b (backspace), \t (tab),
// \e (escape), \\ (a backslash; one before any other character types
// itself), {F1} (a key with no character: scan code 59) and {mouse} (a mouse
// record, no key at all). COMMAND then runs with the console as its
// standard input and OUTPUT (a file) as its standard output and error.
// --interrupt: once FILE exists, the console gets Ctrl+C; --after: KEYS2
// are typed a moment after it.
//
// It prints, one per line: the console's input mode before the run
// ("mode before 1F7"), with --interrupt its mode while the program reads
// keys ("mode running 1F1"), its mode after the run, and the program's exit
// code ("exit C000013A").
#include <windows.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

namespace {

INPUT_RECORD key(bool down, char character, WORD scan, WORD virtualKey) {
  INPUT_RECORD r{};
  r.EventType = KEY_EVENT;
  r.Event.KeyEvent.bKeyDown = down;
  r.Event.KeyEvent.wRepeatCount = 1;
  r.Event.KeyEvent.wVirtualKeyCode = virtualKey;
  r.Event.KeyEvent.wVirtualScanCode = scan;
  r.Event.KeyEvent.uChar.AsciiChar = character;
  return r;
}

// The records that KEYS stands for.
std::vector<INPUT_RECORD> records(const std::string& keys) {
  std::vector<INPUT_RECORD> out;
  auto press = [&](char c, WORD scan, WORD vk) {
    out.push_back(key(true, c, scan, vk));
    out.push_back(key(false, c, scan, vk));
  };
  for (size_t i = 0; i < keys.size(); ++i) {
    char c = keys[i];
    if (keys.compare(i, 4, "{F1}") == 0) {
      press(0, 59, VK_F1);
      i += 3;
    } else if (keys.compare(i, 7, "{mouse}") == 0) {
      INPUT_RECORD r{};
      r.EventType = MOUSE_EVENT;
      r.Event.MouseEvent.dwEventFlags = MOUSE_MOVED;
      out.push_back(r);
      i += 6;
    } else if (c == '\\' && i + 1 < keys.size() && std::strchr("nbte\\", keys[i + 1])) {
      switch (keys[++i]) {
        case 'n': press(13, 28, VK_RETURN); break;
        case 'b': press(8, 14, VK_BACK); break;
        case 't': press(9, 15, VK_TAB); break;
        case 'e': press(27, 1, VK_ESCAPE); break;
        default: press('\\', 43, VK_OEM_5); break;
      }
    } else {
      press(c, 0, 0);
    }
  }
  return out;
}

// The test's own console: Ctrl+C is for the program it runs.
BOOL WINAPI keepRunning(DWORD) { return TRUE; }

bool exists(const char* path) { return GetFileAttributesA(path) != INVALID_FILE_ATTRIBUTES; }

}  // namespace

int main(int argc, char** argv) {
  int at = 1;
  const char* interrupt = nullptr;
  const char* after = nullptr;
  if (argc > 2 && std::string(argv[1]) == "--interrupt") {
    interrupt = argv[2];
    at = 3;
    if (argc > 4 && std::string(argv[3]) == "--after") {
      after = argv[4];
      at = 5;
    }
  }
  if (argc < at + 3) {
    std::fprintf(stderr,
                 "usage: console_keys [--interrupt FILE [--after KEYS2]] KEYS OUTPUT COMMAND "
                 "[ARGS...]\n");
    return 2;
  }
  FreeConsole();
  HANDLE in = INVALID_HANDLE_VALUE;
  DWORD mode = 0;
  if (AllocConsole()) {
    in = CreateFileA("CONIN$", GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                     nullptr, OPEN_EXISTING, 0, nullptr);
  }
  if (in == INVALID_HANDLE_VALUE || !GetConsoleMode(in, &mode)) {
    std::fprintf(stderr, "console_keys: no console (a display is needed)\n");
    return 2;
  }
  SetConsoleCtrlHandler(keepRunning, TRUE);
  std::printf("mode before %lX\n", mode);
  std::vector<INPUT_RECORD> typed = records(argv[at]);
  DWORD written = 0;
  WriteConsoleInputA(in, typed.data(), static_cast<DWORD>(typed.size()), &written);

  SECURITY_ATTRIBUTES inherited{sizeof inherited, nullptr, TRUE};
  HANDLE out = CreateFileA(argv[at + 1], GENERIC_WRITE, FILE_SHARE_READ, &inherited,
                           CREATE_ALWAYS, 0, nullptr);
  HANDLE input = nullptr;
  DuplicateHandle(GetCurrentProcess(), in, GetCurrentProcess(), &input, 0, TRUE,
                  DUPLICATE_SAME_ACCESS);
  STARTUPINFOA start{};
  start.cb = sizeof start;
  start.dwFlags = STARTF_USESTDHANDLES;
  start.hStdInput = input;
  start.hStdOutput = out;
  start.hStdError = out;
  std::string command;
  for (int i = at + 2; i < argc; ++i) command += std::string("\"") + argv[i] + "\" ";
  if (out == INVALID_HANDLE_VALUE) {
    std::fprintf(stderr, "console_keys: cannot make %s (error %lu)\n", argv[at + 1], GetLastError());
    return 2;
  }
  // wine now and then fails to start a process under load: tried again
  // after a pause, up to three times.
  PROCESS_INFORMATION p{};
  bool started = false;
  for (int tries = 0; tries < 3 && !started; ++tries) {
    if (tries) Sleep(500);
    started = CreateProcessA(nullptr, command.data(), nullptr, nullptr, TRUE, 0, nullptr, nullptr,
                             &start, &p);
  }
  if (!started) {
    std::fprintf(stderr, "console_keys: cannot run %s (error %lu)\n", argv[at + 2], GetLastError());
    return 2;
  }
  CloseHandle(out);
  if (interrupt) {
    for (int tries = 0; tries < 300 && !exists(interrupt); ++tries) Sleep(100);
    GetConsoleMode(in, &mode);
    std::printf("mode running %lX\n", mode);
    GenerateConsoleCtrlEvent(CTRL_C_EVENT, 0);
    if (after) {
      Sleep(500);
      std::vector<INPUT_RECORD> more = records(after);
      WriteConsoleInputA(in, more.data(), static_cast<DWORD>(more.size()), &written);
    }
  }
  if (WaitForSingleObject(p.hProcess, 30000) != WAIT_OBJECT_0) {
    TerminateProcess(p.hProcess, 1);
    std::printf("timed out\n");
  }
  DWORD code = 0;
  GetExitCodeProcess(p.hProcess, &code);
  GetConsoleMode(in, &mode);
  std::printf("mode after %lX\nexit %lX\n", mode, code);
  return 0;
}
