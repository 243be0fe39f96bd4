// Writes a GTKWave save file beside a dump, so that GTKWave opens it with
// every signal on screen: each in the pattern's order, a bus as one trace
// of its bits shown in hex, and the whole run fitted to the window.
#pragma once

#include <string>

#include "dump/DumpFile.h"
#include "dump/VcdWriter.h"
#include "pattern/Pattern.h"

namespace vpg {

// Where the save file of the dump at `dumpPath` goes: the same name with
// ".gtkw" for its extension; empty when that is the dump's own name.
std::string SaveFilePath(const std::string& dumpPath);

// Writes the save file of the dump at `dumpPath` into `file`.
void WriteGtkw(DumpFile& file, const Pattern& pattern, const std::string& dumpPath,
               const DumpLength& length);

}  // namespace vpg
