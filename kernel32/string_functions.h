// KERNEL32's string functions: the handlers of their rows in the export
// table (kernel32/exports.cpp). A NULL text is taken as Windows takes it:
// lstrlenA gives 0, lstrcpyA and lstrcatA give NULL and write nothing,
// lstrcmpA and lstrcmpiA put it before every text (two are the same).
#pragma once

#include <cstdint>

#include "win32/library.h"

namespace tarn::string_functions {

uint32_t lstrlenA(LibraryHost& host, const Args& a);
// lstrcpyA(lpString1, lpString2) and lstrcatA(lpString1, lpString2): the
// text (and its NUL) to lpString1, or after the text there; lpString1 back.
uint32_t lstrcpyA(LibraryHost& host, const Args& a);
uint32_t lstrcatA(LibraryHost& host, const Args& a);
// lstrcmpA and lstrcmpiA: -1, 0 or 1 in the order of kernel32/text_order.h.
uint32_t lstrcmpA(LibraryHost& host, const Args& a);
uint32_t lstrcmpiA(LibraryHost& host, const Args& a);

}  // namespace tarn::string_functions
