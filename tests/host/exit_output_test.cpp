// Output to a file survives every end of the process: a signal that ends
// it (SIGTERM, SIGINT, SIGHUP, with the signal's own status), a fatal fault
// and BYE; output that cannot be written is told. Standard output to a file is buffered, so each script prints, then
// keeps the output unwritten while the process is ended.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>

#include <chrono>
#include <string>
#include <thread>

#include "tests/support/forth_run.h"
#include "tests/support/tarn_process.h"

namespace tarn::test {
namespace {

using namespace std::chrono_literals;

// A guard against a hang, not a measure of speed.
bool waitForFile(const std::string& path) {
  struct stat st;
  for (auto end = std::chrono::steady_clock::now() + 30s; std::chrono::steady_clock::now() < end;
       std::this_thread::sleep_for(5ms)) {
    if (stat(path.c_str(), &st) == 0) return true;
  }
  return false;
}

struct ExitSignal {
  const char* name;
  int signal;
};

void PrintTo(const ExitSignal& c, std::ostream* os) { *os << c.name; }

class EndedBy : public testing::TestWithParam<ExitSignal> {};

// The script prints, then runs a word that makes a file to say it got there
// (no write of standard output comes with that; the line that runs it has
// been echoed whole by then) and loops for ever.
TEST_P(EndedBy, SignalKeepsThePrintedText) {
  TempDir dir;
  const std::string lines[] = {
      ".\" printed before the hang\" CR",
      ": HANG \" " + dir.file("ready") + "\" 4097 FILE BEGIN 0 UNTIL ; HANG",
  };
  Process p({"--no-console", forthExe()}, {}, lines[0] + "\n" + lines[1] + "\n");
  ASSERT_TRUE(waitForFile(dir.file("ready"))) << p.err();
  p.signal(GetParam().signal);
  EXPECT_EQ(p.wait(), 128 + GetParam().signal);
  EXPECT_EQ(p.out(), "\r\nTarn Forth 1.0\r\n" + lines[0] + "\r\nprinted before the hang\r\n Ok\r\n" +
                         lines[1] + "\r\n");
  EXPECT_EQ(p.err(), "");
}

const ExitSignal kSignals[] = {
    {"Terminate", SIGTERM},
    {"Interrupt", SIGINT},
    {"HangUp", SIGHUP},
};
INSTANTIATE_TEST_SUITE_P(Signals, EndedBy, testing::ValuesIn(kSignals),
                         [](const auto& i) { return std::string(i.param.name); });

// A windowed image does not recover from a fault: its start word prints and
// faults, and the run ends with one line on standard error.
// Standard output that cannot be written (a full disk) is no success: the
// process says so in one line on standard error and its exit code is 1
// where the program's was 0; a program's own code other than 0 stays. The
// program itself runs as it would (a failed write raises no error in it).
TEST(ProcessEnd, OutputThatCannotBeWrittenIsTold) {
  for (const char* code : {"0", "7"}) {
    SCOPED_TRACE(code);
    Process p(Program{buildDir() + "/tarn"}, {"--no-console", forthExe()}, {},
              std::string("1 . 2 . ") + code + " BYE\n", "/dev/full");
    EXPECT_EQ(p.wait(), *code == '0' ? 1 : 7);
    EXPECT_EQ(p.err(), "tarn: cannot write standard output: There is not enough space on the disk.\n");
  }
  Process fine(Program{buildDir() + "/tarn"}, {"--no-console", forthExe()}, {}, "1 . 0 BYE\n",
               "/dev/null");
  EXPECT_EQ(fine.wait(), 0);
  EXPECT_EQ(fine.err(), "");
}

TEST(ProcessEnd, FatalFaultKeepsThePrintedText) {
  TempDir dir;
  std::string image = dir.file("fault.exe");
  RunResult made = runForth(": GO .\" printed before the fault\" CR 0 @ ;\n"
                            "' GO CFA ' (MAIN) ! GUI SAVE " + image + "\n");
  ASSERT_EQ(made.exitCode, 0) << made.out;
  Process p({"--no-console", image}, {});
  EXPECT_EQ(p.wait(), 5);
  EXPECT_EQ(p.out(), "printed before the fault\r\n");
  EXPECT_EQ(p.err(), "tarn: Access violation at 00000000\n");
}

TEST(ProcessEnd, ByeKeepsThePrintedText) {
  Process p({"--no-console", forthExe()}, {}, ".\" printed before BYE\" 7 BYE\n");
  EXPECT_EQ(p.wait(), 7);
  EXPECT_EQ(p.out(), "\r\nTarn Forth 1.0\r\n.\" printed before BYE\" 7 BYE\r\nprinted before BYE");
}

}  // namespace
}  // namespace tarn::test
