// The keys of the menu's commands and the Open dialog: Ctrl+O opens, Ctrl+S
// saves (the menu shows both), a key whose item is grayed does nothing; the
// dialog offers Intel HEX files and all files, and starts in the folder of
// the image that is open.
#include <gtest/gtest.h>

#include <QAction>
#include <QDir>
#include <QFileDialog>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QStandardPaths>
#include <string>

#include "tests/editor/editor_driver.h"
#include "tests/support/fixtures.h"
#include "tests/support/forth_run.h"
#include "tests/support/qt_dialogs.h"

namespace tarn::test {
namespace {

// The texts of the File menu's items.
std::vector<std::string> fileItems(Editor& e) {
  std::vector<std::string> out;
  auto* f = dynamic_cast<QMainWindow*>(e.run().frame());
  for (QAction* a : f->menuBar()->actions()) {
    if (a->text() != "&File" || !a->menu()) continue;
    for (QAction* item : a->menu()->actions()) out.push_back(item->text().toStdString());
  }
  return out;
}

void press(Editor& e, int key, const char* text) {
  e.then([&e, key, text] { e.run().key(key, Qt::ControlModifier, text); });
}

TEST(EditorKeys, CtrlOOpensAndCtrlSSaves) {
  TempDir dir;
  std::string path = dir.file("image.hex");
  writeAll(path, readAll(fixture("t5100-classic.hex")));
  Editor e;
  e.ready();
  e.then([&] {
    EXPECT_EQ(fileItems(e),
              (std::vector<std::string>{"&Open\tCtrl+O", "&Save\tCtrl+S", "", "&Exit"}));
  });
  // Save is grayed: its key saves nothing and asks nothing.
  press(e, Qt::Key_S, "\x13");
  e.expectNoMessageBox();
  press(e, Qt::Key_O, "\x0f");
  e.until([] { return modal<QFileDialog>() != nullptr; });
  e.answer(path);
  e.expect([&e] { return e.editing(); }, "the editing state");
  retype(e, [&e] { return e.ua(); }, "0000BEEF");
  // Another modifier with it is another key: Ctrl+Shift+S saves nothing.
  e.then([&e] { e.run().key(Qt::Key_S, Qt::ControlModifier | Qt::ShiftModifier, "\x13"); });
  e.settle();
  e.then([&] { EXPECT_EQ(e.label(e.statusState()), "modified"); });
  // The key in the field with the focus saves, and types nothing there.
  press(e, Qt::Key_S, "\x13");
  e.expect([&] { return bytesAt(path, 0x4214, 0x421C) == "00000000BE00EF00"; }, "the save");
  e.then([&] {
    EXPECT_EQ(e.text(e.ua()), "0000BEEF");
    EXPECT_EQ(e.label(e.statusState()).rfind("saved ", 0), 0u);
  });
  EXPECT_EQ(e.end(), 0);
}

// The dialog's filters, and the folder it starts in: the open image's, or
// with none the user's documents (or home) folder.
TEST(EditorKeys, OpenDialogFiltersAndFolder) {
  TempDir dir;
  ASSERT_EQ(QDir().mkpath(QString::fromStdString(dir.file("images"))), true);
  std::string path = dir.file("images/unit.hex");
  writeAll(path, readAll(fixture("t5100-1840.hex")));
  QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
  QString first = QDir(documents).exists() ? documents : QDir::homePath();
  Editor e;
  e.ready();
  e.chooseOpen();
  e.then([&] {
    QFileDialog* d = modal<QFileDialog>();
    // Each as Windows shows it, and after it the patterns Qt matches (which
    // the dialog does not show).
    std::vector<std::string> filters;
    for (const QString& f : d->nameFilters()) filters.push_back(f.toStdString());
    EXPECT_EQ(filters, (std::vector<std::string>{
                           "Intel HEX files (*.hex;*.ihx;*.ihex) (*.hex *.ihx *.ihex)",
                           "All files (*.*) (*.*)"}));
    EXPECT_TRUE(d->testOption(QFileDialog::HideNameFilterDetails));
    EXPECT_EQ(QDir(d->directory()).canonicalPath(), QDir(first).canonicalPath());
  });
  e.answer(path);
  e.expect([&e] { return e.editing(); }, "the editing state");
  e.chooseOpen();
  e.then([&] {
    EXPECT_EQ(modal<QFileDialog>()->directory().absolutePath().toStdString(), dir.file("images"));
  });
  e.cancel();
  EXPECT_EQ(e.end(), 0);
}

}  // namespace
}  // namespace tarn::test
