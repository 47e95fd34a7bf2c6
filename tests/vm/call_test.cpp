// CALL of host functions under stdcall, and KERNEL32: words.
#include <gtest/gtest.h>

#include "tests/support/forth_run.h"
#include "tests/support/test_library.h"

namespace tarn::test {
namespace {

TEST(Call, ThreeArgumentStdcall) {
  // The first argument is on top of the stack, so a=10, b=20, c=30 gives 10 - 40 + 90 = 60; the 7
  // beneath must survive.
  RunResult r = withTestLibrary(std::string(kBindTestLibrary) + "7 30 20 10 \" Sub3\" FN CALL . . DEPTH .\n");
  EXPECT_NE(r.out.find("60 7 0  Ok"), std::string::npos) << r.out;
}

TEST(Call, KernelFunctionByName) {
  // DEPTH of 1 shows that a call without arguments leaves just its result.
  RunResult r = runForth("KERNEL32: GetLastError GetLastError DEPTH . DROP\n5 KERNEL32: ExitProcess ExitProcess\n");
  EXPECT_NE(r.out.find("1  Ok"), std::string::npos) << r.out;
  EXPECT_EQ(r.exitCode, 5);
}

TEST(Call, NameNotExportedEndsTheProcess) {
  // Defining the word succeeds; running it ends the process with the top cell, 8 rather than 9, as
  // exit code.
  RunResult r = runForth("KERNEL32: NoSuchFunction 9 8 NoSuchFunction\n.( not reached\n");
  EXPECT_EQ(r.exitCode, 8);
  EXPECT_EQ(r.out.find("not reached"), std::string::npos);
  EXPECT_EQ(r.err, "tarn: KERNEL32 has no function NoSuchFunction\n");
}

}  // namespace
}  // namespace tarn::test
