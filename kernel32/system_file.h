// What KERNEL32's handles ask of the operating system about the files they
// name, with every failure given as a Win32 error code.
//
// kernel32/kernel32.cpp keeps the Win32 side: the handle table, the last
// error, the buffers of the standard streams, file replacement. The calls
// here are each system's own: kernel32/kernel32_posix.cpp over POSIX
// descriptors (disk-file calls through the table of kernel32/posix_file_calls.h,
// where tests put failing ones); a Windows version sits beside it as
// kernel32_windows.cpp. An open file is the system's number for it.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "kernel32/posix_file_calls.h"

namespace tarn {

class ReadAhead;

// What a KERNEL32 handle names. The console is KERNEL32's own (a console
// input buffer); the system tells the others apart.
enum class HandleKind { file, pipe, terminal, console, other };

namespace system_file {

// The system's own flags that every open adds (the POSIX close-on-exec; the
// Windows table adds binary mode itself).
extern const int kOpenFlags;
// A failure of a read or write as a Win32 code: a descriptor not open for
// that is the access-denied of Win32.
uint32_t transferError(int err);

// CreateFileA's access bits and dispositions, which open takes as they are.
inline constexpr uint32_t kGenericRead = 0x80000000;
inline constexpr uint32_t kGenericWrite = 0x40000000;
enum Disposition : uint32_t {
  kCreateNew = 1,
  kCreateAlways = 2,
  kOpenExisting = 3,
  kOpenAlways = 4,
  kTruncateExisting = 5,
};

// The terminal that "CON" opens as console input when a process has one.
std::string consoleDevice();

// What the open standard stream is: a disk file, a pipe (or socket), a
// terminal or another device; nullopt when it is not open.
std::optional<HandleKind> kindOf(int file);

// Opens name with access (kGenericRead, kGenericWrite, both) and one of the
// dispositions above: the file, or -1 with code set.
int open(const PosixFileCalls& calls, const std::string& name, uint32_t access,
         Disposition disposition, uint32_t& code);
// Whether the open file is a folder.
bool isFolder(const PosixFileCalls& calls, int file);
// Whether the open file may be written through file (it was opened for
// writing); the system itself refuses what may not be.
bool openForWriting(int file);
// name made absolute, links resolved; name itself when that fails.
std::string fullPath(const std::string& name);
// name made absolute as GetFullPathNameA makes it: from the current folder,
// "." and ".." taken away, links left as they are; empty when the current
// folder cannot be told.
std::string absoluteName(const std::string& name);

// Reads up to count bytes (got 0 at the end): 0, or the failure's code.
uint32_t read(const PosixFileCalls& calls, int file, void* buffer, uint32_t count, uint32_t& got);
// Reads the next piece of a stream that is read ahead: 0, or the failure's code.
uint32_t readAhead(ReadAhead& ahead, int file);
// Whether input waits to be read now (a pipe or device; never waits).
bool inputWaiting(int file);
// Writes the count bytes, or as many as go before a failure (put counts
// them): 0, or the failure's code (a write that takes nothing: the disk is full).
uint32_t write(const PosixFileCalls& calls, int file, const void* buffer, uint32_t count,
               uint32_t& put);

// The size of a disk file; 0 when the system cannot tell.
uint64_t size(const PosixFileCalls& calls, int file);
// Moves the position by distance from the start, the position or the end
// (SetFilePointer's methods 0, 1, 2); at is the new position: 0, or the
// failure's code.
uint32_t seek(int file, int64_t distance, uint32_t method, uint64_t& at);
// Ends the file at its position: 0, or the failure's code.
uint32_t endHere(int file);
// 0, or the failure's code (the file is closed in either case).
uint32_t close(const PosixFileCalls& calls, int file);

}  // namespace system_file
}  // namespace tarn
