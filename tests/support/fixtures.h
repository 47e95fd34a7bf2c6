// The device image files the editor's tests read.
#pragma once

#include <string>

#include "tests/support/forth_run.h"

namespace tarn::test {

// The path of a file in tests/editor/fixtures/hex.
inline std::string fixturePath(const std::string& name) {
  return sourceDir() + "/tests/editor/fixtures/hex/" + name;
}

}  // namespace tarn::test
