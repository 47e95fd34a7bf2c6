// The host words every application image starts from: functions bound by
// library (host/api.fs), and primitives laid down by their routine's name
// (host/code.fs, with the build's routines.fs).
#include <gtest/gtest.h>

#include "tests/support/forth_run.h"
#include "tests/support/test_library.h"

namespace tarn::test {
namespace {

// The host sources in the order the build loads them.
std::string hostWords() {
  return readAll(sourceDir() + "/host/api.fs") + readAll(buildDir() + "/routines.fs") +
         readAll(sourceDir() + "/host/code.fs");
}

TEST(Library, BindBindsEachOfItsWordsAndNoOther) {
  RunResult r = withTestLibrary(hostWords() +
                                "LIBRARY: TESTLIB API: Sub3 API: Call4\n"
                                "LIBRARY: OTHER API: Depth\n"
                                "TESTLIB BIND 7 30 20 10 Sub3 . . DEPTH .\n"
                                "9 Depth\n"
                                ".( not reached\n");
  EXPECT_NE(r.out.find("60 7 0  Ok"), std::string::npos) << r.out;
  EXPECT_EQ(r.exitCode, 9) << "Depth is OTHER's: still BYE";
  EXPECT_EQ(r.out.find("not reached"), std::string::npos);
}

TEST(Library, AFunctionTheLibraryLacksEndsTheProcess) {
  RunResult r = withTestLibrary(hostWords() +
                                "LIBRARY: TESTLIB API: Sub3 API: NoSuchFunction\n"
                                "7 TESTLIB BIND\n"
                                ".( not reached\n");
  EXPECT_EQ(r.exitCode, 0);
  EXPECT_EQ(r.out.find("not reached"), std::string::npos);
  EXPECT_EQ(r.err, "tarn: TESTLIB has no function NoSuchFunction\n");
}

// Each way a binding fails names the library and the function, on one line
// of standard error; what standard output held is not lost.
TEST(Library, AFailedBindingSaysWhatIsMissing) {
  struct Case {
    const char* lines;
    const char* err;
  };
  const Case cases[] = {
      {"LIBRARY: USER99 API: Nowhere API: Sub3\nUSER99 BIND\n",
       "tarn: USER99 has no function Sub3\n"},  // the newest word is bound first
      {"API: Missing \" TESTLIB\" 1+ LoadLibraryA ' Missing (API:)\n",
       "tarn: TESTLIB has no function Missing\n"},
      {"API: Sub3 \" KERNEL32\" 1+ LoadLibraryA ' Sub3 (API:)\n",
       "tarn: KERNEL32 has no function Sub3\n"},
  };
  for (const Case& c : cases) {
    RunResult r = withTestLibrary(hostWords() + ".\" shown first\"\n" + c.lines + ".( not reached\n");
    EXPECT_EQ(r.exitCode, 0) << c.lines;
    EXPECT_NE(r.out.find("shown first Ok"), std::string::npos) << c.lines;
    EXPECT_EQ(r.out.find("not reached"), std::string::npos) << c.lines;
    EXPECT_EQ(r.err, c.err) << c.lines;
  }
}

TEST(Library, AnApiWordBeforeAnyLibraryIsBoundByHand) {
  RunResult r = withTestLibrary(hostWords() +
                                "API: Sub3\n"
                                "\" TESTLIB\" 1+ LoadLibraryA ' Sub3 (API:) 30 20 10 Sub3 . DEPTH .\n");
  EXPECT_NE(r.out.find("60 0  Ok"), std::string::npos) << r.out;
}

struct CodeCase {
  const char* line;
  const char* prints;  // what the line prints, up to its " Ok" or the error report
};

class Code : public testing::TestWithParam<CodeCase> {};

TEST_P(Code, LaysTheRoutineOfItsName) {
  RunResult r = runForth(hostWords() + GetParam().line + "\n");
  std::string echo = std::string(GetParam().line) + "\r\n";
  size_t at = r.out.rfind(echo);
  ASSERT_NE(at, std::string::npos) << r.out;
  EXPECT_EQ(r.out.substr(at + echo.size(), std::string(GetParam().prints).size()),
            GetParam().prints)
      << r.out;
}

const CodeCase kCode[] = {
    {"CODE 2DROP 1 2 3 2DROP . DEPTH . HEX ' 2DROP @ U.", "1 0 A00B0F  Ok"},
    {"CODE 0! CODE 1+! 5 PAD ! PAD 1+! PAD ? PAD 0! PAD ?", "6 0  Ok"},
    {"CODE 2DROP CODE 2DROP HEX ' 2DROP @ U.", "2DROP Redefined A00B0F  Ok"},  // in both vocabularies
    {"CODE NOPE", "NOPE? \r\n"},         // no routine of that name
    {"CODE DUP", "DUP? \r\n"},           // a word, but no routine of the application's
    {"CODE ROUTINES", "ROUTINES? \r\n"},
    {"CODE 2DROP ( n1 n2 -- ) DEPTH .", "0  Ok"},  // the rest of the line is read on
};
INSTANTIATE_TEST_SUITE_P(Names, Code, testing::ValuesIn(kCode));

}  // namespace
}  // namespace tarn::test
