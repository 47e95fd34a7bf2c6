// What KERNEL32's folder and file-name functions ask of the system: the
// current folder, making and removing folders, deleting, moving and copying
// files, a file's attributes. Each answers 0, or the Win32 code of the
// failure as Windows gives it for the same case. Over POSIX
// (file_system_posix.cpp) the disk-file calls go through the table of
// kernel32/posix_file_calls.h; on Windows (file_system_windows.cpp) they
// are the system's own functions of the same names.
#pragma once

#include <cstdint>
#include <string>

#include "kernel32/posix_file_calls.h"

namespace tarn::file_system {

uint32_t currentFolder(std::string& out);
// A folder that is a file: ERROR_DIRECTORY.
uint32_t changeFolder(const std::string& path);
// A name that is taken: ERROR_ALREADY_EXISTS; a missing folder on the way:
// ERROR_PATH_NOT_FOUND.
uint32_t makeFolder(const std::string& path);
// A folder that holds anything: ERROR_DIR_NOT_EMPTY; a file: ERROR_DIRECTORY.
uint32_t removeFolder(const std::string& path);
// A folder, or a file with the read-only attribute: ERROR_ACCESS_DENIED.
uint32_t deleteFile(const PosixFileCalls& calls, const std::string& path);
// Moves a file or a folder to a name that is not taken (else
// ERROR_ALREADY_EXISTS). A file goes to another disk too, as a copy and a
// delete; a folder does not (ERROR_NOT_SAME_DEVICE).
uint32_t moveFile(const PosixFileCalls& calls, const std::string& from, const std::string& to);
// Copies a file's bytes, its permissions and its time of the last write.
// A new name that is taken fails with ERROR_FILE_EXISTS when failIfExists
// is set; else that file is replaced whole (kernel32/file_replacement.h),
// only once the copy is complete, unless it has the read-only attribute
// (ERROR_ACCESS_DENIED). A copy that fails leaves nothing of itself.
uint32_t copyFile(const PosixFileCalls& calls, const std::string& from, const std::string& to,
                  bool failIfExists);
// The FILE_ATTRIBUTE_* bits of what path names, links followed.
uint32_t attributes(const std::string& path, uint32_t& out);

}  // namespace tarn::file_system
