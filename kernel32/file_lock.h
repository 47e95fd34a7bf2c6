// One writer at a time: a lock that a Tarn process holds on an image file
// from the moment it reads the file until its replacement is committed, so
// that two read-modify-writes of one file never interleave and neither
// change is lost.
//
// The lock is advisory and held against other Tarn processes (and any
// program that locks the same way); it goes with the process that holds it,
// however that process ends.
//
// Over POSIX it is flock(2) on the file the name ends at (links followed).
// A replacement puts a new file under the name, so a process that waited
// for the lock may hold it on a file that no longer has that name: it then
// lets it go and locks the file the name names now. On Windows it is a
// named mutex of the user's session named by the file's full path (case
// ignored), which a replacement does not change.
#pragma once

#include <chrono>
#include <string>

#include "kernel32/posix_file_calls.h"

namespace tarn {

struct FileLock {
  int fd = -1;               // POSIX: the locked file, open for reading
  void* mutex = nullptr;     // Windows: the mutex held
};

// How long a lock is waited for before giving up, by default.
inline constexpr std::chrono::milliseconds kLockWait{10000};

// Takes the lock on the named file, waiting up to `wait` while another
// process holds it. 0, or the errno of the failure: EWOULDBLOCK when it was
// still held at the end of the wait, ENOENT when there is no such file.
int lockFile(const PosixFileCalls& calls, const std::string& name,
             std::chrono::milliseconds wait, FileLock& out);

// Lets the lock go.
void unlockFile(const PosixFileCalls& calls, FileLock& lock);

}  // namespace tarn
