// What the panel makes of each result code of ukxStart.
#pragma once

#include <cstdint>

#include "WinTypes.h"

struct StartResult {
    std::int32_t code;
    const char* message;  // nullptr: output started, nothing to say
    UINT boxType;
};

// The warning that the device runs at the closest timing it can reach.
inline constexpr std::int32_t kStartCloseFrequency = 32769;

// The row for `code`; a code the table does not list gives "Critical Error.".
const StartResult& FindStartResult(std::int32_t code);
