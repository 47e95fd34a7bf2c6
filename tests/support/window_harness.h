// Runs the windowed test program (window-test.exe, or another image) in
// this process and drives it through real Qt events: a script of steps runs
// whenever the program waits for messages (in GetMessageA or a modal loop),
// and the program's log, one line per event, is read back as it grows.
#pragma once

#include <QtCore/qnamespace.h>

#include <QPoint>
#include <chrono>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "kernel32/posix_file_calls.h"

class QAction;
class QWidget;

namespace tarn {
class Process;
class WindowSystem;
}  // namespace tarn

namespace tarn::test {

// A menu item's text before the tab that starts its key ("&Save" of
// "&Save\tCtrl+S"), by which the steps choose it.
std::string itemName(const QAction* a);

class WindowRun {
 public:
  // The program with these command-line arguments.
  explicit WindowRun(std::vector<std::string> arguments = {});
  // Another windowed image (a path) with these arguments, its file system
  // calls `files` (tests/support/file_faults.h makes failing ones), run
  // with a dictionary of dictionaryBytes when given.
  WindowRun(std::string image, std::vector<std::string> arguments, PosixFileCalls files = {},
            std::optional<uint32_t> dictionaryBytes = std::nullopt);
  ~WindowRun();

  // A step runs each time the program waits, until it returns true; then
  // the next one. A step that never finishes fails the test, and so does a
  // program that still waits after the last step: both end the program.
  void until(std::function<bool()> step);
  // A step that runs once.
  void then(std::function<void()> action) {
    until([action] {
      action();
      return true;
    });
  }
  // A step that waits for a line of the log (from the start) equal to `line`.
  void waitFor(const std::string& line);

  int run();  // the exit code

  WindowSystem& windows();
  std::vector<std::string> log() const;  // the lines so far, blanks at the end trimmed
  bool logged(const std::string& line) const;
  // The first line that starts with `prefix`, empty when none.
  std::string find(const std::string& prefix) const;
  // The position of a line in the log, or -1.
  int indexOf(const std::string& line, int from = 0) const;

  // The main window (the first top-level window), its client area, and its
  // i-th control in the order they were made.
  uint32_t main();
  QWidget* frame();
  QWidget* client();
  uint32_t control(int i);
  QWidget* widget(uint32_t hwnd);
  std::string hex(uint32_t v) const;

  // Real input, through the window's QWindow as a window system delivers it.
  void click(QWidget* w, QPoint at = QPoint(-1, -1));
  void key(int qtKey, Qt::KeyboardModifiers modifiers = Qt::NoModifier,
           const std::string& text = {});
  void type(const std::string& text);
  // Opens a menu of the menu bar and chooses an item, by clicks.
  void choose(const std::string& menu, const std::string& item);

 private:
  void idle();

  std::unique_ptr<tarn::Process> process_;
  int out_ = -1, err_ = -1, in_ = -1;
  std::deque<std::function<bool()>> steps_;
  std::chrono::steady_clock::time_point stepStarted_;
  bool ended_ = false;
  int stepNumber_ = 0;
};

}  // namespace tarn::test
