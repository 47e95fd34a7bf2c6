// KERNEL32's functions on folders and file names: the handlers of their
// rows in the export table (kernel32/exports.cpp), over
// kernel32/file_system.h. Names are the guest's UTF-8 texts. Each fails
// with 0 (GetFileAttributesA with INVALID_FILE_ATTRIBUTES) and its Win32
// code as the last error.
#pragma once

#include <cstdint>

#include "win32/library.h"

namespace tarn::directory_functions {

// GetCurrentDirectoryA(nBufferLength, lpBuffer): the text's length, or the
// size it needs (kernel32/guest_text.h).
uint32_t getCurrentDirectoryA(LibraryHost& host, const Args& a);
// SetCurrentDirectoryA(lpPathName): relative names start there from now on.
uint32_t setCurrentDirectoryA(LibraryHost& host, const Args& a);
// CreateDirectoryA(lpPathName, lpSecurityAttributes): the attributes are
// left to the system (the folder is the user's, as the umask allows).
uint32_t createDirectoryA(LibraryHost& host, const Args& a);
uint32_t removeDirectoryA(LibraryHost& host, const Args& a);
uint32_t deleteFileA(LibraryHost& host, const Args& a);
// MoveFileA(lpExistingFileName, lpNewFileName)
uint32_t moveFileA(LibraryHost& host, const Args& a);
// CopyFileA(lpExistingFileName, lpNewFileName, bFailIfExists)
uint32_t copyFileA(LibraryHost& host, const Args& a);
uint32_t getFileAttributesA(LibraryHost& host, const Args& a);

}  // namespace tarn::directory_functions
