// The size of the dictionary's region: the 1 MB an image has unless it runs
// with another (tarn --dictionary), which SAVE then keeps.
#include <gtest/gtest.h>

#include "tests/support/forth_run.h"
#include "vm/image_layout.h"

namespace tarn::test {
namespace {

constexpr uint32_t kMegabyte = layout::kMegabyte;

// The limit of HERE for a region of mb megabytes.
std::string limitFor(uint32_t mb) {
  return std::to_string(layout::kCodeBase + mb * kMegabyte - layout::kHereScratch + 1);
}

RunResult runWith(const std::string& image, uint32_t mb, const std::string& input) {
  RunOptions o;
  o.dictionaryBytes = mb * kMegabyte;
  return runImage(image, input, o);
}

// 16,000 definitions of some size: more than 1 MB, less than 16.
std::string manyDefinitions() {
  std::string s;
  for (int i = 0; i < 16000; ++i)
    s += ": W" + std::to_string(i) + " " + std::to_string(i) +
         " 100 200 300 400 500 600 700 800 900 + + + + + + + + + ;\n";
  return s + "W15999 . LATEST ID.\n";
}

TEST(DictionarySize, SixteenThousandDefinitionsFitInSixteenMegabytes) {
  std::string program = manyDefinitions();
  RunResult small = runForth(program);
  // In 1 MB one definition is refused and taken back; the next ones too.
  EXPECT_NE(small.out.find("? Dictionary full \r\n"), std::string::npos);
  EXPECT_EQ(small.out.find("20499"), std::string::npos);
  RunResult big = runWith(forthExe(), 16, program);
  EXPECT_EQ(big.out.find("Dictionary full"), std::string::npos);
  EXPECT_NE(big.out.find("\r\n20499 W15999  Ok\r\n"), std::string::npos) << big.out.substr(0, 300);
}

// LIMIT, and the scratch above HERE (the word WORD leaves, PAD), move with
// the region.
TEST(DictionarySize, LimitAndScratchMoveWithTheRegion) {
  RunResult r = runWith(forthExe(), 4, "LIMIT U.\nLIMIT HERE - 1- ALLOT HERE LIMIT - .\n"
                                       "1 ALLOT\n7 PAD ! PAD @ . HERE PAD - .\n");
  EXPECT_NE(r.out.find("LIMIT U.\r\n" + limitFor(4) + "  Ok"), std::string::npos) << r.out;
  EXPECT_NE(r.out.find("-1  Ok"), std::string::npos) << r.out;
  EXPECT_NE(r.out.find("ALLOT? Dictionary full"), std::string::npos) << r.out;
  EXPECT_NE(r.out.find("7 -97  Ok"), std::string::npos) << r.out;
  EXPECT_NE(runForth("LIMIT U.\n").out.find(limitFor(1) + "  Ok"), std::string::npos);
}

// SAVE writes the region's size; the saved image starts with it, and runs
// with another that holds its dictionary.
TEST(DictionarySize, SaveKeepsTheSize) {
  TempDir dir;
  std::string saved = dir.file("big.exe");
  RunResult s = runWith(plainForthExe(), 8, ": HI 42 . ;\nSAVE " + saved + "\n0 BYE\n");
  ASSERT_EQ(s.exitCode, 0) << s.out;
  EXPECT_NE(runImage(saved, "HI LIMIT U.\n").out.find("42 " + limitFor(8) + "  Ok"),
            std::string::npos);
  EXPECT_NE(runWith(saved, 2, "HI LIMIT U.\n").out.find("42 " + limitFor(2) + "  Ok"),
            std::string::npos);
}

// A dictionary that does not fit the size asked for is refused at load.
TEST(DictionarySize, TooSmallForTheImageIsRefused) {
  TempDir dir;
  std::string saved = dir.file("full.exe");
  RunResult s = runWith(plainForthExe(), 4, "2000000 ALLOT SAVE " + saved + "\n0 BYE\n");
  ASSERT_EQ(s.exitCode, 0) << s.out;
  RunResult r = runWith(saved, 1, "");
  EXPECT_EQ(r.exitCode, 2);
  EXPECT_EQ(r.err, "tarn: " + saved + ": the image's dictionary does not fit in 1 MB\n");
}

}  // namespace
}  // namespace tarn::test
