// The menu bar built from the image's resource "T": pop-ups, items,
// separators, a grayed item, mnemonics; menu commands as WM_COMMAND with
// lParam 0; EnableMenuItem's previous states.
#include <gtest/gtest.h>

#include <QApplication>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QTest>

#include "vm/image_layout.h"
#include "win32/constants.h"
#include "window_system/system.h"
#include "tests/support/forth_run.h"
#include "tests/support/window_harness.h"

namespace tarn::test {
namespace {

using namespace win32;

QMenu* popup(WindowRun& r, const std::string& title) {
  for (QAction* a : dynamic_cast<QMainWindow*>(r.frame())->menuBar()->actions()) {
    if (a->text().toStdString() == title) return a->menu();
  }
  return nullptr;
}

QAction* item(QMenu* menu, const std::string& text) {
  for (QAction* a : menu->actions()) {
    if (a->text().toStdString() == text) return a;
  }
  return nullptr;
}

TEST(WindowMenu, MenuBarFollowsTheResourceTemplate) {
  WindowRun r;
  r.waitFor("READY");
  r.then([&] {
    QList<QAction*> bar = dynamic_cast<QMainWindow*>(r.frame())->menuBar()->actions();
    ASSERT_EQ(bar.size(), 2);
    EXPECT_EQ(bar[0]->text(), "&File");
    EXPECT_EQ(bar[1]->text(), "&Test");
    QList<QAction*> file = popup(r, "&File")->actions();
    ASSERT_EQ(file.size(), 4);
    EXPECT_EQ(file[0]->text(), "&Open");
    EXPECT_TRUE(file[0]->isEnabled());
    EXPECT_EQ(file[1]->text(), "&Save");
    EXPECT_FALSE(file[1]->isEnabled());  // MF_GRAYED in the template, grayed again at start
    EXPECT_TRUE(file[2]->isSeparator());
    EXPECT_EQ(file[3]->text(), "&Exit");
    QList<QAction*> test = popup(r, "&Test")->actions();
    ASSERT_EQ(test.size(), 3);
    EXPECT_EQ(test[2]->text(), "Small &open");
    r.choose("&File", "&Exit");
  });
  EXPECT_EQ(r.run(), 0);
  EXPECT_TRUE(r.logged("MENU 1"));
  EXPECT_TRUE(r.logged("NOMENU 0"));  // no resource of that name
  // EnableMenuItem's previous states: grayed, enabled, grayed; no such item.
  EXPECT_TRUE(r.logged("ITEMS FFFFFFFF 1 0 1"));
}

// With a larger dictionary the resource section lies higher; the menu is
// found there all the same.
TEST(WindowMenu, LoadsFromAnImageRunWithALargerDictionary) {
  WindowRun r(buildDir() + "/window-test.exe", {}, {}, 4 * layout::kMegabyte);
  r.waitFor("READY");
  r.then([&] {
    QList<QAction*> bar = dynamic_cast<QMainWindow*>(r.frame())->menuBar()->actions();
    ASSERT_EQ(bar.size(), 2);
    EXPECT_EQ(bar[0]->text(), "&File");
    EXPECT_NE(item(popup(r, "&File"), "&Open"), nullptr);
    r.choose("&File", "&Exit");
  });
  EXPECT_EQ(r.run(), 0);
  EXPECT_TRUE(r.logged("MENU 1"));
}

TEST(WindowMenu, GrayedItemDoesNothingUntilEnabled) {
  WindowRun r;
  QAction* save = nullptr;
  r.waitFor("READY");
  r.then([&] {
    save = item(popup(r, "&File"), "&Save");
    r.choose("&File", "&Save");
  });
  r.then([&] {
    // The click on a grayed item left the menu open; close it.
    if (QWidget* p = QApplication::activePopupWidget()) p->close();
    r.click(r.widget(r.control(7)));  // GO: EnableMenuItem(MF_ENABLED)
  });
  r.waitFor("MENU 1");
  r.then([&] {
    EXPECT_TRUE(save->isEnabled());
    r.choose("&File", "&Save");
  });
  r.waitFor("SAVE");
  r.then([&] { r.choose("&File", "&Exit"); });
  EXPECT_EQ(r.run(), 0);
  int go = r.indexOf("MENU 1", r.indexOf("READY"));
  EXPECT_EQ(r.indexOf("CMD 11 0"), r.indexOf("SAVE") - 1);
  EXPECT_GT(r.indexOf("CMD 11 0"), go);
}

TEST(WindowMenu, MnemonicsOpenTheMenuFromTheKeyboard) {
  WindowRun r;
  r.waitFor("READY");
  r.then([&] { r.key(Qt::Key_F, Qt::AltModifier, "f"); });
  r.until([&] { return popup(r, "&File")->isVisible(); });
  r.then([&] { QTest::keyClick(QApplication::activePopupWidget(), Qt::Key_E); });
  EXPECT_EQ(r.run(), 0);
  EXPECT_TRUE(r.logged("CMD 12 0"));
  EXPECT_TRUE(r.logged("QUIT 5"));
}

}  // namespace
}  // namespace tarn::test
