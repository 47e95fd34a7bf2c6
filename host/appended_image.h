// An image that a program carries appended to its own file, so that one
// file is the machine and the image it runs (`tarn --bundle` puts it
// there). The file ends in the image's bytes, then a trailer of 32 bytes:
//
//   +0   8 bytes  where the image begins in the file, little-endian
//   +8   8 bytes  the image's length in bytes, little-endian
//   +16 16 bytes  the mark "TARN-APPENDED-1\n"
//
// A file that does not end in the mark carries no image.
#pragma once

#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>

#include "vm/loader.h"

namespace tarn::appended {

constexpr uint64_t kTrailerBytes = 32;
constexpr char kMark[] = "TARN-APPENDED-1\n";  // the last 16 bytes; the NUL is not written
constexpr uint64_t kMarkBytes = sizeof kMark - 1;
static_assert(kMarkBytes == 16 && kTrailerBytes == 16 + kMarkBytes);

// A trailer whose mark is there but whose offset and length do not make
// the image end where the trailer begins.
struct DamagedTrailer : std::runtime_error {
  using std::runtime_error::runtime_error;
};

// The span of the image appended to the file at path; none when the file
// does not end in the mark or cannot be read. Throws DamagedTrailer.
std::optional<ImageSpan> find(const std::string& path);

// Why a bundle could not be made: the message says which file and why.
struct BundleError : std::runtime_error {
  using std::runtime_error::runtime_error;
};

// The subsystem an image file asks for (2 windows, 3 console); none when the
// file is no image or cannot be read.
std::optional<uint16_t> subsystemOf(const std::string& image);

// Makes out one program: the machine at `machine`, then the image, then the
// trailer. The file is replaced whole once all of it is written (a failure
// leaves what was at out), and can be run (mode 0755 less the umask).
// Throws BundleError: a machine that carries an image already (a second one
// would hide the first), an image that is none, a file that cannot be read
// or written.
void bundle(const std::string& machine, const std::string& image, const std::string& out);

}  // namespace tarn::appended
