// The modal dialogs: the message box and the open-file dialog, answered and
// cancelled through real input, with the program's windows still getting
// their messages while a dialog is open.
#include <gtest/gtest.h>

#include <QApplication>
#include <QFileDialog>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>

#include "window_system/system.h"
#include "tests/support/forth_run.h"
#include "tests/support/qt_dialogs.h"
#include "tests/support/window_harness.h"

namespace tarn::test {
namespace {

// Index for control(), counted from 0 in the order the controls are made: check box, key field,
// read-only field, SAVE, group box, label.
constexpr int kLabel = 5;

// The steps are queued here and carried out during run(), so locals they capture by reference,
// such as opened, must outlive that call.
TEST(WindowDialog, MessageBoxShowsTheTextWithTheDefaultCaptionAndReturnsIdok) {
  WindowRun r;
  int opened = -1;
  r.waitFor("READY");
  r.then([&] { r.choose("&Test", "&Message"); });
  r.until([&] { return modal<QMessageBox>() && modal<QMessageBox>()->isVisible(); });
  r.then([&] {
    QMessageBox* box = modal<QMessageBox>();
    EXPECT_EQ(box->text(), "Hello");
    EXPECT_EQ(box->windowTitle(), "Error");
    EXPECT_EQ(box->buttons().size(), 1);
    // The log's length marks where the search below starts, so colour requests from before the box
    // opened do not count.
    opened = static_cast<int>(r.log().size());
    r.widget(r.control(kLabel))->update();  // a repaint while the box is open
  });
  // The label asks its parent for colours: WndProc runs inside the modal loop.
  r.until([&] { return r.indexOf("CTLSTATIC " + r.hex(r.control(kLabel)), opened) >= 0; });
  // MB 1 is logged when the call returns IDOK, which is 1; its absence here shows that the program
  // is still waiting inside the box.
  r.then([&] {
    EXPECT_FALSE(r.logged("MB 1"));
    r.click(modal<QMessageBox>()->buttons().front());
  });
  r.waitFor("MB 1");
  r.then([&] { r.choose("&File", "&Exit"); });
  EXPECT_EQ(r.run(), 0);
}

TEST(WindowDialog, QuitWhileAMessageBoxIsOpenEndsTheBoxThenTheLoop) {
  WindowRun r;
  r.waitFor("READY");
  r.then([&] { r.choose("&Test", "&Message"); });
  r.until([&] { return modal<QMessageBox>() != nullptr; });
  r.then([&] { r.windows().postQuit(7); });
  // The 7 appears only in the QUIT line; the exit code of the program stays 0.
  EXPECT_EQ(r.run(), 0);
  // The box has to return before the program's own loop can see the quit message, so the message
  // must outlast the modal loop that it ended.
  int mb = r.indexOf("MB 1");
  EXPECT_GE(mb, 0);
  EXPECT_GT(r.indexOf("QUIT 7"), mb);
}

TEST(WindowDialog, ProgramEndingInsideAModalLoopEndsCleanly) {
  WindowRun r;
  r.waitFor("READY");
  r.then([&] { r.choose("&Test", "&Message"); });
  r.until([&] { return modal<QMessageBox>() != nullptr; });
  // A command posted while the box is open: the modal loop dispatches it,
  // and the program ends the process from inside that callback.
  r.then([&] { r.windows().post(r.main(), 0x111, 23, 0); });
  // BYE without MB 1 shows that the program ended with its own code, 17, while the message box
  // call had not returned.
  EXPECT_EQ(r.run(), 17);
  EXPECT_TRUE(r.logged("BYE"));
  EXPECT_FALSE(r.logged("MB 1"));
  // A box left over from the abandoned modal loop would go on blocking input to the windows of
  // later tests.
  EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
}

TEST(WindowDialog, DestroyingTheOwnerEndsItsMessageBox) {
  WindowRun r;
  r.waitFor("READY");
  r.then([&] { r.choose("&Test", "&Message"); });
  r.until([&] { return modal<QMessageBox>() != nullptr; });
  r.then([&] { r.windows().post(r.main(), 0x10, 0, 0); });  // WM_CLOSE
  EXPECT_EQ(r.run(), 0);
  // The close message is dispatched by the box's own loop, so DESTROY is logged while the message
  // box call is still running.
  int destroy = r.indexOf("DESTROY");
  EXPECT_GE(destroy, 0);
  EXPECT_GT(r.indexOf("MB 1"), destroy);  // the box went with its owner
  EXPECT_GT(r.indexOf("QUIT 0"), destroy);
  EXPECT_TRUE(r.windows().windows().empty());
}

class WindowFileDialog : public ::testing::Test {
 protected:
  void SetUp() override {
    image_ = dir_.file("image.hex");
    // A lone Intel HEX end record: no data bytes, type 01, and checksum FF, which brings the byte
    // sum 01 to zero modulo 256.
    writeAll(image_, ":00000001FF\n");
    writeAll(dir_.file("notes.txt"), "x");
  }
  TempDir dir_;
  std::string image_;
};

TEST_F(WindowFileDialog, CancelledDialogReturnsZero) {
  WindowRun r;
  r.waitFor("READY");
  r.then([&] { r.choose("&File", "&Open"); });
  r.until([&] { return modal<QFileDialog>() != nullptr; });
  r.then([&] {
    QFileDialog* d = modal<QFileDialog>();
    EXPECT_EQ(d->fileMode(), QFileDialog::ExistingFile);  // OFN_FILEMUSTEXIST
    EXPECT_EQ(d->nameFilters(), QStringList{"Microchip HEX files (*.hex) (*.hex)"});
    // The label already ends in (*.hex) and Qt's filter form adds the pattern again; hiding the
    // details keeps it from showing twice.
    EXPECT_TRUE(d->testOption(QFileDialog::HideNameFilterDetails));
    QTest::keyClick(d, Qt::Key_Escape);
  });
  // A result of 0 with error 0 means cancelled; a refused path also gives 0, but with an error
  // code.
  r.waitFor("OPEN 0 0  ERR 0");
  r.then([&] { r.choose("&File", "&Exit"); });
  EXPECT_EQ(r.run(), 0);
}

TEST_F(WindowFileDialog, AnsweredDialogWritesThePath) {
  WindowRun r;
  r.waitFor("READY");
  r.then([&] { r.choose("&File", "&Open"); });
  r.until([&] { return modal<QFileDialog>() != nullptr; });
  r.then([&] { typeIntoFileDialog(image_); });
  // The wait is itself the check: it is met only by a line with result 1, this exact path and
  // error 0.
  r.waitFor("OPEN 1 " + image_ + " ERR 0");
  r.then([&] { r.choose("&File", "&Exit"); });
  EXPECT_EQ(r.run(), 0);
}

TEST_F(WindowFileDialog, PathLongerThanTheBufferIsRefused) {
  WindowRun r;
  r.waitFor("READY");
  r.then([&] { r.choose("&Test", "Small &open"); });
  r.until([&] { return modal<QFileDialog>() != nullptr; });
  // The dialog accepts the file, and the refusal comes when the path has to fit the program's
  // buffer. The size reported counts the NUL: a path of 20 characters needs 21, logged in hex as
  // 15.
  r.then([&] { typeIntoFileDialog(image_); });
  // nMaxFile 4: FNERR_BUFFERTOOSMALL, the size needed in the first two bytes.
  r.waitFor("OPEN 0 " + r.hex(static_cast<uint32_t>(image_.size() + 1)) + "  ERR 3003");
  r.then([&] { r.choose("&File", "&Exit"); });
  EXPECT_EQ(r.run(), 0);
}

TEST_F(WindowFileDialog, KeyboardOpensTheDialogThroughTheMenu) {
  WindowRun r;
  r.waitFor("READY");
  r.then([&] { r.key(Qt::Key_F, Qt::AltModifier, "f"); });
  r.until([&] { return QApplication::activePopupWidget() != nullptr; });
  // The popup is the receiver of the O, so the step before waits for it; until Alt+F has been
  // handled there is no popup to send to.
  r.then([&] { QTest::keyClick(QApplication::activePopupWidget(), Qt::Key_O); });
  r.until([&] { return modal<QFileDialog>() != nullptr; });
  r.then([&] { QTest::keyClick(modal<QFileDialog>(), Qt::Key_Escape); });
  r.waitFor("OPEN 0 0  ERR 0");
  r.then([&] { r.choose("&File", "&Exit"); });
  EXPECT_EQ(r.run(), 0);
}

}  // namespace
}  // namespace tarn::test
