// Where the running program's file is, and the names derived from it.
#pragma once

#include <string>

// The full path of the running executable file; empty when the system
// cannot say (no /proc, a path longer than the system can name). Nothing
// stands in for it: the working folder is not the program's.
std::string ProgramPath();
// The folder that holds it; empty when the path is.
std::string ProgramFolder();
// Its file name without folder and without its last extension.
std::string ProgramBaseName();
