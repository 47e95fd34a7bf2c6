// A Forth program run with a derived form of guest memory switched on or
// off by a test library's MODE word, for tests that compare the two runs.
#pragma once

#include <string>

#include "win32/library.h"

namespace tarn::test {

struct ModeRun {
  std::string text;   // everything printed before the last "@@", the line that sets the mode made alike
  std::string after;  // what the tail printed after "@@"; empty when it never ran
};

// Runs prologue, "1 MODE" or "0 MODE", body and tail (which prints "@@"
// and then its figures), with library loaded.
ModeRun runInMode(const std::string& prologue, const std::string& body, bool on, const std::string& tail,
                  const Library& library);

}  // namespace tarn::test
