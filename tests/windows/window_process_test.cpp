// The window libraries in processes of their own: a program that loads
// USER32 where no display can be opened ends with one line and exit code 1
// (and a program that loads none needs no display); a second copy finds the
// window of the first, in another process, and raises it.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <map>
#include <string>
#include <vector>

#include "tests/support/channels.h"
#include "tests/support/forth_run.h"
#include "tests/support/tarn_process.h"

namespace tarn::test {
namespace {

using namespace std::chrono_literals;

std::string windowTest() { return buildDir() + "/window-test.exe"; }

struct NoDisplay {
  const char* name;
  std::map<std::string, std::string> env;
  const char* problem;
};

void PrintTo(const NoDisplay& c, std::ostream* os) { *os << c.name; }

class WindowNoDisplay : public ::testing::TestWithParam<NoDisplay> {};

TEST_P(WindowNoDisplay, EndsWithOneLineAndExitCodeOne) {
  std::map<std::string, std::string> env{
      {"DISPLAY", ""}, {"WAYLAND_DISPLAY", ""}, {"QT_QPA_PLATFORM", ""}};
  for (const auto& [k, v] : GetParam().env) env[k] = v;
  Process p({windowTest()}, env);
  EXPECT_EQ(p.wait(), 1) << p.err();
  std::string err = p.err();
  EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 1) << err;
  EXPECT_EQ(err.rfind("tarn: ", 0), 0u) << err;
  EXPECT_NE(err.find(GetParam().problem), std::string::npos) << err;
  EXPECT_NE(err.find("QT_QPA_PLATFORM=offscreen"), std::string::npos) << err;
  EXPECT_NE(err.find("xvfb-run"), std::string::npos) << err;
  EXPECT_EQ(p.out().find("MENU"), std::string::npos);  // nothing after LoadLibraryA
}

INSTANTIATE_TEST_SUITE_P(
    Cases, WindowNoDisplay,
    ::testing::Values(
        NoDisplay{"NothingSet", {}, "neither DISPLAY nor WAYLAND_DISPLAY is set"},
        NoDisplay{"XcbWithoutDisplay", {{"QT_QPA_PLATFORM", "xcb"}}, "DISPLAY is not set"},
        NoDisplay{"DisplayNobodyServes", {{"DISPLAY", ":97"}}, "cannot open the X display :97"},
        NoDisplay{"WaylandWithoutDisplay",
                  {{"QT_QPA_PLATFORM", "wayland"}},
                  "WAYLAND_DISPLAY is not set"},
        NoDisplay{"UnknownPlatform", {{"QT_QPA_PLATFORM", "nosuch"}}, "\"nosuch\""}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(WindowProcess, ConsoleProgramNeedsNoDisplay) {
  Process p({"--no-console", buildDir() + "/forth.exe"},
            {{"DISPLAY", ""}, {"WAYLAND_DISPLAY", ""}, {"QT_QPA_PLATFORM", ""}}, "1 2 + .\n");
  EXPECT_EQ(p.wait(), 0) << p.err();
  EXPECT_NE(p.out().find("3  Ok"), std::string::npos) << p.out();
  EXPECT_EQ(p.err(), "");
}

TEST(WindowProcess, MessageLoopWithNoWindowEnds) {
  // Nothing can ever arrive: GetMessageA answers with the quit message
  // instead of waiting for ever.
  Process p({windowTest(), "N"}, {{"QT_QPA_PLATFORM", "offscreen"}});
  EXPECT_EQ(p.wait(), 0) << p.err();
  EXPECT_NE(p.out().find("QUIT 0"), std::string::npos) << p.out();
}

class WindowSingleInstance : public ::testing::Test {
 protected:
  std::map<std::string, std::string> env() const {
    return {{"QT_QPA_PLATFORM", "offscreen"}, {"XDG_RUNTIME_DIR", runtime_.path()}};
  }
  std::vector<std::string> channels() const { return channelsIn(runtime_.path()); }
  TempDir runtime_;
};

TEST_F(WindowSingleInstance, SecondCopyRaisesTheFirstInAnotherProcess) {
  Process first({windowTest(), "S"}, env());
  ASSERT_TRUE(first.waitForOutput("READY")) << first.out() << first.err();
  EXPECT_EQ(channels().size(), 1u);

  Process second({windowTest(), "F"}, env());
  EXPECT_EQ(second.wait(), 0) << second.err();
  // Found by class and title, also in other letter case; not with another
  // title; by class alone; no window of another class.
  EXPECT_NE(second.out().find("FIND 1 1 0 1 0"), std::string::npos) << second.out();
  EXPECT_NE(second.out().find("RAISED 1"), std::string::npos) << second.out();

  // The first copy, minimized, was restored, and quit on that.
  EXPECT_EQ(first.wait(), 0) << first.err();
  EXPECT_NE(first.out().find("RESTORED"), std::string::npos) << first.out();
  EXPECT_NE(first.out().find("QUIT 9"), std::string::npos) << first.out();
  EXPECT_TRUE(channels().empty());  // removed with the window

  Process third({windowTest(), "F"}, env());
  EXPECT_EQ(third.wait(), 0);
  EXPECT_NE(third.out().find("FIND 0 0 0 0 0"), std::string::npos) << third.out();
  EXPECT_EQ(third.out().find("RAISED"), std::string::npos);
}

TEST_F(WindowSingleInstance, ChannelOfAKilledProcessIsIgnoredAndRemoved) {
  Process first({windowTest(), "S"}, env());
  ASSERT_TRUE(first.waitForOutput("READY")) << first.out() << first.err();
  first.killHard();
  ASSERT_EQ(channels().size(), 1u);  // left behind

  Process second({windowTest(), "F"}, env());
  EXPECT_EQ(second.wait(), 0) << second.err();
  EXPECT_NE(second.out().find("FIND 0 0 0 0 0"), std::string::npos) << second.out();
  EXPECT_TRUE(channels().empty());
}

}  // namespace
}  // namespace tarn::test
