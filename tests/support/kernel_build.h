// Running tarn-build for tests: the kernel's own sources with one extra
// source laid after them, as the build lays forth.exe.
#pragma once

#include <string>

#include "tests/support/forth_run.h"

namespace tarn::test {

struct Built {
  int exitCode;     // tarn-build's exit code; -1 when it did not exit
  std::string err;  // what it wrote to standard error
};

// The kernel and the words of extraSource (a file in dir) into image, with
// start as the start word of (MAIN) when it is not empty.
Built buildKernel(const TempDir& dir, const std::string& extraSource, const std::string& image,
                  const std::string& start = "");

}  // namespace tarn::test
