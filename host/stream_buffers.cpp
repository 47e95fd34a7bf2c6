/*
 * Collects output until it is flushed to a descriptor, and hands out input from a chunk read
 * earlier. add() never writes and take() never reads, so the caller has to call flush() and
 * fill().
 */
#include "host/stream_buffers.h"

#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace tarn {

void OutputBuffer::add(const void* bytes, uint32_t n) {
  pending_.append(static_cast<const char*>(bytes), n);
}

bool OutputBuffer::flush(int fd) {
  size_t done = 0;
  bool ok = true;
  while (done < pending_.size()) {
    ssize_t n = ::write(fd, pending_.data() + done, pending_.size() - done);
    if (n > 0) {
      done += static_cast<size_t>(n);
    } else if (n < 0 && errno == EINTR) {
      continue;
    } else {
      ok = false;
      break;
    }
  }
  // After a failure the unwritten rest is dropped too.
  pending_.clear();
  return ok;
}

uint32_t ReadAhead::take(void* out, uint32_t n) {
  uint32_t k = n < available() ? n : available();
  std::memcpy(out, bytes_.data() + at_, k);
  at_ += k;
  return k;
}

long ReadAhead::fill(int fd) {
  // This overwrites bytes not yet taken, so fill only when available() is 0.
  bytes_.resize(kChunk);
  at_ = 0;
  for (;;) {
    ssize_t n = ::read(fd, bytes_.data(), kChunk);
    if (n >= 0) {
      bytes_.resize(static_cast<size_t>(n));
      return static_cast<long>(n);
    }
    if (errno != EINTR) {
      bytes_.clear();
      return -1;
    }
  }
}

}  // namespace tarn
