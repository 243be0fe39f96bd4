// The times and frequencies of KXV timing lines.
#pragma once

#include <cstdint>
#include <string>

#include "formats/KxvCursor.h"

namespace vpg {

// Times are counted in femtoseconds, frequencies in microhertz.
enum class Quantity { Time, Frequency };

struct QuantityFault {
    std::uint64_t column = 0;
    std::string expected;  // empty: no fault
    std::string found;
};

// number [ "." digits ] [ blanks ] unit at the cursor, as a whole, nonzero
// count of the base unit below 2^64.
QuantityFault ReadQuantity(Cursor& c, Quantity quantity, std::uint64_t& value);

}  // namespace vpg
