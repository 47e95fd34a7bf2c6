// tarn's own options: the version, the help, and an option it does not know.
#include <gtest/gtest.h>

#include <string>

#include "tests/support/tarn_process.h"

namespace tarn::test {
namespace {

TEST(TarnOptions, VersionIsOneLineWithTheProjectVersion) {
  Process p({"--version"}, {});
  EXPECT_EQ(p.wait(), 0);
  EXPECT_EQ(p.out(), std::string("tarn ") + TARN_VERSION + "\n");
  EXPECT_EQ(p.err(), "");
}

// The help names every image, each option, what runs without an image, and
// each exit code of tarn itself.
TEST(TarnOptions, HelpExplainsImagesOptionsAndExitCodes) {
  Process p({"--help"}, {});
  EXPECT_EQ(p.wait(), 0);
  EXPECT_EQ(p.err(), "");
  const std::string out = p.out();
  EXPECT_EQ(out.rfind("usage: tarn [--no-console] [--dictionary MB] [IMAGE [ARGS...]]\n", 0), 0u)
      << out;
  for (const char* text :
       {"\n  forth.exe ", "\n  tarn5100.exe ", "\n  editor-core.exe ", "\n  tarn-keys.exe ",
        "\nWith no IMAGE, tarn runs tarn5100.exe ", "A FILE that is no\nimage",
        "\n  --no-console ", "\n  --dictionary MB\n", "\n  --help ",
        "\n  --version ", "\n  2 ", "\n  5 ", "(0xC0000005)", "\n  1 ", "\n  128+S "})
    EXPECT_NE(out.find(text), std::string::npos) << text;
}

// --dictionary takes a whole number of megabytes from 1 to 256.
TEST(TarnOptions, DictionarySize) {
  for (std::vector<std::string> bad : {std::vector<std::string>{"--dictionary"},
                                       {"--dictionary", "0"}, {"--dictionary", "257"},
                                       {"--dictionary", "4x"}, {"--dictionary", ""}}) {
    Process p(bad, {});
    EXPECT_EQ(p.wait(), 2);
    EXPECT_EQ(p.err(), "tarn: --dictionary needs a size of 1 to 256 (megabytes)\n");
  }
  Process p({"--dictionary", "256", buildDir() + "/forth.exe"}, {}, "LIMIT U. 0 BYE\n");
  EXPECT_EQ(p.wait(), 0);
  EXPECT_NE(p.out().find(std::to_string(0x401000u + 256u * 0x100000u - 0xFFFu)), std::string::npos)
      << p.out();
}

TEST(TarnOptions, UnknownOptionIsRefused) {
  Process p({"--frob"}, {});
  EXPECT_EQ(p.wait(), 2);
  EXPECT_EQ(p.out(), "");
  EXPECT_EQ(p.err(), "tarn: unknown option --frob\n");
}

}  // namespace
}  // namespace tarn::test
