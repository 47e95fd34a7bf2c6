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
#include <cstdio>
#include <memory>

#include "window_system/system.h"
#include "tests/support/fixtures.h"
#include "tests/support/forth_run.h"
#include "tests/support/qt_dialogs.h"

namespace tarn::test {

namespace {

constexpr uint32_t kTabStop = 0x10000, kDisabled = 0x8000000;

}  // namespace

std::string keyText(const uint8_t (&bytes)[32]) {
  std::string s;
  char pair[3];
  for (int p = 0; p < 32; ++p) {
    std::snprintf(pair, sizeof pair, "%02X", bytes[p ^ 3]);
    s += pair;
  }
  return s;
}

bool fixtureSlotOn(int slot) { return slot == 0 || slot == 3 || slot == 7 || slot == 15; }

uint8_t fixtureKey(int slot, int j) {
  return fixtureSlotOn(slot) ? static_cast<uint8_t>((slot * 16 + j * 5 + 1) & 0xFF) : 0;
}

std::string fixtureKeyText(int slot) {
  uint8_t bytes[32];
  for (int j = 0; j < 32; ++j) bytes[j] = fixtureKey(slot, j);
  return keyText(bytes);
}

std::string fixture(const std::string& name) { return fixturePath(name); }

std::string zeros() { return std::string(64, '0'); }

namespace {

// The call of `faulty` while `armed` holds, else that of `real`.
template <class Call>
Call gated(std::shared_ptr<bool> armed, Call faulty, Call real) {
  return [armed, faulty, real](auto... a) { return *armed ? faulty(a...) : real(a...); };
}

}  // namespace

PosixFileCalls ArmedFault::calls() const {
  PosixFileCalls real, faulty = fault_.calls(), c;
  c.open = gated(armed_, faulty.open, real.open);
  c.write = gated(armed_, faulty.write, real.write);
  c.fsync = gated(armed_, faulty.fsync, real.fsync);
  c.close = gated(armed_, faulty.close, real.close);
  c.rename = gated(armed_, faulty.rename, real.rename);
  return c;
}

Editor::Editor(PosixFileCalls files) : r_(buildDir() + "/tarn5100.exe", {}, std::move(files)) {}

int Editor::end() {
  r_.then([this] { r_.choose("&File", "&Exit"); });
  return r_.run();
}

QLineEdit* Editor::edit(uint32_t hwnd) { return qobject_cast<QLineEdit*>(r_.widget(hwnd)); }

std::string Editor::text(uint32_t hwnd) {
  QLineEdit* e = edit(hwnd);
  return e ? e->text().toStdString() : "(no edit)";
}

bool Editor::readOnly(uint32_t hwnd) { return edit(hwnd) && edit(hwnd)->isReadOnly(); }

bool Editor::tabStop(uint32_t hwnd) {
  Window* w = r_.windows().window(hwnd);
  return w && (w->style & kTabStop);
}

bool Editor::enabled(uint32_t hwnd) {
  Window* w = r_.windows().window(hwnd);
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
      if (item->text() == "&Save") return item->isEnabled();
    }
  }
  ADD_FAILURE() << "no File / Save in the menu";
  return false;
}

bool Editor::editing() { return enabled(save()) && saveItemEnabled(); }

void Editor::ready() {
  r_.until([this] { return r_.main() && r_.control(35) && r_.widget(r_.control(35)); });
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
    EXPECT_EQ(box->text().toStdString(), text);
    EXPECT_EQ(box->buttons().size(), 1);
    r_.click(box->buttons().front());
  });
  r_.until([] { return modal<QMessageBox>() == nullptr; });
}

void Editor::settle(int n) {
  auto left = std::make_shared<int>(n);
  r_.until([left] { return --*left <= 0; });
}

void Editor::expectNoMessageBox() {
  settle();
  r_.then([] { EXPECT_EQ(modal<QMessageBox>(), nullptr); });
}

void Editor::expect(std::function<bool()> cond, const std::string& what, int rounds) {
  auto left = std::make_shared<int>(rounds);
  r_.until([cond, left] { return cond() || --*left <= 0; });
  r_.then([cond, what] { EXPECT_TRUE(cond()) << what; });
}

}  // namespace tarn::test
