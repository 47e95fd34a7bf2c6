// A second start of the editor with a file, while one runs: the running
// editor comes to the front and opens the file as File > Open would (the
// question first when edits would be lost), once no dialog of its own is
// open; the second start ends at once. The running editor is this test's,
// driven in this process; the second start is a real process of build/tarn,
// which finds it through the channel in the test's runtime folder.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <QAbstractButton>
#include <QFileDialog>
#include <QMessageBox>
#include <memory>
#include <optional>
#include <string>

#include "tests/editor/editor_driver.h"
#include "tests/support/fixtures.h"
#include "tests/support/forth_run.h"
#include "tests/support/neighbour_window.h"
#include "tests/support/qt_dialogs.h"
#include "tests/support/tarn_process.h"

namespace tarn::test {
namespace {

// A second start of the editor: `tarn tarn5100.exe ARGS...`, from folder.
class SecondStart {
 public:
  SecondStart(const std::string& folder, const std::vector<std::string>& args) {
    std::string command = "cd '" + folder + "' && exec '" + buildDir() + "/tarn' '" + buildDir() +
                          "/tarn5100.exe'";
    for (const std::string& a : args) command += " '" + a + "'";
    process_ = std::make_unique<Process>(Program{"/bin/sh"}, std::vector<std::string>{"-c", command},
                                         std::map<std::string, std::string>{});
  }
  std::optional<int> ended() { return process_->ended(); }
  std::string err() const { return process_->err(); }

