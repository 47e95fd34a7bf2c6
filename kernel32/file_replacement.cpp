// Committing and abandoning a replacement: the same steps on every platform,
// through the table of file calls.
#include "kernel32/file_replacement.h"

#include <cerrno>

namespace tarn {

int commitReplacement(const PosixFileCalls& calls, FileReplacement& r) {
  int err = 0;
  if (r.direct) {
    if (calls.close(r.fd) != 0) err = errno;
    r.fd = -1;
    return err;
  }
  if (calls.fsync(r.fd) != 0) err = errno;
  if (!err) err = beforeClosing(calls, r);
  if (calls.close(r.fd) != 0 && !err) err = errno;
  r.fd = -1;
  if (!err) beforePlacing(r);
  if (!err && calls.rename(r.temp.c_str(), r.target.c_str()) != 0) err = errno;
  if (err) {
    dropTemp(calls, r);
    return err;
  }
  // The new content is in place now; what follows only makes the move
  // durable, and its failure cannot bring the old file back.
  afterPlacing(calls, r);
  return 0;
}

int abandonReplacement(const PosixFileCalls& calls, FileReplacement& r) {
  int err = calls.close(r.fd) != 0 ? errno : 0;
  r.fd = -1;
  if (r.direct) return err;
  dropTemp(calls, r);
  return 0;
}

}  // namespace tarn
