/*
 * Gives guest code a small library to call, for tests of argument passing and of calls back into
 * the guest.
 */
#include "tests/support/test_library.h"

#include "vm/machine.h"

namespace tarn::test {

namespace {

// The unequal weights show a wrong argument order: 10, 2, 1 gives 9, but 1, 2, 10 gives 27.
uint32_t sub3(LibraryHost&, const Args& a) { return a[0] - 2 * a[1] + 3 * a[2]; }

uint32_t call4(LibraryHost& h, const Args& a) {
  return h.machine().callGuest(a[0], a[1], a[2], a[3], a[4]);
}

uint32_t depth(LibraryHost& h, const Args&) {
  return static_cast<uint32_t>(h.machine().callbackDepth());
}

// The number is the argument count and must match the highest index the function reads, plus one.
constexpr Export kExports[] = {
    {"Sub3", 3, sub3},
    {"Call4", 5, call4},
    {"Depth", 0, depth},
};
constexpr Library kLibrary{"TESTLIB", kExports};

}  // namespace

const Library& testLibrary() { return kLibrary; }

RunResult withTestLibrary(const std::string& input) {
  RunOptions o;
  o.libraries = {&testLibrary()};
  return runForth(input, o);
}

}  // namespace tarn::test
