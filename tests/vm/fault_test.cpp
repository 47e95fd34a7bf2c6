// Whatever guest code does, the host does not crash: faults are reported
// like errors of the interpreter, and the interpreter goes on.
#include <gtest/gtest.h>

#include "tests/support/forth_run.h"

namespace tarn::test {
namespace {

struct Case {
  const char* line;
  const char* report;
};

void PrintTo(const Case& c, std::ostream* os) { *os << testing::PrintToString(std::string(c.line)); }

class Fault : public testing::TestWithParam<Case> {};

TEST_P(Fault, IsReportedAndTheSystemGoesOn) {
  std::string line = GetParam().line;
  RunResult r = runForth(line + "\n1 2 + .\n");
  EXPECT_EQ(r.exitCode, 0);
  std::string head = "\r\nTarn Forth 1.0\r\n" + line + "\r\n" + GetParam().report;
  std::string tail = " \r\n1 2 + .\r\n3  Ok\r\n";
  EXPECT_EQ(r.out.substr(0, head.size()), head);
  ASSERT_GE(r.out.size(), head.size() + tail.size());
  EXPECT_EQ(r.out.substr(r.out.size() - tail.size()), tail);
  EXPECT_EQ(r.err, "");
}

const Case kFaults[] = {
    {"0 @", "@? Access violation at 00000000"},
    {"-1 EXECUTE", "EXECUTE? Access violation at FFFFFFFF"},
    {"0 0 !", "!? Access violation at 00000000"},
    // The headers are mapped read-only.
    {"5 4194304 !", "!? Access violation at 00400000"},
    {"PAD PAD ! PAD EXECUTE", "EXECUTE? Invalid instruction at "},
    {"-16 100 65 FILL", "FILL? Access violation at FFFFFFF0"},
    {"-4 PAD 64 CMOVE", "CMOVE? Access violation at FFFFFFFC"},
    {"1 0 /", "/? Division by zero at "},
    {"1 0 MOD", "MOD? Division by zero at "},
    {"-2147483648 -1 /MOD", "/MOD? Division overflow at "},
    {"0 1 1 U/", "U/? Division overflow at "},
    {"1 0 0 M/", "M/? Division by zero at "},
    {"1000000 1000000 1 */", "*/? Division overflow at "},
    {": DEEP [ LATEST PFA CFA , ] ; DEEP", "DEEP? Access violation at "},
    {": WIDE BEGIN 1 AGAIN ; WIDE", "WIDE? Access violation at "},
    {"12345 CALL", "CALL? Not a function at 00003039"},
    {"PAD CALL", "CALL? Not a function at "},
    // A HERE or TIB stored out of place: the report prints no word and
    // touches neither; HERE and TIB are put back.
    {"0 DP !", "? Access violation at 00000000"},
    {"-4 DP !", "? Access violation at FFFFFFFC"},
    {"0 TIB !", "!? Access violation at 00000007"},
    {"HEX 7FFFFFF0 TIB !", "!? Access violation at 80000002"},
};
INSTANTIATE_TEST_SUITE_P(Guest, Fault, testing::ValuesIn(kFaults));

}  // namespace
}  // namespace tarn::test
