// The lock on an image file over POSIX: flock(2) on the file its name ends
// at, taken again on the new file when the name was replaced meanwhile.
#include "kernel32/file_lock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <random>
#include <thread>

#include "kernel32/link_target.h"

namespace tarn {

namespace {

using Clock = std::chrono::steady_clock;
using std::chrono::milliseconds;

constexpr milliseconds kLongestPause{40};

bool sameFile(const FileStatus& a, const FileStatus& b) {
  return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

// One try: the file the name names now, locked. 0 and fd; EWOULDBLOCK when
// another holds it; EAGAIN when the name was replaced between the open and
// the lock (try again at once); else the errno of the failure.
int tryLock(const PosixFileCalls& calls, const std::string& name, int& fd) {
  std::string target;
  FileStatus st{};
  bool exists = false;
  if (int err = linkTarget(calls, name, target, st, exists)) return err;
  if (!exists) return ENOENT;
  // Read access is all a lock needs; O_NONBLOCK keeps a pipe from waiting
  // for a writer.
  fd = calls.open(target.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC, 0);
  if (fd < 0) return errno;
  int err = 0;
  if (calls.flock(fd, LOCK_EX | LOCK_NB) != 0) {
    err = errno == EAGAIN ? EWOULDBLOCK : errno;
  } else {
    FileStatus held{}, now{};
    if (calls.fstat(fd, &held) != 0) {
      err = errno;
    } else if (calls.lstat(target.c_str(), &now) != 0 || !sameFile(held, now)) {
      err = EAGAIN;
    }
  }
  if (err) {
    calls.close(fd);
    fd = -1;
  }
  return err;
}

}  // namespace

int lockFile(const PosixFileCalls& calls, const std::string& name, milliseconds wait,
             FileLock& out) {
  out = {};
  const Clock::time_point deadline = Clock::now() + wait;
  // Waiters pause a little longer each time, by amounts of their own, so
  // that a crowd of them does not wake in step.
  std::minstd_rand jitter(static_cast<unsigned>(getpid()));
  milliseconds pause{1};
  for (;;) {
    int fd = -1;
    int err = tryLock(calls, name, fd);
    if (!err) {
      out.fd = fd;
      return 0;
    }
    if (err != EWOULDBLOCK && err != EAGAIN) return err;
    Clock::time_point now = Clock::now();
    if (now >= deadline) return EWOULDBLOCK;
    if (err == EAGAIN) continue;  // a new file under the name: lock that one
    milliseconds sleep = pause + milliseconds(jitter() % (pause.count() + 1));
    std::this_thread::sleep_for(std::min<Clock::duration>(sleep, deadline - now));
    pause = std::min(pause * 2, kLongestPause);
  }
}

void unlockFile(const PosixFileCalls& calls, FileLock& lock) {
  if (lock.fd >= 0) calls.close(lock.fd);  // closing the file lets the lock go
  lock = {};
}

}  // namespace tarn
