// Standard test programs that come with gforth's Debian package (the core
// word set and its extensions, in the classic T{ -> }T form), run in
// forth2012.exe and in gforth under the same harness (harness.fs): both
// pass every test, and forth2012.exe runs each file to its end.
#include <gtest/gtest.h>

#include <filesystem>
#include <sys/wait.h>

#include "tests/support/forth_run.h"

namespace tarn::test {
namespace {

namespace fs = std::filesystem;

// gforth's folder of test programs, or "" when gforth is not installed.
std::string gforthTests() {
  std::error_code e;
  for (const auto& version : fs::directory_iterator("/usr/share/gforth", e)) {
    fs::path tests = version.path() / "test";
    if (fs::exists(tests / "coretest.fs")) return tests.string();
  }
  return "";
}

std::string harness() { return sourceDir() + "/tests/standard/harness.fs"; }

class StandardSuite : public testing::TestWithParam<const char*> {};

TEST_P(StandardSuite, PassesAsInGforth) {
  std::string tests = gforthTests();
  if (tests.empty()) GTEST_SKIP() << "gforth's test programs are not installed";
  std::string program = tests + "/" + GetParam();

  RunOptions o;
  o.arguments = {harness(), program};
  RunResult r = runImage(buildDir() + "/forth2012.exe", "REPORT\n", o);
  EXPECT_NE(r.out.find("Errors: 0 "), std::string::npos) << r.out;
  // An error that stops a file names it: "...coretest.fs:LINE: ".
  EXPECT_EQ(r.out.find(std::string(GetParam()) + ":"), std::string::npos) << r.out;
  EXPECT_EQ(r.out.find("INCORRECT"), std::string::npos) << r.out;
  EXPECT_EQ(r.out.find("WRONG"), std::string::npos) << r.out;

  std::string command = "gforth " + harness() + " " + program + " -e 'REPORT BYE' 2>&1";
  FILE* p = popen(command.c_str(), "r");
  ASSERT_NE(p, nullptr);
  std::string peer;
  char buffer[4096];
  for (size_t n; (n = fread(buffer, 1, sizeof buffer, p)) > 0;) peer.append(buffer, n);
  int status = pclose(p);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << peer;
  EXPECT_NE(peer.find("Errors: 0 "), std::string::npos) << peer;
}

INSTANTIATE_TEST_SUITE_P(Gforth, StandardSuite, testing::Values("coretest.fs", "coreext.fs"),
                         [](const auto& i) {
                           std::string n = i.param;
                           return n.substr(0, n.find('.'));
                         });

}  // namespace
}  // namespace tarn::test
