// Windows and classes: the main window and its controls as the program
// makes them, the messages of creation, sizes, styles and closing.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QCheckBox>
#include <QGroupBox>
#include <QLineEdit>
#include <QMainWindow>
#include <QPushButton>
#include <QTest>

#include "win32/constants.h"
#include "window_system/system.h"
#include "tests/support/window_harness.h"

namespace tarn::test {
namespace {

using namespace win32;

// The controls in the order the program makes them.
enum Control { kCheck, kKey, kReadOnly, kSave, kGroup, kLabel, kUA, kGo };

TEST(WindowCreation, CreationMessagesReachTheProcedureBeforeCreateWindowReturns) {
  WindowRun r;
  r.waitFor("READY");
  r.then([&] { r.choose("&File", "&Exit"); });
  EXPECT_EQ(r.run(), 0);
  std::string h = r.hex(r.main());
  // WndProc stores hWnd from every message; CreateWindowExA's result and
  // that variable agree when the call returns.
  int nc = r.indexOf("NCCREATE " + h);
  int create = r.indexOf("CREATE " + h);
  int created = r.indexOf("CREATED " + h + " " + h);
  EXPECT_GE(nc, 0);
  EXPECT_GT(create, nc);
  EXPECT_GT(created, create);
  EXPECT_TRUE(r.logged("CLASS C000"));
}

TEST(WindowCreation, ClientAreaHoldsTheControls) {
  WindowRun r;
  r.waitFor("READY");
  r.then([&] {
    EXPECT_TRUE(QTest::qWaitForWindowExposed(r.frame()));
    QSize client = r.client()->size();
    // The program asks 738 x 413 outside and places children up to 716 x 352.
    EXPECT_GE(client.width(), 716);
    EXPECT_GE(client.height(), 352);
    EXPECT_EQ(client, QSize(722, 354));
    EXPECT_EQ(r.frame()->windowTitle(), "Window test");
    EXPECT_TRUE(r.logged("SIZE 0 " + r.hex(client.height() << 16 | client.width())));
    for (int i = kCheck; i <= kGo; ++i) {
      QRect g = r.widget(r.control(i))->geometry();
      EXPECT_TRUE(r.client()->rect().contains(g)) << i;
    }
    EXPECT_EQ(r.widget(r.control(kKey))->geometry(), QRect(50, 17, 656, 16));
    r.choose("&File", "&Exit");
  });
  EXPECT_EQ(r.run(), 0);
}

TEST(WindowCreation, ControlsFollowTheirClassesAndStyles) {
  WindowRun r;
  r.waitFor("READY");
  r.then([&] {
    auto* check = qobject_cast<QCheckBox*>(r.widget(r.control(kCheck)));
    auto* key = qobject_cast<QLineEdit*>(r.widget(r.control(kKey)));
    auto* ro = qobject_cast<QLineEdit*>(r.widget(r.control(kReadOnly)));
    auto* save = qobject_cast<QPushButton*>(r.widget(r.control(kSave)));
    auto* group = qobject_cast<QGroupBox*>(r.widget(r.control(kGroup)));
    ASSERT_TRUE(check && key && ro && save && group);
    EXPECT_TRUE(check->isChecked());  // BM_SETCHECK, with no notification
    EXPECT_FALSE(r.logged("CMD 1 " + r.hex(r.control(kCheck))));
    EXPECT_EQ(key->text(), "0000");
    EXPECT_FALSE(key->isReadOnly());
    EXPECT_TRUE(ro->isReadOnly());
    EXPECT_FALSE(save->isEnabled());  // WS_DISABLED
    EXPECT_EQ(save->text(), "SAVE");
    EXPECT_TRUE(group->title().isEmpty());
    for (int i = kCheck; i <= kGo; ++i) EXPECT_TRUE(r.widget(r.control(i))->isVisible()) << i;
    // Each new control goes below the older ones: the group box, made after
    // the check box, does not cover it.
    QWidget* c = r.widget(r.control(kCheck));
    EXPECT_EQ(r.client()->childAt(c->geometry().center()), c);
    EXPECT_EQ(r.windows().windowLong(r.control(kKey), GWL_STYLE), 0x50810008u);
    EXPECT_EQ(r.windows().windowLong(r.control(kCheck), GWL_ID), 1u);
    EXPECT_EQ(r.windows().window(r.control(kSave))->className, "Button");
    r.choose("&File", "&Exit");
  });
  EXPECT_EQ(r.run(), 0);
}

TEST(WindowCreation, ExitPostsTheQuitMessageWithoutDestroying) {
  WindowRun r;
  r.waitFor("READY");
  r.then([&] { r.choose("&File", "&Exit"); });
  EXPECT_EQ(r.run(), 0);
  EXPECT_TRUE(r.logged("CMD 12 0"));  // ID_EXIT, lParam 0: a menu command
  EXPECT_TRUE(r.logged("QUIT 5"));
  EXPECT_FALSE(r.logged("DESTROY"));
}

TEST(WindowCreation, ClosingTheWindowDestroysItAndQuits) {
  WindowRun r;
  uint32_t mainWindow = 0;
  r.waitFor("READY");
  r.then([&] {
    mainWindow = r.main();
    r.frame()->close();  // the close box, as the window manager asks
  });
  EXPECT_EQ(r.run(), 0);
  int sys = r.indexOf("SYSCOMMAND F060");
  int close = r.indexOf("CLOSE");
  int destroy = r.indexOf("DESTROY");
  int quit = r.indexOf("QUIT 0");
  EXPECT_GE(sys, 0);
  EXPECT_GT(close, sys);
  EXPECT_GT(destroy, close);
  EXPECT_GT(quit, destroy);
  EXPECT_EQ(r.windows().window(mainWindow), nullptr);
  EXPECT_TRUE(r.windows().windows().empty());
}

}  // namespace
}  // namespace tarn::test
