// KERNEL32's WriteConsoleA: the handler of its row in the export table
// (kernel32/exports.cpp).
#pragma once

#include <cstdint>

#include "win32/library.h"

namespace tarn::console_output {

// WriteConsoleA(hConsoleOutput, lpBuffer, nNumberOfCharsToWrite,
// lpNumberOfCharsWritten, lpReserved): the bytes to the console, as
// WriteFile writes them (what standard output holds goes out first). A
// handle that is no console (standard output or error on a terminal) fails
// with ERROR_INVALID_HANDLE, as on Windows.
uint32_t writeConsoleA(LibraryHost& host, const Args& a);

}  // namespace tarn::console_output
