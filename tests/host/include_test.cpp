// Source files: INCLUDE and the files named on the command line, as a
// Forth programmer meets them: real files with their line ends, tabs and
// nesting, and the errors that name file and line.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include "tests/support/forth_run.h"

namespace tarn::test {
namespace {

using namespace std::string_literals;

const std::string kBanner = "\r\nTarn Forth 1.0\r\n";

// The transcript of lines typed after the banner.
std::string typed(const std::string& lines, const RunOptions& o = {}) {
  RunResult r = runForth(lines, o);
  EXPECT_EQ(r.out.compare(0, kBanner.size(), kBanner), 0) << r.out;
  return r.out.substr(std::min(r.out.size(), kBanner.size()));
}

// The current folder changed for the life of the object.
class InFolder {
 public:
  explicit InFolder(const std::string& path) : old_(getcwd(nullptr, 0)) {
    EXPECT_EQ(chdir(path.c_str()), 0);
  }
  ~InFolder() {
    [[maybe_unused]] int r = chdir(old_.c_str());
  }

 private:
  std::string old_;
};

// A file's text and what INCLUDE of it prints, before " Ok".
struct Lines {
  const char* name;
  std::string text;
  std::string printed;
};

void PrintTo(const Lines& c, std::ostream* os) { *os << c.name; }

class IncludeLines : public testing::TestWithParam<Lines> {};

TEST_P(IncludeLines, RunAsTypedWithoutEcho) {
  TempDir dir;
  writeAll(dir.file("f.fs"), GetParam().text);
  std::string line = "INCLUDE " + dir.file("f.fs");
  EXPECT_EQ(typed(line + "\n"), line + "\r\n" + GetParam().printed + " Ok\r\n");
}

const Lines kLines[] = {
    {"LineFeeds", "1 .\n2 .\n", "1 2 "},
    {"CrLf", "1 .\r\n2 .\r\n", "1 2 "},
    {"LastLineWithoutLineEnd", "1 .\n2 .", "1 2 "},
    {"Empty", "", ""},
    {"EmptyLines", "\n\r\n\n7 .\n\n", "7 "},
    {"TabsAreBlanks", "\t1\t2\t+ .\n", "3 "},
    {"ControlCharactersAreBlanks", "1\f2\x01+\x7f.\r3\0 4 + .\n"s, "3 7 "},
    {"LoneCrIsABlank", "5\r6 + .\n", "11 "},
    {"DefinitionOverLines", ": SQ\n  DUP *\n;\n5 SQ .\n", "25 "},
    {"Comments", "\\ a comment\n( one ) 6 . \\ and another\n", "6 "},
    {"LongestLine", std::string(1020, ' ') + "8 .\n", "8 "},
};
INSTANTIATE_TEST_SUITE_P(Files, IncludeLines, testing::ValuesIn(kLines),
                         [](const auto& i) { return std::string(i.param.name); });

// A file includes another by a name relative to its own folder, whatever the
// current folder; the line that included it goes on after its end.
TEST(Include, NestsRelativeToTheIncludingFile) {
  TempDir dir, elsewhere;
  mkdir(dir.file("sub").c_str(), 0755);
  writeAll(dir.file("a.fs"), "INCLUDE sub/b.fs 1 .\n");
  writeAll(dir.file("sub/b.fs"), "INCLUDE c.fs 2 .\n");
  writeAll(dir.file("sub/c.fs"), "3 .\n");
  writeAll(elsewhere.file("c.fs"), "99 .\n");  // the including file's folder comes first
  InFolder in(elsewhere.path());
  std::string line = "INCLUDE " + dir.file("a.fs") + " 0 .";
  EXPECT_EQ(typed(line + "\n"), line + "\r\n3 2 1 0  Ok\r\n");
}

// A name not beside the including file is looked for in the current folder;
// a name typed at the prompt is from the current folder.
TEST(Include, FallsBackToTheCurrentFolder) {
  TempDir dir, work;
  writeAll(dir.file("a.fs"), "INCLUDE lib.fs 1 .\n");
  writeAll(work.file("lib.fs"), "2 .\n");
  InFolder in(work.path());
  std::string line = "INCLUDE " + dir.file("a.fs");
  EXPECT_EQ(typed(line + "\nINCLUDE lib.fs\n"),
            line + "\r\n2 1  Ok\r\nINCLUDE lib.fs\r\n2  Ok\r\n");
}

TEST(Include, NestsSixteenDeep) {
  TempDir dir;
  for (int i = 1; i <= 16; ++i) {
    std::string next = i < 16 ? "INCLUDE f" + std::to_string(i + 1) + ".fs " : "";
    writeAll(dir.file("f" + std::to_string(i) + ".fs"), next + std::to_string(i) + " .\n");
  }
  std::string line = "INCLUDE " + dir.file("f1.fs");
  EXPECT_EQ(typed(line + "\n"), line + "\r\n16 15 14 13 12 11 10 9 8 7 6 5 4 3 2 1  Ok\r\n");
}

// A file that includes itself stops at the limit with an error, and every
// file is closed again: the session goes on and the file can be read anew.
TEST(Include, EndlessNestingIsAnError) {
  TempDir dir;
  writeAll(dir.file("self.fs"), "1 N +!\nINCLUDE self.fs\n");
  std::string self = dir.file("self.fs");
  std::string out = typed("0 VARIABLE N\nINCLUDE " + self + "\nN ?\n0 N ! INCLUDE " + self +
                          "\nN ?\n");
  std::string report = self + ":2: self.fs? Included more than 32 deep \r\n";
  EXPECT_EQ(out, "0 VARIABLE N\r\n Ok\r\nINCLUDE " + self + "\r\n" + report + "N ?\r\n32  Ok\r\n" +
                     "0 N ! INCLUDE " + self + "\r\n" + report + "N ?\r\n32  Ok\r\n");
}

// An error, of any kind, in an included file: its name and line before the
// usual report; the stacks emptied, every file closed, the prompt back.
struct Failure {
  const char* name;
  std::string text;  // b.fs, included from line 2 of a.fs
  std::string report;  // after "PATH-OF-B:"
};

void PrintTo(const Failure& c, std::ostream* os) { *os << c.name; }

class IncludeFailure : public testing::TestWithParam<Failure> {};

TEST_P(IncludeFailure, NamesFileAndLineAndClosesAll) {
  TempDir dir;
  writeAll(dir.file("a.fs"), "\nINCLUDE b.fs\n3 .\n");
  writeAll(dir.file("b.fs"), GetParam().text);
  std::string line = "INCLUDE " + dir.file("a.fs");
  std::string out = typed(line + "\nDEPTH .\n");
  EXPECT_EQ(out, line + "\r\n" + dir.file("b.fs") + ":" + GetParam().report + "\r\nDEPTH .\r\n0  Ok\r\n");
}

const Failure kFailures[] = {
    {"UnknownWord", "4\n\nFOO 5 .\n", "3: FOO? "},
    {"Underflow", "DROP\n", "1: DROP? Underflow "},
    {"CompileOnly", "  IF\n", "1: IF? Compile only "},
    {"Fault", "0 @\n", "1: @? Access violation at 00000000 "},
    {"MissingFile", "INCLUDE none.fs\n", "1: none.fs? The system cannot find the file specified. "},
    {"LineTooLong", "4\n" + std::string(1024, ' ') + "\n", "2: Line too long (more than 1023 characters) "},
};
INSTANTIATE_TEST_SUITE_P(Files, IncludeFailure, testing::ValuesIn(kFailures),
                         [](const auto& i) { return std::string(i.param.name); });

// Outside any file: no name and line; a folder cannot be included.
TEST(Include, FilesThatCannotBeOpened) {
  TempDir dir;
  EXPECT_EQ(typed("INCLUDE " + dir.file("none.fs") + "\n"),
            "INCLUDE " + dir.file("none.fs") + "\r\n" + dir.file("none.fs") +
                "? The system cannot find the file specified. \r\n");
  EXPECT_EQ(typed("INCLUDE " + dir.path() + "\n"),
            "INCLUDE " + dir.path() + "\r\n" + dir.path() + "? Access is denied. \r\n");
  // No name: the word at HERE is the end of the line.
  EXPECT_EQ(typed("INCLUDE\n"), "INCLUDE\r\n" + std::string(1, '\0') + "? Name missed \r\n");
}

TEST(Include, IncludedTakesAnAddressAndLength) {
  TempDir dir;
  writeAll(dir.file("f.fs"), "42 .\n");
  std::string line = "\" " + dir.file("f.fs") + "\" COUNT INCLUDED";
  EXPECT_EQ(typed(line + "\n"), line + "\r\n42  Ok\r\n");
}

// With WARNING set, an error in a file runs ABORT: the banner, nothing else.
TEST(Include, WarningAbortsAsAnywhere) {
  TempDir dir;
  writeAll(dir.file("f.fs"), "FOO\n");
  std::string line = "1 WARNING ! INCLUDE " + dir.file("f.fs");
  EXPECT_EQ(typed(line + "\n"), line + "\r\n" + kBanner);
}

// ---- files on the command line ----

RunResult withArguments(std::vector<std::string> args, const std::string& input) {
  RunOptions o;
  o.arguments = std::move(args);
  return runForth(input, o);
}

// Each file in turn, then standard input, without the banner.
TEST(CommandLine, IncludesEachFileThenReadsInput) {
  TempDir dir;
  writeAll(dir.file("a.fs"), ": HI .\" hi\" ;\n1 .\n");
  writeAll(dir.file("b.fs"), "HI 2 .\n");
  RunResult r = withArguments({dir.file("a.fs"), dir.file("b.fs")}, "3 .\n");
  EXPECT_EQ(r.exitCode, 0);
  EXPECT_EQ(r.out, "1 hi2 \r\n3 .\r\n3  Ok\r\n");
  EXPECT_EQ(r.err, "");
}

// A file may take the arguments after it: they are not included.
TEST(CommandLine, AFileTakesTheArgumentsAfterIt) {
  TempDir dir;
  writeAll(dir.file("show.fs"), "ARG COUNT TYPE SPACE ARG COUNT TYPE\n0 BYE\n");
  RunResult r = withArguments({dir.file("show.fs"), "one", "two words"}, "");
  EXPECT_EQ(r.exitCode, 0);
  EXPECT_EQ(r.out, "one two words");
}

// An error stops the files named after it; standard input goes on.
TEST(CommandLine, AnErrorStopsTheFiles) {
  TempDir dir;
  writeAll(dir.file("bad.fs"), "1 .\nFOO\n");
  writeAll(dir.file("never.fs"), "2 .\n");
  RunResult r = withArguments({dir.file("bad.fs"), dir.file("never.fs")}, "DEPTH .\n");
  EXPECT_EQ(r.out, "1 " + dir.file("bad.fs") + ":2: FOO? \r\nDEPTH .\r\n0  Ok\r\n");
  r = withArguments({dir.file("none.fs")}, "");
  EXPECT_EQ(r.out, dir.file("none.fs") + "? The system cannot find the file specified. \r\n");
}

}  // namespace
}  // namespace tarn::test
