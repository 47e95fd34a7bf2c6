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
#include <vector>

#include "kernel32/posix_file_calls.h"
#include "tests/support/file_faults.h"
#include "tests/support/fixture_keys.h"
#include "tests/support/forth_run.h"
#include "tests/support/window_harness.h"

class QAbstractButton;
class QLineEdit;

namespace tarn::test {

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

// The buttons of the question before unsaved edits are lost, and the
// text it shows for an image at `path`.
inline constexpr const char* kSaveButton = "&Save";
inline constexpr const char* kDiscardButton = "&Discard";
inline constexpr const char* kCancelButton = "Cancel";
// The button of the question before a save over another program's change.
inline constexpr const char* kSaveAnywayButton = "Save &anyway";
std::string questionText(const std::string& path);

class Editor {
 public:
  // The editor with these file system calls and command-line arguments.
  explicit Editor(PosixFileCalls files = {}, std::vector<std::string> arguments = {});

  WindowRun& run() { return r_; }
  int end();  // chooses File / Exit and runs the steps; the exit code
  // Chooses File / Exit after edits, answers the question with Discard
  // and runs the steps; the exit code.
  int endDiscarding();

  // The controls in creation order.
  uint32_t check(int slot) { return r_.control(2 * slot); }
  uint32_t key(int slot) { return r_.control(2 * slot + 1); }
  uint32_t ua() { return r_.control(34); }
  uint32_t save() { return r_.control(35); }
  // The status line: the file the window holds, and what happened to it.
  uint32_t statusFile() { return r_.control(36); }
  uint32_t statusState() { return r_.control(37); }
  std::string label(uint32_t hwnd);
  QLineEdit* edit(uint32_t hwnd);
  std::string text(uint32_t hwnd);
  bool readOnly(uint32_t hwnd);
  bool tabStop(uint32_t hwnd);
  bool enabled(uint32_t hwnd);
  bool checked(int slot);
  bool saveItemEnabled();
  bool editing();  // the Save controls enabled

  // The question: its window (0 while none is open), its frame, its text
  // and a button by caption.
  uint32_t question();
  QWidget* questionFrame();
  std::string questionShows();
  QAbstractButton* questionButton(const std::string& caption);

  // Steps.
  void ready();  // the window, its 36 controls and its status line are there
  // A copy of the fixture `name` in dir, opened after ready(), and the
  // editing state reached; gives the copy's path.
  std::string openCopy(TempDir& dir, const std::string& name);
  void chooseOpen();
  void answer(const std::string& path);  // types the path into the dialog
  void cancel();                         // Escape in the dialog
  void open(const std::string& path) {
    chooseOpen();
    answer(path);
  }
  // Waits for a message box, expects its text and presses OK.
  void message(const std::string& text);
  // Waits for the question, active with the focus on Save, and expects its
  // text and its three buttons.
  void asked(const std::string& path);
  // Waits for the question before a save over a change another program made
  // to the file at path, active with the focus on Cancel, and expects its
  // text and its two buttons.
  void askedOver(const std::string& path);
  // Waits until the question has gone and the main window takes input.
  void questionGone();
  // Waits for `n` rounds of the program waiting: time for a reaction that
  // must not come.
  void settle(int n = 50);
  void expectNoMessageBox();
  void then(std::function<void()> f) { r_.then(std::move(f)); }
  void until(std::function<bool()> f) { r_.until(std::move(f)); }
  // Waits until cond holds, at most `rounds` rounds; then expects it.
  void expect(std::function<bool()> cond, const std::string& what, int rounds = 500);

 private:
  // The question with that text and exactly those buttons, the focus on one.
  void asked(const std::string& text, const std::vector<std::string>& buttons,
             const std::string& focused);

  WindowRun r_;
};

// The bytes srec_cat reads from a HEX file between two addresses, as
// hexadecimal text; empty when srec_cat refuses the file. Whether it
// accepts the file.
std::string bytesAt(const std::string& path, uint32_t from, uint32_t to);
bool srecAccepts(const std::string& path);

// Steps that replace the text of a field by typing: click, select to the
// end, type; then the field shows it in upper case.
void retype(Editor& e, std::function<uint32_t()> field, const std::string& text);

}  // namespace tarn::test
