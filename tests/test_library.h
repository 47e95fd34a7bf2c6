// A host library for tests only: stdcall functions to call from the guest,
// and one that calls a guest function back with four arguments.
#pragma once

#include "host/library.h"

namespace tarn::test {

// TESTLIB:
//   Sub3(a, b, c)          a - 2b + 3c: which argument is which shows
//   Call4(f, a, b, c, d)   f(a, b, c, d) called back, its result
//   Depth()                how many host-to-guest calls are running
const Library& testLibrary();

}  // namespace tarn::test
