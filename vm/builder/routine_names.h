// The Forth source that names the routines an application lays down itself.
//
// A routine of vm/routines.h whose Forth name no kernel word has is a
// primitive that an application defines with CODE name (host/code.fs). The
// running system cannot read routines.h, so the build writes this source
// for it: a vocabulary ROUTINES with one constant per such routine, named
// by the routine's Forth name and holding its instruction.
#pragma once

#include <string>
#include <vector>

namespace tarn::builder {

// The source, given the kernel's words (vm/kernel_words.txt).
std::string routineNamesSource(const std::vector<std::string>& kernelWords);

}  // namespace tarn::builder
