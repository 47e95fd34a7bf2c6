// CALL: callbacks, entered from threaded code and from the host, nested.
#include <gtest/gtest.h>

#include "tests/support/forth_run.h"
#include "tests/support/test_library.h"

namespace tarn::test {
namespace {

TEST(Callback, FromThreadedCodeLeavesOneCell) {
  // The body sees ( a4 a3 a2 a1 ) with a1 on top; only its top cell returns.
  EXPECT_EQ(said("CALL: CB 1000 * + 1000 * + 1000 * + ; 99 4 3 2 1 CB . . DEPTH ."),
            "1002003004 99 0 ");
  EXPECT_EQ(said("CALL: MANY 7 8 9 ; 5 1 2 3 4 MANY . . DEPTH ."), "9 5 0 ");
}

TEST(Callback, ParameterFieldIsANativeCall) {
  // E8 and a displacement to the callback entry, then the threaded body.
  EXPECT_EQ(said("CALL: CB 1+ ; ' CB C@ . ' CB 5 + @ ' 1+ CFA = ."), "232 1 ");
}

TEST(Callback, FromTheHost) {
  RunResult r = withTestLibrary(std::string(kBindTestLibrary) +
      "CALL: CB 1000 * + 1000 * + 1000 * + ;\n"
      "5 4 3 2 1 ' CB \" Call4\" FN CALL . . DEPTH .\n");
  EXPECT_NE(r.out.find("1002003004 5 0  Ok"), std::string::npos) << r.out;
}

TEST(Callback, NestedThroughTheHost) {
  // A callback that calls itself back through the host until its count runs
  // out: each level returns to the right place with its own result.
  RunResult r = withTestLibrary(std::string(kBindTestLibrary) +
      "\" Call4\" FN CONSTANT CALL4  \" Depth\" FN CONSTANT DEPTH'\n"
      "0 VARIABLE 'REC\n"
      "CALL: REC ( 0 0 0 n -- r ) -DUP IF 0 0 ROT 0 SWAP 1- 'REC @ CALL4 CALL\n"
      "  10 * SWAP DROP DEPTH' CALL + ELSE 0 THEN >R DROP DROP DROP R> ;\n"
      "' REC 'REC !\n"
      "0 0 0 4 ' REC CALL4 CALL . DEPTH .\n");
  // Depths 1 to 4 collected on the way back: ((((0*10+4)*10+3)*10+2)*10+1).
  EXPECT_NE(r.out.find("4321 0  Ok"), std::string::npos) << r.out;
}

TEST(Callback, FaultInsideACallbackEndsTheRun) {
  RunResult r = withTestLibrary(std::string(kBindTestLibrary) +
      "CALL: BAD 0 @ ;\n0 0 0 0 ' BAD \" Call4\" FN CALL\n.\" not reached\"\n");
  EXPECT_EQ(static_cast<uint32_t>(r.exitCode), 0xC0000005u);
  EXPECT_EQ(r.err, "tarn: Access violation at 00000000\n");
  EXPECT_EQ(r.out.find("not reached"), std::string::npos);
}

TEST(Callback, HostCallsTheCodeOfBye) {
  RunResult r = withTestLibrary(std::string(kBindTestLibrary) + "0 0 0 9 ' BYE \" Call4\" FN CALL\n");
  EXPECT_EQ(r.exitCode, 9);
}

}  // namespace
}  // namespace tarn::test
