/*
 * Runs a windowed program inside the test process, with files as its standard streams, and feeds
 * it a queue of steps from the window system's idle hook. Steps are queued before run(), which
 * returns when the program ends; each idle call tries the front step and removes it once it
 * returns true. Steps act through synthesized mouse and key events and see the results in the log,
 * which is read afresh from the output file, or in the widgets.
 */
#include "tests/support/window_harness.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <QApplication>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QTest>
#include <QWindow>
#include <cstdio>
#include <stdexcept>

#include "host/window_libraries.h"
#include "window_system/system.h"
#include "tests/support/forth_run.h"
#include "host/process.h"

namespace tarn::test {

namespace {

constexpr auto kStepTime = std::chrono::seconds(20);

int tempFile() {
  char name[] = "/tmp/tarn-window-XXXXXX";
  int fd = mkstemp(name);
  if (fd < 0) throw std::runtime_error("mkstemp");
  // The file has no name from here on and disappears when its descriptor is closed.
  unlink(name);
  return fd;
}

std::string contents(int fd) {
  std::string s;
  char buf[65536];
  off_t at = 0;
  // pread leaves the file offset alone. The program writes through the same descriptor, so moving
  // the offset would misplace its next output.
  for (ssize_t n; (n = pread(fd, buf, sizeof buf, at)) > 0; at += n)
    s.append(buf, static_cast<size_t>(n));
  return s;
}

}  // namespace

WindowRun::WindowRun(std::vector<std::string> arguments)
    : WindowRun(buildDir() + "/window-test.exe", std::move(arguments)) {}

WindowRun::WindowRun(std::string image, std::vector<std::string> arguments, PosixFileCalls files,
                     std::optional<uint32_t> dictionaryBytes) {
  // Nothing is written to this file, so the program finds its input at the end at once.
  in_ = tempFile();
  out_ = tempFile();
  err_ = tempFile();
  ProcessOptions options;
  options.imagePath = std::move(image);
  options.dictionaryBytes = dictionaryBytes;
  options.arguments = std::move(arguments);
  options.libraries = windowLibraries();
  options.streams.in = in_;
  options.streams.out = out_;
  options.streams.err = err_;
  options.streams.console.clear();
  options.streams.files = std::move(files);
  process_ = std::make_unique<tarn::Process>(std::move(options));
  WindowSystem::of(*process_).setIdleHook([this] { idle(); });
}

WindowRun::~WindowRun() {
  // The process goes first: its streams use the descriptors closed below, and its idle hook points
  // to this object.
  process_.reset();
  close(in_);
  close(out_);
  close(err_);
}

WindowSystem& WindowRun::windows() { return WindowSystem::of(*process_); }

void WindowRun::until(std::function<bool()> step) { steps_.push_back(std::move(step)); }

void WindowRun::waitFor(const std::string& line) {
  until([this, line] { return logged(line); });
}

int WindowRun::run() {
  stepStarted_ = std::chrono::steady_clock::now();
  int code = process_->run();
  // Catches a program that ended too early, with steps still in the queue.
  EXPECT_TRUE(steps_.empty()) << steps_.size() << " steps did not run; the log:\n"
                              << contents(out_) << contents(err_);
  return code;
}

// Called whenever the program waits for messages. Each call does at most one step, so the program
// can handle the events of one step before the next is tried.
void WindowRun::idle() {
  // After a failure the quit is already posted; nothing more is run or reported while the program
  // winds down.
  if (ended_) {
    QTest::qWait(2);
    return;
  }
  // The last step has to make the program end, because the next wait after it arrives here.
  if (steps_.empty()) {
    ADD_FAILURE() << "the program still waits after the last step; the log:\n" << contents(out_);
    ended_ = true;
    windows().postQuit(99);
    return;
  }
  // Each step has its own 20 seconds. The limit is checked between calls, so it does not interrupt
  // a step that blocks.
  if (std::chrono::steady_clock::now() - stepStarted_ > kStepTime) {
    ADD_FAILURE() << "step " << stepNumber_ << " did not finish; the log:\n" << contents(out_);
    ended_ = true;
    // An empty queue keeps run() from reporting the same failure again.
    steps_.clear();
    windows().postQuit(99);
    return;
  }
  // A step may queue further steps while it runs, since push_back on a deque leaves references to
  // its elements valid.
  if (steps_.front()()) {
    steps_.pop_front();
    ++stepNumber_;
    stepStarted_ = std::chrono::steady_clock::now();
  } else {
    QTest::qWait(2);
  }
}

// Blank lines are dropped, so positions count only the lines kept: "A \r\n\r\nB" gives A at 0 and
// B at 1. Text after the last newline counts as a line too, even if the program is still writing
// it.
std::vector<std::string> WindowRun::log() const {
  std::vector<std::string> lines;
  std::string all = contents(out_);
  size_t at = 0;
  while (at <= all.size()) {
    size_t end = all.find('\n', at);
    std::string line = all.substr(at, end == std::string::npos ? std::string::npos : end - at);
    while (!line.empty() && (line.back() == '\r' || line.back() == ' ')) line.pop_back();
    if (!line.empty()) lines.push_back(line);
    if (end == std::string::npos) break;
    at = end + 1;
  }
  return lines;
}

bool WindowRun::logged(const std::string& line) const { return indexOf(line) >= 0; }

int WindowRun::indexOf(const std::string& line, int from) const {
  std::vector<std::string> lines = log();
  for (size_t i = static_cast<size_t>(std::max(from, 0)); i < lines.size(); ++i) {
    if (lines[i] == line) return static_cast<int>(i);
  }
  return -1;
}

std::string WindowRun::find(const std::string& prefix) const {
  for (const std::string& l : log()) {
    if (l.compare(0, prefix.size(), prefix) == 0) return l;
  }
  return {};
}

uint32_t WindowRun::main() {
  for (uint32_t h : windows().windows()) {
    if (!windows().window(h)->parent) return h;
  }
  return 0;
}

QWidget* WindowRun::frame() { return widget(main()); }

QWidget* WindowRun::client() {
  auto* f = dynamic_cast<QMainWindow*>(frame());
  return f ? f->centralWidget() : nullptr;
}

uint32_t WindowRun::control(int i) {
  int n = 0;
  for (uint32_t h : windows().windows()) {
    // n++ is reached only for windows that have a parent, so i counts from 0 over those alone,
    // whichever window they belong to.
    if (windows().window(h)->parent && n++ == i) return h;
  }
  return 0;
}

QWidget* WindowRun::widget(uint32_t hwnd) { return windows().widget(hwnd); }

std::string WindowRun::hex(uint32_t v) const {
  char buf[16];
  std::snprintf(buf, sizeof buf, "%X", v);
  return buf;
}

void WindowRun::click(QWidget* w, QPoint at) {
  // A negative x, as in the default, stands for the centre of the widget.
  if (at.x() < 0) at = w->rect().center();
  QWidget* top = w->window();
  // The click goes to the top-level QWindow in its coordinates, and Qt finds the widget at that
  // point. A widget covered by another there would not get it.
  QTest::mouseClick(top->windowHandle(), Qt::LeftButton, Qt::NoModifier, w->mapTo(top, at));
}

void WindowRun::key(int qtKey, Qt::KeyboardModifiers modifiers, const std::string& text) {
  // An open dialog that has the focus gets the key; the main window is only the fallback.
  QWindow* window = QGuiApplication::focusWindow();
  if (!window) window = frame()->windowHandle();
  QTest::sendKeyEvent(QTest::Click, window, static_cast<Qt::Key>(qtKey),
                      QString::fromStdString(text), modifiers);
}

void WindowRun::type(const std::string& text) {
  for (char c : text) {
    // Qt's codes for letters are those of the capitals, so 'c' becomes 0x43 without Shift and 'C'
    // the same code with it. Other characters are sent under their own code and without a
    // modifier.
    int k = c >= 'a' && c <= 'z' ? static_cast<int>(Qt::Key_A) + (c - 'a')
                                 : static_cast<unsigned char>(c);
    key(k, c >= 'A' && c <= 'Z' ? Qt::ShiftModifier : Qt::NoModifier, std::string(1, c));
  }
}

std::string itemName(const QAction* a) {
  std::string text = a->text().toStdString();
  return text.substr(0, text.find('\t'));
}

// The menu is matched by its full text, "&" included, the item by itemName(). A failed check
// returns from this method only; the step that called it goes on.
void WindowRun::choose(const std::string& menu, const std::string& item) {
  auto* f = dynamic_cast<QMainWindow*>(frame());
  ASSERT_NE(f, nullptr);
  QMenuBar* bar = f->menuBar();
  QMenu* popup = nullptr;
  for (QAction* a : bar->actions()) {
    if (a->text().toStdString() == menu) popup = a->menu();
  }
  ASSERT_NE(popup, nullptr) << menu;
  QTest::mouseClick(bar, Qt::LeftButton, Qt::NoModifier,
                    bar->actionGeometry(popup->menuAction()).center());
  // The popup must be on screen before the items in it can be clicked.
  ASSERT_TRUE(QTest::qWaitFor([popup] { return popup->isVisible(); }, 5000)) << menu;
  for (QAction* a : popup->actions()) {
    if (itemName(a) == item) {
      QTest::mouseClick(popup, Qt::LeftButton, Qt::NoModifier, popup->actionGeometry(a).center());
      return;
    }
  }
  FAIL() << item;
}

}  // namespace tarn::test
