// The process command line, Windows style.
#pragma once

#include <string>
#include <vector>

namespace tarn {

// The command line GetCommandLineA returns: the image path and the arguments,
// each quoted by the rules the Windows C runtime splits them back with, so
// that the text after the program name is what the user typed.
std::string windowsCommandLine(const std::string& program, const std::vector<std::string>& args);

// CMD-LINE's reading of a command line: the text after the program's name,
// with the blanks and tabs around it dropped.
std::string commandLineTail(const std::string& commandLine);

}  // namespace tarn
