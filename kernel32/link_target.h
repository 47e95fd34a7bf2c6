// Where a file name ends up: the file that opening it would open, its
// symbolic links followed. A replacement is written beside that file and
// renamed over it, and a lock is taken on it, so that a link stays a link
// and the file it names is the one changed.
#pragma once

#include <string>

#include "kernel32/posix_file_calls.h"

namespace tarn {

// Follows the links from name to the file they end at. exists tells whether
// that file is there (st then describes it); a missing file or a dangling
// link gives the name itself, to be made as a new file. 0, or the errno of
// the failure (ELOOP for a chain of more links than the system follows).
int linkTarget(const PosixFileCalls& calls, const std::string& name, std::string& target,
               FileStatus& st, bool& exists);

}  // namespace tarn
