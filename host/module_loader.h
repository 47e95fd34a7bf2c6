// Loading a module of the program's own (a shared library) while it runs.
//
// A module once loaded stays for the rest of the process: its code is in
// use to the end. host/module_loader_posix.cpp loads with dlopen(3); a
// Windows version beside it would use LoadLibrary and GetProcAddress.
#pragma once

#include <string>

namespace tarn {

// The file name of the module called base on this system: libBASE.so.
std::string moduleFileName(const std::string& base);

// The module at path with its own imports bound: the copy the process holds
// already under path's file name (a program linked with the module has one),
// else the file itself. nullptr, with why set, when it cannot be loaded.
void* loadModule(const std::string& path, std::string& why);

// The address that module exports under name; nullptr when it has none.
void* findSymbol(void* module, const char* name);

}  // namespace tarn
