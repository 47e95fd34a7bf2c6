#include "kernel32/stream_buffers.h"

#ifndef _WIN32
#include <poll.h>
#endif
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstring>

#ifdef _WIN32
#include <io.h>

#include <windows.h>
#endif

namespace tarn {

namespace {
// The handler writes at most this much per ready pipe, so that no write of
// its own can block.
#ifdef _WIN32
constexpr uint32_t kSignalPiece = 4096;
#else
constexpr uint32_t kSignalPiece = PIPE_BUF;
constexpr int kSignalWaitMs = 1000;
#endif

// The handler's own write. On Windows it goes to the system's handle: the
// machine's thread, stopped by the console's handler, may hold the C
// runtime's lock of the descriptor.
ssize_t writeFromSignal(int fd, const void* bytes, uint32_t n) {
#ifdef _WIN32
  DWORD put = 0;
  if (WriteFile(reinterpret_cast<HANDLE>(_get_osfhandle(fd)), bytes, n, &put, nullptr))
    return put;
  errno = EIO;
  return -1;
#else
  return ::write(fd, bytes, n);
#endif
}
}  // namespace

OutputBuffer::OutputBuffer() : bytes_(std::make_unique<char[]>(kLimit)) {}

uint32_t OutputBuffer::add(const void* bytes, uint32_t n) {
  uint32_t at = held_.load(std::memory_order_relaxed);
  uint32_t k = std::min(n, kLimit - at);
  if (k == 1) {
    bytes_[at] = *static_cast<const char*>(bytes);  // EMIT's one byte: no call to memcpy
  } else {
    std::memcpy(bytes_.get() + at, bytes, k);
  }
  held_.store(at + k, std::memory_order_release);
  return k;
}

bool OutputBuffer::flush(int fd) {
  uint32_t n = held_.load(std::memory_order_relaxed);
  uint32_t done = 0;
  bool ok = true;
  while (done < n) {
    taken_.store(n, std::memory_order_release);
    ssize_t k = ::write(fd, bytes_.get() + done, n - done);
    if (k > 0) {
      done += static_cast<uint32_t>(k);
    } else if (k < 0 && errno == EINTR) {
      continue;
    } else {
      ok = false;
      break;
    }
  }
  // In this order: a handler in between sees nothing left to write.
  held_.store(0, std::memory_order_release);
  taken_.store(0, std::memory_order_release);
  return ok;
}

void OutputBuffer::writeOutFromSignal(int fd) const noexcept {
  uint32_t end = held_.load(std::memory_order_acquire);
  uint32_t at = taken_.load(std::memory_order_acquire);
  while (at < end) {
#ifndef _WIN32  // (Windows: no poll of pipes; its console handler has a thread of its own)
    pollfd p{fd, POLLOUT, 0};
    if (::poll(&p, 1, kSignalWaitMs) <= 0 || !(p.revents & POLLOUT)) return;
#endif
    ssize_t k = writeFromSignal(fd, bytes_.get() + at, std::min(end - at, kSignalPiece));
    if (k > 0) {
      at += static_cast<uint32_t>(k);
    } else if (k == 0 || errno != EINTR) {
      return;
    }
  }
}

uint32_t ReadAhead::take(void* out, uint32_t n) {
  uint32_t k = n < available() ? n : available();
  if (k == 1) {
    *static_cast<char*>(out) = bytes_[at_];  // EKEY's one byte: no call to memcpy
  } else {
    std::memcpy(out, bytes_.data() + at_, k);
  }
  at_ += k;
  return k;
}

long ReadAhead::fill(int fd) {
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
