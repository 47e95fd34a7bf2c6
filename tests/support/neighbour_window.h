// Another program's window, for the tests of one copy per user: Forth for
// build/forth.exe (after host/api.fs) that opens a window of a class and a
// title, whose procedure leaves every message to DefWindowProcA (so that it
// answers WM_COPYDATA with 0), prints NEIGHBOUR-READY and runs a message
// loop until it is ended.
#pragma once

#include <string>

namespace tarn::test {

std::string neighbourWindowSource(const std::string& className, const std::string& title);

}  // namespace tarn::test
