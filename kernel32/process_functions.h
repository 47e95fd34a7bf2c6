// KERNEL32's functions about the process itself: its number, its
// environment, its folder for temporary files and its modules. The handlers of their rows in the export
// table (kernel32/exports.cpp).
#pragma once

#include <cstdint>

#include "win32/library.h"

namespace tarn::process_functions {

uint32_t getCurrentProcessId(LibraryHost& host, const Args& a);
// GetEnvironmentVariableA(lpName, lpBuffer, nSize): the value's length, or
// the size it needs (kernel32/guest_text.h); 0 and ERROR_ENVVAR_NOT_FOUND
// for a variable that is not set.
uint32_t getEnvironmentVariableA(LibraryHost& host, const Args& a);
// GetTempPathA(nBufferLength, lpBuffer): the folder for temporary files
// (kernel32/environment.h), ending in the separator; its length, or the size
// it needs.
uint32_t getTempPathA(LibraryHost& host, const Args& a);
// GetModuleHandleA(lpModuleName): NULL or the image's own file name is the
// image (its base, 0x400000); a library's name (".dll" optional, any case)
// is the handle LoadLibraryA gives for it, without loading it; anything
// else NULL and ERROR_MOD_NOT_FOUND.
uint32_t getModuleHandleA(LibraryHost& host, const Args& a);

}  // namespace tarn::process_functions
