// A line typed at the prompt and exactly what it prints: the shape of the
// table-driven tests of the interpreter.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "tests/support/forth_run.h"

namespace tarn::test {

struct LineCase {
  std::string line;
  std::string prints;
};

inline void PrintTo(const LineCase& c, std::ostream* os) { *os << testing::PrintToString(c.line); }

class PrintsLine : public testing::TestWithParam<LineCase> {
 protected:
  void check() { EXPECT_EQ(said(GetParam().line), GetParam().prints) << GetParam().line; }
};

}  // namespace tarn::test
