// Reads a table of vectors: a header row naming the signals ("CLK,EN,
// COUNT[3:0]": a name with [hi:lo] is a bus of that width), then one row a
// vector, each value 0 or 1, or a number for a bus (decimal, 0x hex, 0b
// binary). The separator is the first of ',', ';' and tab in the header.
// A value may be quoted ("COUNT[3:0]", "a ""b"""); the file is read a block
// at a time.
#pragma once

#include <string>
#include <vector>

#include "formats/Source.h"
#include "pattern/Diagnosis.h"
#include "pattern/Pattern.h"
#include "vcd/SignalChoice.h"

namespace vpg {

// The vectors of `source` into `pattern` (its timing is the caller's), the
// signals on the channels `choices` give, or packed from channel 0.
Diagnosis ReadCsv(Source& source, const std::vector<SignalChoice>& choices, Pattern& pattern);

}  // namespace vpg
