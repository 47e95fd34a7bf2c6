// KERNEL32's time functions: the handlers of their rows in the export table
// (kernel32/exports.cpp), over the clocks of kernel32/clock.h.
#pragma once

#include <cstdint>

#include "win32/library.h"

namespace tarn::time_functions {

// Sleep(dwMilliseconds): what standard output holds goes out first, so that
// a watcher sees it during the wait.
uint32_t sleep(LibraryHost& host, const Args& a);
uint32_t getTickCount(LibraryHost& host, const Args& a);
// QueryPerformanceCounter(lpPerformanceCount) and
// QueryPerformanceFrequency(lpFrequency): a 64-bit count at the address.
uint32_t queryPerformanceCounter(LibraryHost& host, const Args& a);
uint32_t queryPerformanceFrequency(LibraryHost& host, const Args& a);
// GetLocalTime(lpSystemTime) and GetSystemTime(lpSystemTime): the 16 bytes
// of SYSTEMTIME.
uint32_t getLocalTime(LibraryHost& host, const Args& a);
uint32_t getSystemTime(LibraryHost& host, const Args& a);

}  // namespace tarn::time_functions
