// Where the running program's file is, the names derived from it, and
// paths read from the working folder.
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
// `path` as a full path: a relative one read from the working folder, on
// the system's own terms (on Windows, "." and ".." resolved as it does).
// Unchanged when the working folder is not known.
std::string FullPathName(const std::string& path);
