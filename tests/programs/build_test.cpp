// tarn-build, the builder of the kernel image: the values of the image
// layout that the kernel's sources take by name with [LAYOUT], and the
// table of the routines' names that ROUTINE-TABLE lays.
#include <gtest/gtest.h>

#include <cstdio>

#include "tests/support/forth_run.h"
#include "tests/support/kernel_build.h"
#include "vm/routines.h"

namespace tarn::test {
namespace {

TEST(Build, LayoutNamesLayTheirValues) {
  TempDir dir;
  std::string image = dir.file("layout.exe");
  Built b = buildKernel(dir,
                        "[LAYOUT] USER-DPL USER MY-DPL\n"
                        ": SHOW  HEX [LAYOUT] BOOT-TIB . [LAYOUT] BOOT-DP . [LAYOUT] BOOT-VOC-LINK .\n"
                        "  [LAYOUT] RESOURCE-ADDRESS . [LAYOUT] RESOURCE-LENGTH .\n"
                        "  [LAYOUT] GENERATION . [LAYOUT] SUBSYSTEM . [LAYOUT] NO-RESOURCE U.\n"
                        "  [LAYOUT] DUMMY-HEADER U. [LAYOUT] CODE-SIZE U. [LAYOUT] CODE-END-TO-LIMIT U. [LAYOUT] USER-S0 .\n"
                        "  [LAYOUT] USER-VOC-LINK . [LAYOUT] USER-DPL .  MY-DPL DPL = .  DECIMAL ;\n",
                        image, "SHOW");
  ASSERT_EQ(b.exitCode, 0) << b.err;
  RunResult r = runImage(image, "");
  EXPECT_EQ(r.out, "18 1C 24 34 38 48 4C 402E00 A0202083 400140 400001 0 14 40 1 \r\nTarn Forth 1.0\r\n");
}

// Every routine of the table, in its order: the number, then the name as
// routines.h spells its identifier; the number 0 ends the table.
TEST(Build, RoutineTableLaysEveryRoutinesName) {
  TempDir dir;
  std::string image = dir.file("routines.exe");
  Built b = buildKernel(dir,
                        "ROUTINE-TABLE NAMES\n"
                        ": SHOW  HEX NAMES BEGIN DUP W@ WHILE DUP W@ . 2+ COUNT 2DUP TYPE SPACE + REPEAT\n"
                        "  2+ ' SHOW NFA - .  ' NAMES NAMES = .  DECIMAL ;\n",
                        image, "SHOW");
  ASSERT_EQ(b.exitCode, 0) << b.err;
  std::string expected;
  char number[16];
  for (const RoutineInfo& r : kRoutines) {
    std::snprintf(number, sizeof number, "%X ", r.number);
    expected += number + std::string(r.id) + " ";
  }
  // The table ends where the next word's header begins. NAMES gives its
  // parameter field, as a variable does.
  expected += "0 1 ";
  RunResult r = runImage(image, "");
  EXPECT_EQ(r.out, expected + "\r\nTarn Forth 1.0\r\n");
}

struct BadLayout {
  const char* source;
  const char* report;
};

class LayoutName : public testing::TestWithParam<BadLayout> {};

TEST_P(LayoutName, UnknownIsABuildError) {
  const BadLayout& c = GetParam();
  TempDir dir;
  std::string image = dir.file("bad.exe");
  Built b = buildKernel(dir, c.source, image);
  EXPECT_EQ(b.exitCode, 1) << c.source;
  // Equality rather than a search: nothing but this one report may be on standard error.
  EXPECT_EQ(b.err, "tarn-build: " + dir.file("extra.fs") + c.report + "\n") << c.source;
  EXPECT_EQ(modeOf(image), 0u) << "no image is written";
}

// Each report starts at the colon after the file's path, with lines counted from 1: the leading
// newline of the third row moves its error to :2.
const BadLayout kBadLayouts[] = {
    {": X  [LAYOUT] NOPE ;\n", ":1: [LAYOUT] NOPE is no layout name"},
    {": X  [LAYOUT] subsystem ;\n", ":1: [LAYOUT] subsystem is no layout name"},  // names are exact
    {"\n: X  1 +ORIGIN [LAYOUT] 76 ;\n", ":2: [LAYOUT] 76 is no layout name"},
    {"[LAYOUT] USER-NOPE USER Y\n", ":1: [LAYOUT] USER-NOPE is no layout name"},
    {": X  [LAYOUT]", ":1: [LAYOUT] without a name"},
};
INSTANTIATE_TEST_SUITE_P(Bad, LayoutName, testing::ValuesIn(kBadLayouts));

}  // namespace
}  // namespace tarn::test