 private:
  std::unique_ptr<Process> process_;
};

// The steps that start a second editor with args and wait until it has
// ended; its exit code in code.
void secondStart(Editor& e, std::unique_ptr<SecondStart>& second, const std::string& folder,
                 const std::vector<std::string>& args, std::optional<int>& code) {
  e.then([&second, folder, args] { second = std::make_unique<SecondStart>(folder, args); });
  e.until([&second, &code] {
    code = second->ended();
    return code.has_value();
  });
}

// The editor shows the UA of the image it holds and names it below.
void holds(Editor& e, const std::string& path, const std::string& ua) {
  e.expect([&e, path, ua] { return e.editing() && e.text(e.ua()) == ua && e.label(e.statusFile()) == path; },
           "the editor holding " + path);
}

class HandOver : public ::testing::Test {
 protected:
  void SetUp() override {
    a_ = dir_.file("a.hex");
    b_ = dir_.file("b.hex");
    writeAll(a_, readAll(fixture("t5100-1840.hex")));
    // The same image with another UA.
    std::string other = readAll(fixture("t5100-1840.hex"));
    Process keys(Program{buildDir() + "/tarn-keys"}, {"set-ua", a_, "12345678"}, {});
    ASSERT_EQ(keys.wait(), 0);
    writeAll(b_, readAll(a_));
    Process set(Program{buildDir() + "/tarn-keys"}, {"set-ua", b_, "0B0B0B0B"}, {});
    ASSERT_EQ(set.wait(), 0);
  }
  // The steps that start the editor holding a.hex.
  void holdingA(Editor& e) {
    e.ready();
    e.open(a_);
    holds(e, a_, "12345678");
  }
  TempDir dir_;
  std::string a_, b_;
  std::unique_ptr<SecondStart> second_;
  std::optional<int> code_;
};

// The file, named relative to the second start's folder, is opened here by
// its full path; the second start ends with 0.
TEST_F(HandOver, SecondStartWithAFileOpensItHere) {
  Editor e;
  holdingA(e);
  secondStart(e, second_, dir_.path(), {"b.hex"}, code_);
  holds(e, b_, "0B0B0B0B");
  e.then([&] {
    EXPECT_EQ(code_, std::optional<int>(0)) << second_->err();
    EXPECT_EQ(e.label(e.statusState()), "");
  });
  EXPECT_EQ(e.end(), 0);
}

// With an edit not saved, the question comes first: Cancel keeps the image
// and the edit, and the handed file is not opened; Discard opens it.
TEST_F(HandOver, EditsAreAskedAboutFirst) {
  Editor e;
  holdingA(e);
  retype(e, [&e] { return e.ua(); }, "0000BEEF");
  secondStart(e, second_, dir_.path(), {b_}, code_);
  e.asked(a_);
  e.then([&] { e.run().click(e.questionButton(kCancelButton)); });
  e.questionGone();
  e.then([&] {
    EXPECT_EQ(code_, std::optional<int>(0)) << second_->err();
    EXPECT_EQ(e.text(e.ua()), "0000BEEF");
    EXPECT_EQ(e.label(e.statusFile()), a_);
    EXPECT_EQ(e.label(e.statusState()), "modified");
  });
  secondStart(e, second_, dir_.path(), {b_}, code_);
  e.asked(a_);
  e.then([&] { e.run().click(e.questionButton(kDiscardButton)); });
  holds(e, b_, "0B0B0B0B");
  EXPECT_EQ(e.end(), 0);
  EXPECT_EQ(readAll(dir_.file("a.hex")).find("BEEF"), std::string::npos);
}

// While a dialog of the editor is open (here the Open dialog), the handed
// file waits; once the dialog has gone it is opened.
TEST_F(HandOver, HandedFileWaitsForAnOpenDialog) {
  Editor e;
  holdingA(e);
  e.chooseOpen();
  secondStart(e, second_, dir_.path(), {b_}, code_);
  e.settle();
  e.then([&] {
    EXPECT_EQ(code_, std::optional<int>(0)) << second_->err();
    EXPECT_NE(modal<QFileDialog>(), nullptr);  // still choosing
  });
  e.cancel();
  holds(e, b_, "0B0B0B0B");
  EXPECT_EQ(e.end(), 0);
}

// A file that cannot be opened is told here, as Open tells it; a second
// start without a file only raises the window (its exit code is
// SetForegroundWindow's, 1).
TEST_F(HandOver, MissingFileIsToldHereAndNoFileOnlyRaises) {
  Editor e;
  holdingA(e);
  secondStart(e, second_, dir_.path(), {"missing.hex"}, code_);
  e.message("Cannot open " + dir_.file("missing.hex") + " !\nThe system cannot find the file specified.");
  e.expect([&] { return e.label(e.statusFile()) == "no file"; }, "the no-file state");
  e.then([&] { EXPECT_EQ(code_, std::optional<int>(0)) << second_->err(); });
  holdingA(e);
  secondStart(e, second_, dir_.path(), {}, code_);
  e.settle();
  e.then([&] { EXPECT_EQ(code_, std::optional<int>(1)) << second_->err(); });
  holds(e, a_, "12345678");
  EXPECT_EQ(e.end(), 0);
}

// A window of the editor's class and title that does not take the file (it
// answers WM_COPYDATA with 0, as a program that knows no such message does):
// the second start says so in a message box and ends with 1.
TEST(HandOverRefused, IsToldAndEndsWithOne) {
  Process first(Program{buildDir() + "/tarn"}, {"--no-console", forthExe()}, {},
                readAll(sourceDir() + "/host/api.fs") +
                    neighbourWindowSource("Tarn-5100", "Tarn-5100 Key Editor"));
  ASSERT_TRUE(first.waitForOutput("NEIGHBOUR-READY")) << first.out() << first.err();
  TempDir dir;
  writeAll(dir.file("unit.hex"), readAll(fixture("t5100-1840.hex")));
  Editor e({}, {dir.file("unit.hex")});
  // The box is the last the program shows: once it is answered the program ends.
  e.until([] { return modal<QMessageBox>() && modal<QMessageBox>()->isVisible(); });
  e.then([&] {
    QMessageBox* box = modal<QMessageBox>();
    EXPECT_EQ(box->text().toStdString(),
              "Cannot hand " + dir.file("unit.hex") + " over to the Tarn-5100 Key Editor that runs !");
    e.run().click(box->buttons().front());
  });
  EXPECT_EQ(e.run().run(), 1);
  EXPECT_EQ(first.ended(), std::nullopt);  // the other window goes on
}

}  // namespace
}  // namespace tarn::test
