// A POSIX file's status as Windows describes a file: its FILE_ATTRIBUTE_*
// bits and its times as FILETIMEs, for GetFileAttributesA and the records
// of FindFirstFileA over POSIX.
#pragma once

#include <time.h>

#include <cstdint>
#include <string>

#include "kernel32/posix_file_calls.h"

namespace tarn {

// A folder is FILE_ATTRIBUTE_DIRECTORY, anything else a file with
// FILE_ATTRIBUTE_ARCHIVE, as Windows marks a file written since it was made;
// a file that no one may write is FILE_ATTRIBUTE_READONLY, and a name that
// begins with a dot (not "." or "..") is FILE_ATTRIBUTE_HIDDEN, as such
// names are hidden from listings here.
uint32_t fileAttributes(const FileStatus& status, const std::string& name);

// A POSIX time as a FILETIME: 100-nanosecond steps since 1601-01-01 (UTC);
// 0 for a time before that.
uint64_t fileTime(const timespec& t);

}  // namespace tarn
