// Win32 error codes, their message texts, and the mapping from POSIX errno
// values to them. The build writes each code as a Forth constant too
// (cmake/win32_fs.cmake).
#pragma once

#include <cstdint>
#include <string>

namespace tarn::win32 {

inline constexpr uint32_t ERROR_SUCCESS = 0;
inline constexpr uint32_t ERROR_INVALID_FUNCTION = 1;
inline constexpr uint32_t ERROR_FILE_NOT_FOUND = 2;
inline constexpr uint32_t ERROR_PATH_NOT_FOUND = 3;
inline constexpr uint32_t ERROR_TOO_MANY_OPEN_FILES = 4;
inline constexpr uint32_t ERROR_ACCESS_DENIED = 5;
inline constexpr uint32_t ERROR_INVALID_HANDLE = 6;
inline constexpr uint32_t ERROR_NOT_ENOUGH_MEMORY = 8;
inline constexpr uint32_t ERROR_NEGATIVE_SEEK = 131;
inline constexpr uint32_t ERROR_SHARING_VIOLATION = 32;
inline constexpr uint32_t ERROR_HANDLE_EOF = 38;
inline constexpr uint32_t ERROR_FILE_EXISTS = 80;
inline constexpr uint32_t ERROR_CANNOT_MAKE = 82;
inline constexpr uint32_t ERROR_INVALID_PARAMETER = 87;
inline constexpr uint32_t ERROR_BROKEN_PIPE = 109;
inline constexpr uint32_t ERROR_DISK_FULL = 112;
inline constexpr uint32_t ERROR_INSUFFICIENT_BUFFER = 122;
inline constexpr uint32_t ERROR_INVALID_NAME = 123;
inline constexpr uint32_t ERROR_MOD_NOT_FOUND = 126;
inline constexpr uint32_t ERROR_PROC_NOT_FOUND = 127;
inline constexpr uint32_t ERROR_FILENAME_EXCED_RANGE = 206;
inline constexpr uint32_t ERROR_MR_MID_NOT_FOUND = 317;
inline constexpr uint32_t ERROR_IO_DEVICE = 1117;
inline constexpr uint32_t ERROR_GEN_FAILURE = 31;
inline constexpr uint32_t ERROR_OPERATION_ABORTED = 995;
inline constexpr uint32_t ERROR_NOACCESS = 998;
inline constexpr uint32_t ERROR_CANT_RESOLVE_FILENAME = 1921;
inline constexpr uint32_t ERROR_RESOURCE_LANG_NOT_FOUND = 15100;
inline constexpr uint32_t ERROR_NOT_SAME_DEVICE = 17;
inline constexpr uint32_t ERROR_NO_MORE_FILES = 18;
inline constexpr uint32_t ERROR_DIR_NOT_EMPTY = 145;
inline constexpr uint32_t ERROR_ALREADY_EXISTS = 183;
inline constexpr uint32_t ERROR_ENVVAR_NOT_FOUND = 203;
inline constexpr uint32_t ERROR_DIRECTORY = 267;

inline constexpr uint32_t INVALID_HANDLE_VALUE = 0xFFFFFFFF;

// The Win32 code for errno; for a missing file, whether a directory of the
// path is missing too decides between "file" and "path not found".
uint32_t fromErrno(int err, const std::string& path = {});

// The system's message text for code, in English, ending in CR LF as the
// system's own texts do; nullptr for a code without one. Every code above
// has its text.
const char* messageText(uint32_t code);

// The text for code without its line end, as a message to the user gives
// it; "Error N" for a code without one.
std::string reason(uint32_t code);

// A code the guest reports itself (a write that failed without one); it has
// no text here, so FormatMessageA fails for it.
inline constexpr uint32_t ERROR_WRITE_FAULT = 29;

}  // namespace tarn::win32
