// Files that are no Tarn image are refused with one line and exit code 2.
#include <gtest/gtest.h>

#include <functional>

#include "tests/support/forth_run.h"
#include "vm/pe_format.h"

namespace tarn::test {
namespace {

// Damages a good image in one way per case and checks how the loader refuses it. Each case's
// function changes a copy in memory, which is written to a temporary directory and run; the output
// must stay empty and the error line must contain the case's text. A missing file has no bytes to
// damage and gets its own test.
struct Broken {
  const char* name;
  std::function<void(std::string&)> damage;
  const char* says;
};

void PrintTo(const Broken& c, std::ostream* os) { *os << testing::PrintToString(std::string(c.name)); }

class Loader : public testing::TestWithParam<Broken> {};

TEST_P(Loader, RefusesCleanly) {
  std::string image = readAll(forthExe());
  GetParam().damage(image);
  TempDir dir;
  writeAll(dir.file("bad.exe"), image);
  RunResult r = runImage(dir.file("bad.exe"), "");
  EXPECT_EQ(r.exitCode, 2);
  EXPECT_EQ(r.out, "");
  EXPECT_NE(r.err.find(GetParam().says), std::string::npos) << r.err;
  // The first newline must be the last character. For an empty message both sides wrap to npos and
  // agree, so the search above is what catches silence.
  EXPECT_EQ(r.err.find('\n'), r.err.size() - 1) << "one line";
}

void put16(std::string& s, size_t at, uint16_t v) {
  s[at] = static_cast<char>(v);
  s[at + 1] = static_cast<char>(v >> 8);
}
void put32(std::string& s, size_t at, uint32_t v) {
  for (int i = 0; i < 4; ++i) s[at + i] = static_cast<char>(v >> (8 * i));
}

// The offsets are those checked in the PE header and import tests. Replacement names keep the old
// length, 8 and 11 characters, so that nothing after them moves. 300 bytes end before the section
// table at 0x138; 0x600 bytes keep the headers but cut .text short.
const Broken kBroken[] = {
    {"Empty", [](std::string& s) { s.clear(); }, "truncated"},
    {"Truncated", [](std::string& s) { s.resize(300); }, "truncated"},
    {"TruncatedSection", [](std::string& s) { s.resize(0x600); }, "truncated"},
    {"Text", [](std::string& s) { s = std::string(200, 'x'); }, "MZ"},
    {"NoPeSignature", [](std::string& s) { s[0x41] = 'X'; }, "PE signature"},
    {"OtherMachine", [](std::string& s) { put16(s, 0x44, 0x8664); }, "0x14C"},
    {"OtherBase", [](std::string& s) { put32(s, 0x74, 0x10000000); }, "image base"},
    {"SectionOutside", [](std::string& s) { put32(s, 0x144, 0x7FFF0000); }, "section"},
    {"HugeImage", [](std::string& s) { put32(s, 0x90, 0xFFFFF000); }, "SizeOfImage"},
    {"UnknownImport", [](std::string& s) { s.replace(0x390, 8, "NOSUCHLB"); }, "NOSUCHLB"},
    {"UnknownFunction", [](std::string& s) { s.replace(0x272, 11, "ExitProcesZ"); }, "ExitProcesZ"},
    {"ImportsOutside", [](std::string& s) { put32(s, 0xC0, 0x7FFF0000); }, "import"},
};

// The case names become part of the test names, so they must be unique and hold no blanks or
// dashes.
INSTANTIATE_TEST_SUITE_P(Files, Loader, testing::ValuesIn(kBroken),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(LoaderMissing, NoSuchFile) {
  RunResult r = runImage("/nonexistent/image.exe", "");
  EXPECT_EQ(r.exitCode, 2);
  EXPECT_NE(r.err.find("cannot open"), std::string::npos);
}

}  // namespace
}  // namespace tarn::test
