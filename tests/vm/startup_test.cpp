// The layout right after start-up, and the start word of an image.
#include <gtest/gtest.h>

#include "tests/support/forth_run.h"
#include "tests/support/kernel_build.h"

namespace tarn::test {
namespace {

TEST(Startup, StacksAndUserVariables) {
  EXPECT_EQ(said("R0 @ S0 @ - . TIB @ S0 @ - . DEPTH . BASE ? WIDTH ? WARNING ?"),
            "2052 8 0 10 31 0 ");
}

TEST(Startup, UserAreaBelowT) {
  // The user pointer is R0; the return stack's first cell lies 4 below it,
  // the terminal input buffer 2044 below it.
  EXPECT_EQ(said("R0 @ 4 +ORIGIN @ = . 4 +ORIGIN @ TIB @ - . RP@ R0 @ < ."), "1 2044 1 ");
}

TEST(Startup, DictionaryStartsAtTheSavedHere) {
  EXPECT_EQ(said("HERE 28 +ORIGIN @ = . FENCE @ 32 +ORIGIN @ = ."), "1 1 ");
}

TEST(Startup, StartWordRunsThenAbort) {
  // An image whose start slot holds a word of its own: it prints, returns,
  // and ABORT follows with the banner.
  TempDir dir;
  std::string image = dir.file("hello.exe");
  Built b = buildKernel(dir, ": HELLO .\" started\" ;\n", image, "HELLO");
  ASSERT_EQ(b.exitCode, 0) << b.err;
  RunResult r = runImage(image, "");
  EXPECT_EQ(r.exitCode, 0);
  EXPECT_EQ(r.out, "started\r\nTarn Forth 1.0\r\n");
}

}  // namespace
}  // namespace tarn::test
