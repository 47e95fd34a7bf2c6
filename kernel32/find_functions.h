// KERNEL32's FindFirstFileA, FindNextFileA and FindClose: the handlers of
// their rows in the export table (kernel32/exports.cpp), over the searches
// of kernel32/folder_search.h. Each file found fills the caller's
// WIN32_FIND_DATAA (320 bytes).
#pragma once

#include <cstdint>

#include "win32/library.h"

namespace tarn::find_functions {

// FindFirstFileA(lpFileName, lpFindFileData): the search's handle, or
// INVALID_HANDLE_VALUE (ERROR_FILE_NOT_FOUND when nothing matches).
uint32_t findFirstFileA(LibraryHost& host, const Args& a);
// FindNextFileA(hFindFile, lpFindFileData): FALSE with ERROR_NO_MORE_FILES
// at the end.
uint32_t findNextFileA(LibraryHost& host, const Args& a);
uint32_t findClose(LibraryHost& host, const Args& a);

}  // namespace tarn::find_functions
