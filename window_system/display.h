// Starting Qt for the window libraries, once per process, only when a
// program loads one of them: forth.exe and the other console programs never
// need a display.
//
// Before Qt starts, the display is tried the way Qt's platform plugin would
// open it, so that a missing display ends the program with one line instead
// of an abort inside Qt.
#pragma once

#include <QApplication>
#include <memory>
#include <string>
#include <vector>

#include "win32/library.h"

namespace tarn {

struct DisplayChoice {
  std::string problem;   // empty: a display is at hand
  std::string platform;  // the platform to ask Qt for; empty: QT_QPA_PLATFORM's
};

// Decides from QT_QPA_PLATFORM, DISPLAY and WAYLAND_DISPLAY, trying to
// connect where a display server is named.
DisplayChoice chooseDisplay();

// The process's QApplication: the one that runs already, or one started
// here and ended with this object.
class QtRuntime {
 public:
  // Throws ProcessExit{1} after the host's report of it when no display can
  // be opened.
  explicit QtRuntime(LibraryHost& host);
  ~QtRuntime();
  QtRuntime(const QtRuntime&) = delete;
  QtRuntime& operator=(const QtRuntime&) = delete;

 private:
  int argc_ = 0;
  std::vector<std::string> args_;
  std::vector<char*> argv_;
  std::unique_ptr<QApplication> app_;
};

}  // namespace tarn
