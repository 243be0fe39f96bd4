// What the panel makes of each result code of ukxStart.
#pragma once

#include <cstdint>

#include "ResultCodes.h"
#include "WinTypes.h"

struct StartResult {
    std::int32_t code;
    const char* message;  // nullptr: output started, nothing to say
    UINT boxType;
};

// The row for `code`; a code the table does not list gives "Critical Error.".
const StartResult& FindStartResult(std::int32_t code);
