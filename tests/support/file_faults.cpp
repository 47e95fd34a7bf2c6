/*
 * Builds a table of file calls in which one entry is replaced by a lambda that fails. Where the
 * real function is still needed, the lambda captures it before the entry is overwritten.
 */
#include "tests/support/file_faults.h"

#include <fcntl.h>

#include <algorithm>
#include <memory>

namespace tarn::test {

PosixFileCalls FileFault::calls() const {
  PosixFileCalls c;
  // Copied so that the lambdas hold no pointer to this FileFault, which may be a temporary that is
  // gone before the table is used.
  const int err = error;
  switch (call) {
    case FileCall::create:
      c.open = [real = c.open, err](const char* path, int flags, mode_t mode) {
        // O_TMPFILE is several bits, one shared with O_DIRECTORY, so the whole mask is compared;
        // opening a folder still works.
        if (!(flags & O_CREAT) && (flags & O_TMPFILE) != O_TMPFILE) return real(path, flags, mode);
        errno = err;
        return -1;
      };
      break;
    case FileCall::write: {
      // Shared by every copy of the table: one budget for the machine.
      auto left = std::make_shared<uint64_t>(after);
      // With after = 1000, two writes of 600 bytes return 600 and 400, and the third fails.
      c.write = [real = c.write, err, left](int fd, const void* buffer, size_t count) -> ssize_t {
        if (*left == 0) {
          errno = err;
          return -1;
        }
        ssize_t n = real(fd, buffer, std::min<uint64_t>(count, *left));
        if (n > 0) *left -= static_cast<uint64_t>(n);
        return n;
      };
      break;
    }
    case FileCall::fsync:
      c.fsync = [err](int) {
        errno = err;
        return -1;
      };
      break;
    case FileCall::close:
      c.close = [real = c.close, err](int fd) {
        // The real close may change errno, so the fault's error is set after it.
        real(fd);
        errno = err;
        return -1;
      };
      break;
    case FileCall::rename:
      c.rename = [err](const char*, const char*) {
        errno = err;
        return -1;
      };
      break;
    case FileCall::link:
      c.link = [err](int, const char*) {
        errno = err;
        return -1;
      };
      break;
  }
  return c;
}

const char* name(FileCall call) {
  switch (call) {
    case FileCall::create: return "create";
    case FileCall::write: return "write";
    case FileCall::fsync: return "fsync";
    case FileCall::close: return "close";
    case FileCall::rename: return "rename";
    case FileCall::link: return "link";
  }
  return "?";
}

}  // namespace tarn::test
