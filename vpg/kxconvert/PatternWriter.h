// Writes a pattern as a KXV or a KXW file (docs/kxv-format.md,
// docs/kxw-format.md), in the form kxconvert gives every file: binary
// digits, INTERVAL or TIMESTAMP timing, a KXW just as wide as its channels.
#pragma once

#include <cstddef>
#include <functional>
#include <string>

#include "pattern/Pattern.h"

namespace vpg {

// Takes the bytes of the file as they are made.
using ByteSink = std::function<void(const char* data, std::size_t size)>;

void WriteKxv(const Pattern& pattern, const ByteSink& sink);
// An error's words when the pattern has no KXW form (time stamps, more
// than 65535 channels).
std::string WriteKxw(const Pattern& pattern, const ByteSink& sink);

}  // namespace vpg
