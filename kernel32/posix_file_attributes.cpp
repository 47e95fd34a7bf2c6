/*
 * Derives Windows attribute bits from a POSIX mode and a name, and 100-nanosecond ticks from a
 * timespec, by arithmetic alone.
 */
#include "kernel32/posix_file_attributes.h"

#include <sys/stat.h>

#include "win32/constants.h"

namespace tarn {

using namespace win32;

uint32_t fileAttributes(const FileStatus& status, const std::string& name) {
  uint32_t bits = FILE_ATTRIBUTE_ARCHIVE;
  // A folder drops ARCHIVE and skips the write test, so it never becomes READONLY.
  if (S_ISDIR(status.st_mode)) {
    bits = FILE_ATTRIBUTE_DIRECTORY;
  } else if (!(status.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH))) {
    bits |= FILE_ATTRIBUTE_READONLY;
  }
  if (name.size() > 1 && name[0] == '.' && name != "..") bits |= FILE_ATTRIBUTE_HIDDEN;
  return bits;
}

uint64_t fileTime(const timespec& t) {
  constexpr int64_t kFrom1601 = 11644473600;  // seconds from 1601 to 1970
  if (t.tv_sec < -kFrom1601) return 0;
  // 1970 plus 250 ns gives 116444736000000002: the remainder below 100 ns is dropped.
  return static_cast<uint64_t>(t.tv_sec + kFrom1601) * 10000000 +
         static_cast<uint64_t>(t.tv_nsec) / 100;
}

}  // namespace tarn
