// The console primitives with key records from the console input buffer.
#include <gtest/gtest.h>

#include "tests/support/forth_run.h"

namespace tarn::test {
namespace {

std::shared_ptr<ConsoleInput> keys(const std::string& typed) {
  auto c = std::make_shared<ConsoleInput>();
  c->decode(typed);
  return c;
}

RunResult withConsole(const std::string& input, std::shared_ptr<ConsoleInput> console) {
  RunOptions o;
  o.console = std::move(console);
  return runForth(input, o);
}

TEST(Console, FunctionKeyGivesScanCode) {
  auto c = keys("\x1bOP");
  RunResult r = withConsole("EKEY . EKEY .\n", c);
  // F1, then the end of the console: the process ends with code 0.
  EXPECT_NE(r.out.find("EKEY . EKEY .\r\n15104 "), std::string::npos) << r.out;
  EXPECT_EQ(r.exitCode, 0);
}

TEST(Console, KeySkipsKeysWithoutCharacters) {
  RunResult r = withConsole("KEY .\n", keys("\x1b[A\x1bOQx"));
  EXPECT_NE(r.out.find("120  Ok"), std::string::npos) << r.out;
}

TEST(Console, TerminalIgnoresReleasesAndMouse) {
  auto c = std::make_shared<ConsoleInput>();
  c->inject(InputRecord::key(false, 'a', 0, 0));
  c->inject(InputRecord::mouse());
  c->inject(InputRecord::key(true, 0, 59, 0x70));
  RunResult r = withConsole("?TERMINAL .\n", c);
  EXPECT_NE(r.out.find("0  Ok"), std::string::npos) << r.out;
  EXPECT_EQ(c->pending(), 0u);
}

TEST(Console, TerminalSeesAKeyAndLeavesIt) {
  auto c = keys("q");
  RunResult r = withConsole("?TERMINAL . ?TERMINAL . KEY .\n", c);
  EXPECT_NE(r.out.find("1 1 113  Ok"), std::string::npos) << r.out;
}

TEST(Console, LinesTypedAtTheConsole) {
  // Backspace on an empty line rings; A B backspace C gives AC; tab and
  // escape are dropped without echo.
  RunResult r = withConsole("", keys("\x7f" "AB\x7f" "C\t\x1b" "D\r"));
  EXPECT_NE(r.out.find("\aAB\b \bCD\r\nACD? \r\n"), std::string::npos) << r.out;
}

TEST(Console, TypeAndOut) {
  EXPECT_EQ(said("0 OUT ! CR OUT ? PAD 0 TYPE PAD -5 TYPE OUT ?"), "\r\n2 4 ");
}

}  // namespace
}  // namespace tarn::test
