// KERNEL32's export table: each function's name, argument count and the
// handler that reads its stdcall arguments and calls Kernel32.
#include "kernel32/kernel32.h"

#include <algorithm>
#include <string>

#include "kernel32/console_output.h"
#include "kernel32/directory_functions.h"
#include "kernel32/find_functions.h"
#include "kernel32/guest_text.h"
#include "kernel32/process_functions.h"
#include "kernel32/string_functions.h"
#include "kernel32/system_file.h"
#include "kernel32/time_functions.h"
#include "win32/errors.h"

namespace tarn {

namespace {

// Adapts guest API calls to the Kernel32 object. Each handler takes the guest's argument words,
// reads strings out of guest memory where it needs them, forwards the call and returns one 32-bit
// result. Values that come back through host locals are copied to guest memory after the call. The
// handlers keep no state of their own: the last error they consult lives in Kernel32. The table at
// the end binds handlers to names, and Kernel32::library() gives it out.
Kernel32& k32(LibraryHost& m) { return m.kernel32(); }

// Address 0 means the guest passed null for an optional result, so the value is dropped.
void putCell(LibraryHost& m, addr_t at, uint32_t v) {
  if (at) m.memory().write32(at, v);
}

// Does not return: the exception carries the exit code out through the handler's callers.
uint32_t exitProcess(LibraryHost&, const Args& a) { throw ProcessExit{a[0]}; }

uint32_t loadLibraryA(LibraryHost& m, const Args& a) {
  uint32_t module = k32(m).loadLibrary(m.memory().cString(a[0], 4096));
  const Library* lib = m.libraries().library(module);
  // Runs on each call that yields a library with a hook, since nothing here remembers an earlier
  // load. A module without a Library entry is returned as it is.
  if (lib && lib->onLoad) lib->onLoad(m);
  return module;
}

// The second argument goes on unread, because Win32 lets it be an ordinal instead of a string's
// address.
uint32_t getProcAddress(LibraryHost& m, const Args& a) { return k32(m).getProcAddress(a[0], a[1]); }

uint32_t getModuleFileNameA(LibraryHost& m, const Args& a) {
  return k32(m).getModuleFileName(a[0], a[1], a[2]);
}

uint32_t getCommandLineA(LibraryHost& m, const Args&) { return k32(m).commandLine(); }

// (dwFlags, lpSource, dwMessageId, dwLanguageId, lpBuffer, nSize, Arguments)
uint32_t formatMessageA(LibraryHost& m, const Args& a) {
  // lpSource and Arguments are not passed on, so they cannot affect the message.
  return k32(m).formatMessage(a[0], a[2], a[3], a[4], a[5]);
}

uint32_t getStdHandle(LibraryHost& m, const Args& a) { return k32(m).getStdHandle(a[0]); }

uint32_t createFileA(LibraryHost& m, const Args& a) {
  // Only the name, the access and the creation disposition count; share mode, security attributes,
  // flags and template are ignored.
  return k32(m).createFile(m.memory().cString(a[0], 4096), a[1], a[4]);
}

uint32_t openFile(LibraryHost& m, const Args& a) {
  return k32(m).openFile(m.memory().cString(a[0], 4096), a[1], a[2]);
}

uint32_t readFile(LibraryHost& m, const Args& a) {
  uint32_t got = 0;
  bool ok = k32(m).readFile(a[0], a[1], a[2], got);
  // Stored on failure too, so the guest's count never keeps a stale value.
  putCell(m, a[3], got);
  return ok;
}

uint32_t writeFile(LibraryHost& m, const Args& a) {
  uint32_t put = 0;
  bool ok = k32(m).writeFile(a[0], a[1], a[2], put);
  putCell(m, a[3], put);
  return ok;
}

uint32_t getFileSize(LibraryHost& m, const Args& a) {
  uint32_t high = 0;
  uint32_t low = k32(m).getFileSize(a[0], &high);
  // 0xFFFFFFFF is also a valid low half: a size of 0x1FFFFFFFF gives it with high = 1. Only a
  // nonzero last error marks failure, so Kernel32 must leave it zero on success. On failure the
  // guest's high cell stays untouched.
  if (!(low == 0xFFFFFFFF && k32(m).lastError())) putCell(m, a[1], high);
  return low;
}

uint32_t setFilePointer(LibraryHost& m, const Args& a) {
  if (!a[2]) return k32(m).setFilePointer(a[0], a[1], nullptr, a[3]);
  // The cell works both ways: the distance's upper half goes in, the new position's upper half
  // comes out. Moving back one byte takes 0xFFFFFFFF in both halves.
  uint32_t high = m.memory().read32(a[2]);
  uint32_t low = k32(m).setFilePointer(a[0], a[1], &high, a[3]);
  if (!(low == 0xFFFFFFFF && k32(m).lastError())) m.memory().write32(a[2], high);
  return low;
}

uint32_t setEndOfFile(LibraryHost& m, const Args& a) { return k32(m).setEndOfFile(a[0]); }

uint32_t closeHandle(LibraryHost& m, const Args& a) { return k32(m).closeHandle(a[0]); }

uint32_t flushFileBuffers(LibraryHost& m, const Args& a) { return k32(m).flushFileBuffers(a[0]); }

uint32_t getLastError(LibraryHost& m, const Args&) { return k32(m).lastError(); }

uint32_t getNumberOfConsoleInputEvents(LibraryHost& m, const Args& a) {
  uint32_t n = 0;
  bool ok = k32(m).consoleEvents(a[0], n);
  // Unlike the read and write counts, this one is stored only on success.
  if (ok) putCell(m, a[1], n);
  return ok;
}

template <bool Peek>
uint32_t consoleInput(LibraryHost& m, const Args& a) {
  // Bounds the request to the local array. A guest asking for 100 records gets at most 64 and
  // learns the number from the count cell.
  uint32_t n = std::min<uint32_t>(a[2], 64);
  InputRecord records[64];
  uint32_t got = 0;
  bool ok = Peek ? k32(m).peekConsole(a[0], records, n, got)
                 : k32(m).readConsole(a[0], records, n, got);
  // Relies on got not exceeding n. Records are packed kSize bytes apart, so the third lands at
  // a[1] + 2 * kSize.
  for (uint32_t i = 0; i < got; ++i)
    m.memory().write(a[1] + i * InputRecord::kSize, records[i].bytes.data(), InputRecord::kSize);
  putCell(m, a[3], got);
  return ok;
}

// (lpFileName, nBufferLength, lpBuffer, lpFilePart): the length copied, the
// NUL not counted; the size needed, the NUL counted, when it does not fit.
uint32_t getFullPathNameA(LibraryHost& m, const Args& a) {
  std::string full = system_file::absoluteName(m.memory().cString(a[0], 4096));
  if (full.empty()) {
    k32(m).setLastError(win32::ERROR_PATH_NOT_FOUND);
    return 0;
  }
  uint32_t n = giveText(m.memory(), full, a[2], a[1]);
  // A result above the length means the text did not fit. For C:\A\B.TXT, 10 characters, a short
  // buffer gives 11 and the file-part cell is left alone.
  if (n > full.size()) return n;
  size_t last = full.find_last_of("/\\");
  // In C:\A\B.TXT the last separator is at index 4, so the cell gets a[2] + 5, a guest address
  // inside the buffer. A path ending in a separator has no file part and gives 0.
  putCell(m, a[3], last == std::string::npos || last + 1 == full.size()
                       ? 0
                       : a[2] + static_cast<uint32_t>(last + 1));
  return n;
}

// Under stdcall the callee removes the arguments, so each count must match the Win32 function even
// where the handler reads fewer: CreateFileA has 7, though its handler uses three.
constexpr Export kExports[] = {
    {"ExitProcess", 1, exitProcess},
    {"LoadLibraryA", 1, loadLibraryA},
    {"GetProcAddress", 2, getProcAddress},
    {"GetModuleFileNameA", 3, getModuleFileNameA},
    {"GetCommandLineA", 0, getCommandLineA},
    {"GetStdHandle", 1, getStdHandle},
    {"CreateFileA", 7, createFileA},
    {"OpenFile", 3, openFile},
    {"ReadFile", 5, readFile},
    {"WriteFile", 5, writeFile},
    {"GetFileSize", 2, getFileSize},
    {"SetFilePointer", 4, setFilePointer},
    {"SetEndOfFile", 1, setEndOfFile},
    {"CloseHandle", 1, closeHandle},
    {"FlushFileBuffers", 1, flushFileBuffers},
    {"GetLastError", 0, getLastError},
    {"GetNumberOfConsoleInputEvents", 2, getNumberOfConsoleInputEvents},
    {"PeekConsoleInputA", 4, consoleInput<true>},
    {"ReadConsoleInputA", 4, consoleInput<false>},
    {"FormatMessageA", 7, formatMessageA},
    {"GetFullPathNameA", 4, getFullPathNameA},
    {"GetLocalTime", 1, time_functions::getLocalTime},
    {"GetSystemTime", 1, time_functions::getSystemTime},
    {"GetTickCount", 0, time_functions::getTickCount},
    {"QueryPerformanceCounter", 1, time_functions::queryPerformanceCounter},
    {"QueryPerformanceFrequency", 1, time_functions::queryPerformanceFrequency},
    {"Sleep", 1, time_functions::sleep},
    {"GetCurrentProcessId", 0, process_functions::getCurrentProcessId},
    {"GetEnvironmentVariableA", 3, process_functions::getEnvironmentVariableA},
    {"GetModuleHandleA", 1, process_functions::getModuleHandleA},
    {"GetTempPathA", 2, process_functions::getTempPathA},
    {"GetCurrentDirectoryA", 2, directory_functions::getCurrentDirectoryA},
    {"SetCurrentDirectoryA", 1, directory_functions::setCurrentDirectoryA},
    {"CreateDirectoryA", 2, directory_functions::createDirectoryA},
    {"RemoveDirectoryA", 1, directory_functions::removeDirectoryA},
    {"DeleteFileA", 1, directory_functions::deleteFileA},
    {"MoveFileA", 2, directory_functions::moveFileA},
    {"CopyFileA", 3, directory_functions::copyFileA},
    {"GetFileAttributesA", 1, directory_functions::getFileAttributesA},
    {"FindFirstFileA", 2, find_functions::findFirstFileA},
    {"FindNextFileA", 2, find_functions::findNextFileA},
    {"FindClose", 1, find_functions::findClose},
    {"lstrlenA", 1, string_functions::lstrlenA},
    {"lstrcpyA", 2, string_functions::lstrcpyA},
    {"lstrcatA", 2, string_functions::lstrcatA},
    {"lstrcmpA", 2, string_functions::lstrcmpA},
    {"lstrcmpiA", 2, string_functions::lstrcmpiA},
    {"WriteConsoleA", 5, console_output::writeConsoleA},
};

constexpr Library kLibrary{"KERNEL32", kExports};

}  // namespace

// The table is a constant with static lifetime, so callers may keep the reference.
const Library& Kernel32::library() { return kLibrary; }

}  // namespace tarn
