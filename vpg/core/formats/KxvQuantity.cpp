/*
 * Reads a decimal number and its unit exactly, without floating point: the digits gather in a
 * 128-bit integer with the decimals counted apart, then the unit's power of ten scales it to the
 * base unit. Each fault returns at once with its column, and the value is set on success alone.
 */
#include "formats/KxvQuantity.h"

#include <algorithm>
#include <span>
#include <string_view>

#include "pattern/Text.h"
#include "pattern/Units.h"

namespace vpg {

namespace {

struct Unit {
    std::string_view name;
    int exponent;  // of ten, relative to the base unit
};
constexpr Unit kTimeUnits[] = {{"s", 15}, {"ms", 12}, {"us", 9}, {"ns", 6}, {"ps", 3}, {"fs", 0}};
constexpr Unit kFrequencyUnits[] = {{"Hz", 6}, {"kHz", 9}, {"MHz", 12}, {"GHz", 15}};

}  // namespace

QuantityFault ReadQuantity(Cursor& c, Quantity quantity, std::uint64_t& value)
{
    const std::span<const Unit> units = quantity == Quantity::Time
                                            ? std::span<const Unit>(kTimeUnits)
                                            : std::span<const Unit>(kFrequencyUnits);
    const char* base = quantity == Quantity::Time ? "femtoseconds" : "microhertz";
    std::string unitList;
    for (const Unit& unit : units)
        unitList += (unitList.empty() ? "" : ", ") + std::string(unit.name);
    const std::uint64_t column = c.Column();
    // Taken before the loop moves the cursor, so that later faults can still show the whole word.
    const std::string number = Shown(c.Peek());
    // A number begins with a digit: ".5" is no number.
    if (c.pos >= c.text.size() || !IsDigit(c.text[c.pos]))
        return {column, "a number and a unit (" + unitList + ")", number};
    u128 mantissa = 0;
    int digits = 0;
    int decimals = 0;
    bool point = false;
    for (; c.pos < c.text.size(); ++c.pos) {
        const char ch = c.text[c.pos];
        if (ch == '.' && !point) {
            point = true;
        } else if (IsDigit(ch)) {
            // Thirty digits stay below 10^30, well within 128 bits. Leading zeros count too.
            if (++digits > 30)
                return {column, "a number of at most 30 digits", number};
            mantissa = mantissa * 10 + static_cast<unsigned>(ch - '0');
            decimals += point ? 1 : 0;
        } else {
            break;
        }
    }
    if (digits == 0)
        return {column, "a number and a unit (" + unitList + ")", number};
    c.SkipBlanks();
    const std::uint64_t unitColumn = c.Column();
    const std::string_view name = c.Word();
    const auto unit =
        std::find_if(units.begin(), units.end(), [name](const Unit& u) { return u.name == name; });
    if (unit == units.end())
        return {unitColumn, "a unit: " + unitList, Shown(name)};
    // More decimals than the unit has places: each surplus one must be a zero. "2.0 fs" goes from
    // 20 to 2, while "0.5 fs" stops at 5.
    for (int e = unit->exponent; e < decimals; ++e) {
        if (mantissa % 10 != 0)
            return {column, std::string("a whole number of ") + base, number};
        mantissa /= 10;
    }
    // "1.5 ns" is 15 with one decimal, so five more tens give 1500000 fs. Stopping once past 64
    // bits keeps the product from wrapping.
    for (int e = decimals; e < unit->exponent && mantissa <= UINT64_MAX; ++e)
        mantissa *= 10;
    if (mantissa > UINT64_MAX)
        return {column, std::string("a value below 2^64 ") + base, number};
    if (mantissa == 0)
        return {column, "a value above zero", number};
    value = static_cast<std::uint64_t>(mantissa);
    return {};
}

}  // namespace vpg
