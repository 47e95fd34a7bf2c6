// A host library for tests only: stdcall functions to call from the guest,
// and one that calls a guest function back with four arguments.
#pragma once

#include <string>

#include "win32/library.h"
#include "tests/support/forth_run.h"

namespace tarn::test {

// TESTLIB:
//   Sub3(a, b, c)          a - 2b + 3c: which argument is which shows
//   Call4(f, a, b, c, d)   f(a, b, c, d) called back, its result
//   Depth()                how many host-to-guest calls are running
const Library& testLibrary();

// Runs forth.exe with TESTLIB among its libraries.
RunResult withTestLibrary(const std::string& input);

// Forth text that defines FN ( name -- addr ): the address of the TESTLIB
// function whose name is the counted string at name.
inline const char* kBindTestLibrary =
    "KERNEL32: LoadLibraryA KERNEL32: GetProcAddress\n"
    ": FN ( name -- addr ) 1+ \" TESTLIB\" 1+ LoadLibraryA GetProcAddress ;\n";

}  // namespace tarn::test
