// What a process learns of its surroundings from the system: its
// environment variables, the folder for temporary files, its own number.
// Each system's calls sit in environment_posix.cpp and
// environment_windows.cpp.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace tarn::environment {

// The value of the variable so named; nullopt when there is none. (Windows
// finds the name in any case; POSIX names are case-sensitive.)
std::optional<std::string> variable(const std::string& name);

// The folder for temporary files, ending in the path separator, as
// GetTempPathA gives it.
std::string tempFolder();

// The process's number.
uint32_t processId();

}  // namespace tarn::environment
