// The window libraries in processes of their own: a program that loads
// USER32 where no display can be opened ends with one line and exit code 1
// (and a program that loads none needs no display); a second copy finds the
// window of the first, in another process, and raises it.
#include <dirent.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <map>
#include <string>
#include <thread>
#include <vector>

#include "tests/forth_run.h"

extern char** environ;

namespace tarn::test {
namespace {

using namespace std::chrono_literals;

// A process of build/tarn with its own environment, its output in files.
class Process {
 public:
  Process(const std::vector<std::string>& args, const std::map<std::string, std::string>& env,
          const std::string& input = {})
      : out_(dir_.file("out")), err_(dir_.file("err")) {
    writeAll(dir_.file("in"), input);
    std::vector<std::string> argv{buildDir() + "/tarn"};
    argv.insert(argv.end(), args.begin(), args.end());
    std::map<std::string, std::string> all;
    for (char** e = environ; *e; ++e) {
      std::string kv = *e;
      auto eq = kv.find('=');
      if (eq != std::string::npos) all[kv.substr(0, eq)] = kv.substr(eq + 1);
    }
    for (const auto& [k, v] : env) {
      if (v.empty()) {
        all.erase(k);
      } else {
        all[k] = v;
      }
    }
    std::vector<std::string> envs;
    for (const auto& [k, v] : all) envs.push_back(k + "=" + v);
    std::vector<char*> cargv, cenv;
    for (auto& a : argv) cargv.push_back(a.data());
    cargv.push_back(nullptr);
    for (auto& e : envs) cenv.push_back(e.data());
    cenv.push_back(nullptr);
    posix_spawn_file_actions_t fa;
    posix_spawn_file_actions_init(&fa);
    posix_spawn_file_actions_addopen(&fa, 0, dir_.file("in").c_str(), O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&fa, 1, out_.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    posix_spawn_file_actions_addopen(&fa, 2, err_.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    if (posix_spawn(&pid_, cargv[0], &fa, nullptr, cargv.data(), cenv.data()) != 0) pid_ = -1;
    posix_spawn_file_actions_destroy(&fa);
  }
  ~Process() {
    if (pid_ > 0 && !done_) {
      kill(pid_, SIGKILL);
      waitpid(pid_, nullptr, 0);
    }
  }
  // The exit code, or -1 after the time ran out (the process is killed), or
  // 128 + the signal that ended it.
  int wait(std::chrono::seconds limit = 30s) {
    auto end = std::chrono::steady_clock::now() + limit;
    while (std::chrono::steady_clock::now() < end) {
      int status = 0;
      if (waitpid(pid_, &status, WNOHANG) == pid_) {
        done_ = true;
        return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
      }
      std::this_thread::sleep_for(5ms);
    }
    return -1;
  }
  void killHard() {
    kill(pid_, SIGKILL);
    waitpid(pid_, nullptr, 0);
    done_ = true;
  }
  bool waitForOutput(const std::string& text, std::chrono::seconds limit = 30s) {
    auto end = std::chrono::steady_clock::now() + limit;
    while (std::chrono::steady_clock::now() < end) {
      if (out().find(text) != std::string::npos) return true;
      std::this_thread::sleep_for(5ms);
    }
    return false;
  }
  std::string out() const { return readAll(out_); }
  std::string err() const { return readAll(err_); }

 private:
  TempDir dir_;
  std::string out_, err_;
  pid_t pid_ = -1;
  bool done_ = false;
};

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
  // The channels in the runtime folder.
  std::vector<std::string> channels() const {
    std::vector<std::string> names;
    if (DIR* d = opendir((runtime_.path() + "/tarn").c_str())) {
      while (dirent* e = readdir(d)) {
        if (e->d_name[0] != '.') names.push_back(e->d_name);
      }
      closedir(d);
    }
    return names;
  }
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
