// Ctrl+C at a terminal: at the interactive console it interrupts the running
// word and the session goes on; with standard input a pipe it ends the
// process as the signal does.
#include <gtest/gtest.h>

#include <signal.h>

#include "tests/support/forth_run.h"
#include "tests/support/terminal_process.h"

namespace tarn::test {
namespace {

constexpr char kCtrlC[] = "\x03";

// A word that never ends, started at the prompt, and what the line printed
// before the loop began.
struct Runaway {
  const char* name;
  std::string line;
  std::string before;  // printed before the loop
};

void PrintTo(const Runaway& c, std::ostream* os) { *os << c.name; }

class Interrupt : public testing::TestWithParam<Runaway> {};

TEST_P(Interrupt, StopsTheWordAndTheSessionGoesOn) {
  TerminalProcess t({forthExe()});
  ASSERT_TRUE(t.waitFor("Tarn Forth 1.0\r\n"));
  t.type(GetParam().line + "\r");
  std::string echoed = GetParam().line + "\r\n" + GetParam().before;
  ASSERT_TRUE(t.waitFor(echoed));
  t.type(kCtrlC);
  ASSERT_TRUE(t.waitFor(echoed + "Interrupted \r\n")) << t.output();
  // The stacks are empty, the dictionary and the output kept.
  t.type("DEPTH . 2 3 + .\r");
  EXPECT_TRUE(t.waitFor("DEPTH . 2 3 + .\r\n0 5  Ok\r\n")) << t.output();
  t.type("0 BYE\r");
  EXPECT_EQ(t.wait(), 0);
}

const Runaway kRunaways[] = {
    {"BeginAgain", ": X 1 2 BEGIN AGAIN ; 7 X", ""},
    {"PlusLoopByZero", ": Y .\" looping\" 10 0 DO 0 +LOOP ; Y", "looping"},
    {"Recursion", ": Z 5 . BEGIN 1 DROP AGAIN ; Z", "5 "},
    // A wait in a system function ends too (100 s, well past the test's time).
    {"Sleep", "KERNEL32: Sleep 100000 Sleep", ""},
};
INSTANTIATE_TEST_SUITE_P(Console, Interrupt, testing::ValuesIn(kRunaways),
                         [](const auto& i) { return std::string(i.param.name); });

// At the prompt the line being typed is dropped; the report has a line of
// its own.
TEST(InterruptAtThePrompt, DropsTheLine) {
  TerminalProcess t({forthExe()});
  ASSERT_TRUE(t.waitFor("Tarn Forth 1.0\r\n"));
  t.type("5 6");
  ASSERT_TRUE(t.waitFor("5 6"));
  ASSERT_TRUE(t.waitUntilIdle());
  t.type(kCtrlC);
  ASSERT_TRUE(t.waitFor("5 6\r\nInterrupted \r\n")) << t.output();
  t.type("DEPTH .\r");
  EXPECT_TRUE(t.waitFor("DEPTH .\r\n0  Ok\r\n")) << t.output();
  // A second Ctrl+C is a second interrupt, and no key is lost after it.
  ASSERT_TRUE(t.waitUntilIdle());
  t.type(kCtrlC);
  ASSERT_TRUE(t.waitFor("0  Ok\r\n\r\nInterrupted \r\n")) << t.output();
  t.type("1 .\r");
  EXPECT_TRUE(t.waitFor("1 .\r\n1  Ok\r\n")) << t.output();
}

// Inside a source file the report names the file and line, and every file
// is closed. (Before the first key is read the terminal is as the shell left
// it, and shows the ^C itself.)
TEST(InterruptInAFile, NamesFileAndLine) {
  TempDir dir;
  writeAll(dir.file("loop.fs"), ": X BEGIN AGAIN ;\n.\" running\" X\n");
  TerminalProcess t({forthExe(), dir.file("loop.fs")});
  ASSERT_TRUE(t.waitFor("running"));
  t.type(kCtrlC);
  EXPECT_TRUE(t.waitFor(dir.file("loop.fs") + ":2: Interrupted \r\n")) << t.output();
  t.type("2 .\r");
  EXPECT_TRUE(t.waitFor("2 .\r\n2  Ok\r\n")) << t.output();
}

// Standard input a pipe: Ctrl+C ends the process, as SIGINT does.
TEST(InterruptWithPipedInput, EndsTheProcess) {
  TerminalProcess t({forthExe()}, std::string(".\" looping\" : X BEGIN AGAIN ; X\n"));
  ASSERT_TRUE(t.waitFor("looping"));
  t.type(kCtrlC);
  EXPECT_EQ(t.wait(), 128 + SIGINT);
}

}  // namespace
}  // namespace tarn::test
