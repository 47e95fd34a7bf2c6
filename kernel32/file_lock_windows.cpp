// The lock on an image file on Windows: a named mutex per file, named by
// the file's full path in upper case, in the global namespace so that the
// processes of every session on the machine meet at it. A replacement moves
// a new file under the path and leaves the mutex as it is; a process that
// dies holding it leaves it abandoned, which the next one simply takes.
#include "kernel32/file_lock.h"

#include <cerrno>
#include <cstdio>
#include <cstdint>

#include <windows.h>

#include "kernel32/system_file.h"

namespace tarn {

namespace {

// FNV-1a over the upper-cased full path: a mutex name of fixed length for
// a path of any length.
std::string mutexName(const std::string& name) {
  uint64_t h = 1469598103934665603ull;
  for (char c : system_file::fullPath(name)) {
    unsigned char u = static_cast<unsigned char>(c);
    h ^= (u >= 'a' && u <= 'z') ? u - 32 : (u == '/' ? '\\' : u);
    h *= 1099511628211ull;
  }
  char out[48];
  std::snprintf(out, sizeof out, "Global\\Tarn-file-lock-%016llx",
                static_cast<unsigned long long>(h));
  return out;
}

}  // namespace

int lockFile(const PosixFileCalls& calls, const std::string& name,
             std::chrono::milliseconds wait, FileLock& out) {
  out = {};
  HANDLE mutex = CreateMutexA(nullptr, FALSE, mutexName(name).c_str());
  // Another user's mutex of that name: that user's program has the file.
  if (!mutex) return GetLastError() == ERROR_ACCESS_DENIED ? EWOULDBLOCK : EIO;
  DWORD got = WaitForSingleObject(mutex, static_cast<DWORD>(wait.count()));
  if (got != WAIT_OBJECT_0 && got != WAIT_ABANDONED) {
    CloseHandle(mutex);
    return got == WAIT_TIMEOUT ? EWOULDBLOCK : EIO;
  }
  out.mutex = mutex;
  // Only the holder looks at the file: a look opens it, and a file that is
  // open cannot be replaced by the holder before it.
  FileStatus st{};
  if (calls.lstat(name.c_str(), &st) != 0) {
    int err = errno;
    unlockFile(calls, out);
    return err;
  }
  return 0;
}

void unlockFile(const PosixFileCalls&, FileLock& lock) {
  if (lock.mutex) {
    ReleaseMutex(lock.mutex);
    CloseHandle(lock.mutex);
  }
  lock = {};
}

}  // namespace tarn
