// A block of bytes that starts zero, from calloc: a large one comes as the
// system's fresh zero pages, which take memory only where they are written
// (or, on some systems, read).
#pragma once

#include <cstdint>
#include <cstdlib>
#include <memory>
#include <new>

namespace tarn {

struct FreeBytes {
  void operator()(uint8_t* p) const { std::free(p); }
};
using ZeroedBytes = std::unique_ptr<uint8_t[], FreeBytes>;

inline ZeroedBytes zeroedBytes(size_t n) {
  ZeroedBytes p(static_cast<uint8_t*>(std::calloc(n ? n : 1, 1)));
  if (!p) throw std::bad_alloc();
  return p;
}

}  // namespace tarn
