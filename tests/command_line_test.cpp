// The command line as Windows builds it, and CMD-LINE's tail of it.
#include <gtest/gtest.h>

#include "host/command_line.h"

namespace tarn {
namespace {

// Checks that arguments with blanks or quotes, and empty ones, are quoted, then runs a table of
// lines through commandLineTail.
TEST(CommandLine, QuotesWhatNeedsQuoting) {
  EXPECT_EQ(windowsCommandLine("/x/tarn5100.exe", {"a.hex"}), "/x/tarn5100.exe a.hex");
  EXPECT_EQ(windowsCommandLine("/my dir/f.exe", {"a b", "", "q\"x"}),
            "\"/my dir/f.exe\" \"a b\" \"\" \"q\\\"x\"");
}

struct Tail {
  const char* line;
  const char* tail;
};

// gtest calls this to show a failing case; going through std::string prints tabs and quotes as
// visible escapes.
void PrintTo(const Tail& c, std::ostream* os) { *os << testing::PrintToString(std::string(c.line)); }

class TailOf : public testing::TestWithParam<Tail> {};

TEST_P(TailOf, Line) { EXPECT_EQ(commandLineTail(GetParam().line), GetParam().tail); }

// A tab does not end an unquoted program name: prog\tx y leaves only y.
const Tail kTails[] = {
    {"", ""},
    {"prog", ""},
    {"prog  \t ", ""},
    {"\"my prog.exe\"   data.hex  ", "data.hex"},
    {"\"my prog.exe\"data.hex", "data.hex"},
    {"prog \"a b.hex\" x", "\"a b.hex\" x"},
    {"prog\tx y", "y"},
    {"prog a \t b\t", "a \t b"},
    {"\"unclosed name", ""},
};
INSTANTIATE_TEST_SUITE_P(Cases, TailOf, testing::ValuesIn(kTails));

}  // namespace
}  // namespace tarn
