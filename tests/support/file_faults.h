// File system calls that fail on purpose, for a machine under test:
//
//   ProcessOptions options;
//   options.streams.files = FileFault{FileCall::write, ENOSPC, 1000}.calls();
//
// The failing call sets errno to the fault's error; every other call is the
// real one.
#pragma once

#include <cerrno>
#include <cstdint>

#include "kernel32/posix_file_calls.h"

namespace tarn::test {

enum class FileCall {
  create,  // open with O_CREAT or O_TMPFILE: a new file or a temporary one cannot be made
  write,   // the bytes after the first `after` of all writes do not go out
  fsync,
  close,   // the descriptor is closed all the same, as the system does
  rename,
  link,    // the unnamed temporary file cannot be given its name
};

struct FileFault {
  FileCall call;
  int error = EIO;
  uint64_t after = 0;  // write: how many bytes still go out before it fails

  PosixFileCalls calls() const;
};

const char* name(FileCall call);

}  // namespace tarn::test
