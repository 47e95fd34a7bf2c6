// The command line as Windows builds it, CMD-LINE's tail of it, and ARG's
// arguments split back out of it.
#include <gtest/gtest.h>

#include "kernel32/command_line.h"
#include "tests/support/forth_run.h"

namespace tarn {
namespace {

TEST(CommandLine, QuotesWhatNeedsQuoting) {
  EXPECT_EQ(windowsCommandLine("/x/tarn5100.exe", {"a.hex"}), "/x/tarn5100.exe a.hex");
  EXPECT_EQ(windowsCommandLine("/my dir/f.exe", {"a b", "", "q\"x"}),
            "\"/my dir/f.exe\" \"a b\" \"\" \"q\\\"x\"");
}

struct Tail {
  const char* line;
  const char* tail;
};

void PrintTo(const Tail& c, std::ostream* os) { *os << testing::PrintToString(std::string(c.line)); }

class TailOf : public testing::TestWithParam<Tail> {};

TEST_P(TailOf, Line) { EXPECT_EQ(commandLineTail(GetParam().line), GetParam().tail); }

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

// ARG takes back, one per call, the arguments the command line was built
// from; past the last one it gives count 0 for ever.
struct Arguments {
  const char* name;
  std::vector<std::string> args;
};

void PrintTo(const Arguments& c, std::ostream* os) { *os << c.name; }

// Runs image with args and checks two more ARG calls than there are args:
// each at PAD, its count, the byte after the text, the text, a bar.
void expectArgs(const std::string& image, const std::vector<std::string>& args) {
  const size_t calls = args.size() + 2;
  std::string line = ": SHOW " + std::to_string(calls) +
                     " 0 DO ARG DUP PAD = . DUP C@ . DUP COUNT + C@ . COUNT TYPE 124 EMIT LOOP ;"
                     " SHOW";
  test::RunOptions o;
  o.arguments = args;
  test::RunResult r = test::runImage(image, line + "\n", o);
  std::string expected;
  for (size_t i = 0; i < calls; ++i) {
    std::string a = i < args.size() ? args[i] : "";
    expected += "1 " + std::to_string(a.size()) + " 0 " + a + "|";
  }
  EXPECT_NE(r.out.find(line + "\r\n" + expected + " Ok"), std::string::npos)
      << windowsCommandLine(image, args) << "\n" << r.out;
}

class ArgOf : public testing::TestWithParam<Arguments> {};

TEST_P(ArgOf, CommandLine) { expectArgs(test::plainForthExe(), GetParam().args); }

// The program's own name, quoted for its space, is no argument.
TEST(Arg, ProgramNameWithSpace) {
  test::TempDir dir;
  std::string image = dir.file("my forth.exe");
  test::writeAll(image, test::readAll(test::plainForthExe()));
  expectArgs(image, {"one", "t w o"});
}

const Arguments kArguments[] = {
    {"None", {}},
    {"Plain", {"a.hex", "-x", "3"}},
    {"PathWithSpace", {"/tmp/my dir/a b.hex", "next"}},
    {"Tabs", {"a\tb", "\t"}},
    {"EmptyQuoted", {"", "after", ""}},
    {"EmbeddedQuotes", {"q\"x", "\"", "\"\"", "say \"hi\""}},
    {"Backslashes", {"a\\b", "c:\\dir\\", "two\\\\", "end \\"}},
    {"BackslashesBeforeQuotes", {"\\\"", "a\\\\\"b", "x \\\"y\\"}},
};
INSTANTIATE_TEST_SUITE_P(Cases, ArgOf, testing::ValuesIn(kArguments),
                         [](const auto& i) { return std::string(i.param.name); });

}  // namespace
}  // namespace tarn
