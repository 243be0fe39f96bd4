// Where the running program's file is, and the names derived from it.
#pragma once

#include <string>

// The full path of the running executable file.
std::string ProgramPath();
// The folder that holds it.
std::string ProgramFolder();
// Its file name without folder and without its last extension.
std::string ProgramBaseName();
