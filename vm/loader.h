// The image loader: checks a PE32 file, maps its sections into guest memory
// and binds its import address table by walking the import descriptors.
#pragma once

#include <cstdint>
#include <optional>
#include <stdexcept>
#include <vector>

#include "vm/guest_memory.h"
#include "vm/host_port.h"

namespace tarn {

struct LoadError : std::runtime_error {
  using std::runtime_error::runtime_error;
};

// Where an image lies in its file: the whole file, or the stretch that a
// program carries appended to its own file (host/appended_image.h).
struct ImageSpan {
  uint64_t offset = 0;
  std::optional<uint64_t> length;  // none: up to the end of the file
};

struct LoadedImage {
  uint32_t entry;         // absolute address of the entry point
  uint16_t subsystem;     // 2 windows, 3 console
  uint32_t stackReserve;  // bytes of main-thread stack the header asks for
};

// The imports are bound through the host's modules and functions.
// codeSize, when given, is the size .text runs with (a whole number of
// megabytes, up to layout::kLargestCodeSize) in place of the file's: the
// sections after it move up, their resources rebased, and the headers in
// guest memory say so.
LoadedImage loadImage(GuestMemory& memory, HostPort& host, const std::vector<uint8_t>& file,
                      std::optional<uint32_t> codeSize = std::nullopt);

}  // namespace tarn
