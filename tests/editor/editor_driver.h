// The delivered editor (tarn5100.exe) run in this process and driven as a
// person would: the menu, the file dialog answered by typing a path, clicks
// on the check boxes and the SAVE button, keys typed into the fields, and
// the message boxes read and closed. Every action is a step of the run.
#pragma once

#include <QString>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "kernel32/posix_file_calls.h"
#include "tests/support/file_faults.h"
#include "tests/support/window_harness.h"

class QLineEdit;

namespace tarn::test {

// The key text of a slot: pair p shows key byte p XOR 3.
std::string keyText(const uint8_t (&bytes)[32]);
// Key byte j of slot s in the images of tests/editor/fixtures/hex: slots 0, 3, 7 and
// 15 are on, with byte (16s + 5j + 1) & 0xFF; the others are 0.
uint8_t fixtureKey(int slot, int j);
std::string fixtureKeyText(int slot);
bool fixtureSlotOn(int slot);
std::string fixture(const std::string& name);  // a path in tests/editor/fixtures/hex
std::string zeros();                           // 64 "0" characters

// File system calls that fail as the fault says while it is armed and are
// the real ones otherwise, so that a failed save can be tried again.
class ArmedFault {
 public:
  explicit ArmedFault(FileFault fault) : fault_(fault) {}
  PosixFileCalls calls() const;
  void arm(bool on) { *armed_ = on; }

 private:
  FileFault fault_;
  std::shared_ptr<bool> armed_ = std::make_shared<bool>(false);
};

class Editor {
 public:
  explicit Editor(PosixFileCalls files = {});

  WindowRun& run() { return r_; }
  int end();  // chooses File / Exit and runs the steps; the exit code

  // The controls in creation order.
  uint32_t check(int slot) { return r_.control(2 * slot); }
  uint32_t key(int slot) { return r_.control(2 * slot + 1); }
  uint32_t ua() { return r_.control(34); }
  uint32_t save() { return r_.control(35); }
  QLineEdit* edit(uint32_t hwnd);
  std::string text(uint32_t hwnd);
  bool readOnly(uint32_t hwnd);
  bool tabStop(uint32_t hwnd);
  bool enabled(uint32_t hwnd);
  bool checked(int slot);
  bool saveItemEnabled();
  bool editing();  // the Save controls enabled

  // Steps.
  void ready();  // the window and its 36 controls are there
  void chooseOpen();
  void answer(const std::string& path);  // types the path into the dialog
  void cancel();                         // Escape in the dialog
  void open(const std::string& path) {
    chooseOpen();
    answer(path);
  }
  // Waits for a message box, expects its text and presses OK.
  void message(const std::string& text);
  // Waits for `n` rounds of the program waiting: time for a reaction that
  // must not come.
  void settle(int n = 50);
  void expectNoMessageBox();
  void then(std::function<void()> f) { r_.then(std::move(f)); }
  void until(std::function<bool()> f) { r_.until(std::move(f)); }
  // Waits until cond holds, at most `rounds` rounds; then expects it.
  void expect(std::function<bool()> cond, const std::string& what, int rounds = 500);

 private:
  WindowRun r_;
};

}  // namespace tarn::test
