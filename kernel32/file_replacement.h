// Replacing a file whole, so that a failure at any point leaves the old
// file as it was, byte for byte.
//
// The new content goes to a fresh temporary file in the folder of the file
// it replaces (symbolic links followed to their end, so that a link stays a
// link and the file it names gets the content). Only when all of it is on the
// disk does the temporary file take the file's place, in one rename. It takes
// the old file's permission bits and, where the system permits, its owner; a
// new file gets 0666 less the umask. A file that exists and may not be
// written is not replaced.
//
// A temporary file has a name only when it must: over POSIX it is made
// unnamed (O_TMPFILE) where the file system can, and linked under a name just
// before the rename, so that a process killed while it writes leaves nothing
// behind. Its name is hidden and unique (".NAME.tarn-XXXXXX"), so that two
// replacements of one file can run at once. A process killed between the
// link and the rename, or one on a file system without unnamed files, may
// still leave such a file: the next replacement of the same file removes
// every leftover of its name that no running replacement holds (each holds
// its temporary file, flock LOCK_SH over POSIX, open without delete sharing
// on Windows).
//
// A target that is no regular file (a device, a pipe) cannot be replaced: it
// is written directly, as an ordinary open would, and committing it is
// closing it. A folder is refused.
//
// On Windows the move is the system's own: FlushFileBuffers on the
// temporary file, then MoveFileExA(temp, target, MOVEFILE_REPLACE_EXISTING |
// MOVEFILE_WRITE_THROUGH). The platform's steps sit in
// file_replacement_posix.cpp and file_replacement_windows.cpp.
#pragma once

#include <string>

#include "kernel32/posix_file_calls.h"

namespace tarn {

struct FileReplacement {
  int fd = -1;          // open for writing
  bool direct = false;  // the target itself is written (no regular file)
  std::string temp;     // the temporary file's name; empty while it has none
  std::string target;   // what the temporary file is renamed to
  int hold = -1;        // keeps the named temporary file from a cleaner
  // After a failed begin: the folder would not take the temporary file
  // (the failure's errno says why), though the target itself might be
  // written.
  bool folderRefused = false;
};

// Opens the temporary file that is to replace the named file. 0, or the
// errno of the failure (nothing is left behind then). A file that exists
// and may not be written is not replaced: EACCES (EROFS), as opening it
// for writing would fail.
int beginReplacement(const PosixFileCalls& calls, const std::string& name, FileReplacement& out);

// Puts the content in place: fsync and close the temporary file, rename it
// over the target, fsync the folder. 0, or the errno of the step that failed;
// then the temporary file is removed and the target untouched. The descriptor
// is closed in either case.
int commitReplacement(const PosixFileCalls& calls, FileReplacement& r);

// Closes and removes the temporary file: the target stays as it was. 0, or
// the errno of closing a target written directly.
int abandonReplacement(const PosixFileCalls& calls, FileReplacement& r);

// The platform's part of a commit (file_replacement_posix.cpp,
// file_replacement_windows.cpp). Before the temporary file is closed: it
// gets its name if it has none, and is held (0, or the errno of the
// failure). Before it is moved over the target, and after: what makes the
// move durable, and letting the hold go. Dropping it: the name removed and
// the hold let go.
int beforeClosing(const PosixFileCalls& calls, FileReplacement& r);
void beforePlacing(const FileReplacement& r);
void afterPlacing(const PosixFileCalls& calls, FileReplacement& r);
void dropTemp(const PosixFileCalls& calls, FileReplacement& r);

}  // namespace tarn
