/*
 * Drives the Tarn-5100 editor from a test by queuing steps on a WindowRun and reading its state
 * through window handles and the Qt widgets behind them. Methods such as chooseOpen, answer and
 * asked only queue work, which happens once the run starts, for instance in end, so a handle or
 * text known only at run time has to be fetched inside a step. A step given to then acts, until
 * waits for a condition, and expect joins a bounded wait with a check. Separate helpers let
 * srec_cat judge a HEX file on disk.
 */
#include "tests/editor/editor_driver.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QAbstractButton>
#include <QApplication>
#include <QFileDialog>
#include <QLineEdit>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <memory>

#include "window_system/system.h"
#include "window_system/widgets.h"
#include "tests/support/fixtures.h"
#include "tests/support/forth_run.h"
#include "tests/support/qt_dialogs.h"

namespace tarn::test {

namespace {

// Win32 style bits, tested against Window::style.
constexpr uint32_t kTabStop = 0x10000, kDisabled = 0x8000000;

}  // namespace

std::string fixture(const std::string& name) { return fixturePath(name); }

std::string zeros() { return std::string(64, '0'); }

namespace {

// The call of `faulty` while `armed` holds, else that of `real`.
template <class Call>
Call gated(std::shared_ptr<bool> armed, Call faulty, Call real) {
  // The flag is read at each call, not when the wrapper is built, so arming or disarming takes
  // effect on calls already handed to the editor.
  return [armed, faulty, real](auto... a) { return *armed ? faulty(a...) : real(a...); };
}

}  // namespace

PosixFileCalls ArmedFault::calls() const {
  // c starts from the defaults, so a member not gated below keeps its default whether the fault is
  // armed or not.
  PosixFileCalls real, faulty = fault_.calls(), c;
  c.open = gated(armed_, faulty.open, real.open);
  c.write = gated(armed_, faulty.write, real.write);
  c.fsync = gated(armed_, faulty.fsync, real.fsync);
  c.close = gated(armed_, faulty.close, real.close);
  c.rename = gated(armed_, faulty.rename, real.rename);
  return c;
}

std::string questionText(const std::string& path) { return "Save the changes to\n" + path + " ?"; }

Editor::Editor(PosixFileCalls files, std::vector<std::string> arguments)
    : r_(buildDir() + "/tarn5100.exe", std::move(arguments), std::move(files)) {}

int Editor::end() {
  r_.then([this] { r_.choose("&File", "&Exit"); });
  return r_.run();
}

int Editor::endDiscarding() {
  r_.then([this] { r_.choose("&File", "&Exit"); });
  // The question opens only in response to Exit, so its button can't be looked up before this wait
  // is over.
  r_.until([this] { return question() != 0; });
  r_.then([this] { r_.click(questionButton(kDiscardButton)); });  // and the program ends
  return r_.run();
}

QLineEdit* Editor::edit(uint32_t hwnd) { return qobject_cast<QLineEdit*>(r_.widget(hwnd)); }

std::string Editor::text(uint32_t hwnd) {
  QLineEdit* e = edit(hwnd);
  // The placeholder makes a missing field show up in a failed comparison instead of a null
  // dereference.
  return e ? e->text().toStdString() : "(no edit)";
}

bool Editor::readOnly(uint32_t hwnd) { return edit(hwnd) && edit(hwnd)->isReadOnly(); }

bool Editor::tabStop(uint32_t hwnd) {
  Window* w = r_.windows().window(hwnd);
  return w && (w->style & kTabStop);
}

bool Editor::enabled(uint32_t hwnd) {
  Window* w = r_.windows().window(hwnd);
  // Both sides have to agree: the window style and the Qt widget. Qt also reports a widget as
  // disabled while its parent is.
  return w && !(w->style & kDisabled) && r_.widget(hwnd)->isEnabled();
}

bool Editor::checked(int slot) {
  auto* box = qobject_cast<QAbstractButton*>(r_.widget(check(slot)));
  return box && box->isChecked();
}

bool Editor::saveItemEnabled() {
  auto* f = dynamic_cast<QMainWindow*>(r_.frame());
  if (!f) return false;
  for (QAction* a : f->menuBar()->actions()) {
    if (a->text() != "&File" || !a->menu()) continue;
    for (QAction* item : a->menu()->actions()) {
      if (itemName(item) == "&Save") return item->isEnabled();
    }
  }
  // Reached only when the menu bar exists without the item; a frame that is no QMainWindow just
  // gives false.
  ADD_FAILURE() << "no File / Save in the menu";
  return false;
}

bool Editor::editing() { return enabled(save()) && saveItemEnabled(); }

uint32_t Editor::question() {
  for (uint32_t h : r_.windows().windows()) {
    Window* w = r_.windows().window(h);
    // A window being destroyed can still be listed, so it is passed over and the question counts
    // as gone from that moment.
    if (!w->parent && w->className == "Tarn-5100 question" && !w->destroying) return h;
  }
  return 0;
}

QWidget* Editor::questionFrame() { return question() ? r_.widget(question()) : nullptr; }

// The question's controls, in creation order: the text, then the buttons.
std::string Editor::questionShows() {
  for (uint32_t h : r_.windows().windows()) {
    Window* w = r_.windows().window(h);
    // With no question open, question() is 0, which equals the parent of every top-level window;
    // the second test keeps those from matching.
    if (w->parent != question() || !w->parent) continue;
    if (auto* label = dynamic_cast<StaticControl*>(r_.widget(h)))
      return label->text().toStdString();
  }
  return {};
}

QAbstractButton* Editor::questionButton(const std::string& caption) {
  for (uint32_t h : r_.windows().windows()) {
    Window* w = r_.windows().window(h);
    if (w->parent != question() || !w->parent) continue;
    auto* b = qobject_cast<QAbstractButton*>(r_.widget(h));
    // The caption is compared with its ampersand, so "&Save" does not match "Save &anyway".
    if (b && b->text().toStdString() == caption) return b;
  }
  return nullptr;
}

void Editor::ready() {
  // Control 37 is the highest index the accessors use and controls count in creation order, so
  // once it has a widget the earlier ones have been created.
  r_.until([this] { return r_.main() && r_.control(37) && r_.widget(r_.control(37)); });
}

std::string Editor::label(uint32_t hwnd) {
  auto* s = dynamic_cast<StaticControl*>(r_.widget(hwnd));
  return s ? s->text().toStdString() : "(no label)";
}

void Editor::chooseOpen() {
  r_.then([this] { r_.choose("&File", "&Open"); });
  r_.until([] { return modal<QFileDialog>() != nullptr; });
}

void Editor::answer(const std::string& path) {
  r_.then([path] { typeIntoFileDialog(path); });
  r_.until([] { return modal<QFileDialog>() == nullptr; });
}

void Editor::cancel() {
  r_.then([] { QTest::keyClick(modal<QFileDialog>(), Qt::Key_Escape); });
  r_.until([] { return modal<QFileDialog>() == nullptr; });
}

void Editor::message(const std::string& text) {
  r_.until([] { return modal<QMessageBox>() && modal<QMessageBox>()->isVisible(); });
  r_.then([this, text] {
    QMessageBox* box = modal<QMessageBox>();
    // These expectations do not stop the step, so a wrong text is reported and the box is still
    // closed; left open, it would hold up the wait below.
    EXPECT_EQ(box->text().toStdString(), text);
    EXPECT_EQ(box->buttons().size(), 1);
    r_.click(box->buttons().front());
  });
  r_.until([] { return modal<QMessageBox>() == nullptr; });
}

void Editor::asked(const std::string& text, const std::vector<std::string>& buttons,
                   const std::string& focused) {
  // Waits for activation and focus as well as visibility, since keys typed earlier could miss the
  // question.
  r_.until([this, focused] {
    QWidget* f = questionFrame();
    QAbstractButton* b = questionButton(focused);
    return f && f->isVisible() && QApplication::activeWindow() == f && b && b->hasFocus();
  });
  r_.then([this, text, buttons] {
    EXPECT_EQ(questionShows(), text);
    EXPECT_EQ(questionFrame()->windowTitle().toStdString(), "Tarn-5100 Key Editor");
    // Checks all four captions, so an extra button fails too: for askedOver, "&Save" and
    // "&Discard" must be absent.
    for (const char* c : {kSaveButton, kDiscardButton, kCancelButton, kSaveAnywayButton}) {
      bool wanted = std::find(buttons.begin(), buttons.end(), c) != buttons.end();
      EXPECT_EQ(questionButton(c) != nullptr, wanted) << c;
    }
    EXPECT_FALSE(r_.frame()->isEnabled());  // the main window waits for the answer
  });
}

void Editor::asked(const std::string& path) {
  asked(questionText(path), {kSaveButton, kDiscardButton, kCancelButton}, kSaveButton);
}

void Editor::askedOver(const std::string& path) {
  asked(path + " was changed by another program since it was opened.",
        {kSaveAnywayButton, kCancelButton}, kCancelButton);
}

void Editor::questionGone() {
  r_.until([this] { return question() == 0 && r_.frame()->isEnabled(); });
}

// The bytes srec_cat reads from a HEX file between two addresses, as text;
// empty when srec_cat refuses the file.
std::string bytesAt(const std::string& path, uint32_t from, uint32_t to) {
  TempDir dir;
  std::string out = dir.file("out.bin");
  char cmd[1024];
  // The crop takes from up to but not including to, and the negative offset moves from to byte 0
  // of the output. For 0x4200 to 0x4204 the file holds bytes 0 to 3, which become eight digits.
  std::snprintf(cmd, sizeof cmd,
                "srec_cat '%s' -intel -crop 0x%X 0x%X -offset -0x%X -o '%s' -binary 2>&1",
                path.c_str(), from, to, from, out.c_str());
  if (std::system(cmd) != 0) return {};
  std::string b = readAll(out), hex;
  char h[3];
  // Unsigned, because a negative char would be widened with its sign and print FF as FFFFFFFF, cut
  // to fit h.
  for (unsigned char c : b) {
    std::snprintf(h, sizeof h, "%02X", c);
    hex += h;
  }
  return hex;
}

bool srecAccepts(const std::string& path) {
  return std::system(("srec_cat '" + path + "' -intel -o /dev/null -intel 2>/dev/null").c_str()) == 0;
}

// Replaces the text of a field by typing: click, select to the end, type.
void retype(Editor& e, std::function<uint32_t()> field, const std::string& text) {
  // field is a function because the control may not exist yet when the steps are queued. e is
  // captured by reference and must outlive the run.
  e.then([&e, field] { e.run().click(e.run().widget(field())); });
  e.expect([&e, field] { return e.run().windows().focus() == field(); }, "the field focused");
  e.then([&e] {
    e.run().key(Qt::Key_Home);
    e.run().key(Qt::Key_End, Qt::ShiftModifier);
  });
  e.expect([&e, field] { return e.edit(field())->selectedText() == e.edit(field())->text(); },
           "the text selected");
  e.then([&e, text] { e.run().type(text); });
  std::string shown = text;  // the fields are upper case
  for (char& c : shown) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  e.expect([&e, field, shown] { return e.text(field()) == shown; }, "the typed text");
  e.then([&e, field, shown] { EXPECT_EQ(e.text(field()), shown); });
}

void Editor::settle(int n) {
  auto left = std::make_shared<int>(n);
  // The count lives behind a shared pointer because the condition is a copyable function object
  // that has to keep its state between calls. With n at 50 it holds on the 50th evaluation; with 1
  // or less, on the first.
  r_.until([left] { return --*left <= 0; });
}

void Editor::expectNoMessageBox() {
  settle();
  r_.then([] { EXPECT_EQ(modal<QMessageBox>(), nullptr); });
}

void Editor::expect(std::function<bool()> cond, const std::string& what, int rounds) {
  auto left = std::make_shared<int>(rounds);
  // Running out of rounds also ends the wait, so a condition that never comes is reported under
  // its name by the next step. That step evaluates cond again, so it must still hold then.
  r_.until([cond, left] { return cond() || --*left <= 0; });
  r_.then([cond, what] { EXPECT_TRUE(cond()) << what; });
}

std::string Editor::openCopy(TempDir& dir, const std::string& name) {
  std::string path = dir.file("image.hex");
  // The copy is written at once, while the opening is only queued. The name is fixed, so a second
  // call with the same dir overwrites the first copy.
  writeAll(path, readAll(fixture(name)));
  ready();
  open(path);
  expect([this] { return editing(); }, "the editing state");
  return path;
}

}  // namespace tarn::test
