// The main of the window tests: GoogleTest, with one QApplication on Qt's
// offscreen platform that lives for the whole run, and a runtime folder of
// the test's own for the window channels.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <QApplication>
#include <memory>
#include <string>

#include "tests/support/forth_run.h"

namespace {

class QtEnvironment : public ::testing::Environment {
 public:
  void SetUp() override {
    runtime_ = std::make_unique<tarn::test::TempDir>();
    setenv("XDG_RUNTIME_DIR", runtime_->path().c_str(), 1);
    app_ = std::make_unique<QApplication>(argc_, argv_);
    QApplication::setQuitOnLastWindowClosed(false);
  }
  void TearDown() override {
    app_.reset();
    runtime_.reset();
  }

 private:
  int argc_ = 1;
  char name_[8] = "tarn";
  char* argv_[2] = {name_, nullptr};
  std::unique_ptr<tarn::test::TempDir> runtime_;
  std::unique_ptr<QApplication> app_;
};

}  // namespace

int main(int argc, char** argv) {
  setenv("QT_QPA_PLATFORM", "offscreen", 0);
  ::testing::InitGoogleTest(&argc, argv);
  ::testing::AddGlobalTestEnvironment(new QtEnvironment);  // GoogleTest owns it
  return RUN_ALL_TESTS();
}
