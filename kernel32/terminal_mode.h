// Raw mode for the controlling terminal, restored on every way out.
//
// The console input buffer reads key by key with no echo (the echo is the
// guest's). The terminal's previous settings come back when the console is
// closed, at exit, and on the signals that end a process (Ctrl+C included).
#pragma once

namespace tarn {

class TerminalMode {
 public:
  // Puts the terminal on fd into raw mode; false when fd is no terminal.
  static bool enterRaw(int fd);
  // Restores the settings saved by enterRaw, if any.
  static void restore();
};

}  // namespace tarn
