// The panel's logic that needs no window, on every build: what each result
// code of ukxStart makes the panel say, and the model name read from its
// 64-byte buffer.
#include <gtest/gtest.h>

#include <climits>
#include <cstring>
#include <string>

#include "ModelName.h"
#include "StartResults.h"

namespace {

struct ResultCase {
    std::int32_t code;
    const char* message;  // nullptr: output started
    UINT boxType;
};

const ResultCase kResults[] = {
    {0, nullptr, MB_OK},
    {1, "File Not Found.", MB_OK},
    {2, "File Reading Error.", MB_OK},
    {3, "File Type Error or Not Support.", MB_OK},
    {4, "File Format Error.", MB_OK},
    {5, "File Version is too old.", MB_OK},
    {6, "Memory Not Enough.", MB_OK},
    {7, "Singal Name confuse in KXV file.", MB_OK},
    {8, "Too many channel to be defined.", MB_OK},
    {9, "KXV Time Stamp Error.", MB_OK},
    {10, "Can't use Time Stamp and INTERVAL or FREQUENCY at same time.", MB_OK},
    {11, "No Signal Name in KXV File", MB_OK},
    {12, "Over KX hardware memory depth.", MB_OK},
    {13, "No Time Stamp in Time Stamp mode.", MB_OK},
    {14, "No channel assigned for some signal", MB_OK},
    {99, "No Hardware", MB_OK},
    {32769, "Warning: Use close frequency for system clock. Run(Y/N)", MB_YESNO},
    {15, "Critical Error.", MB_OK},
    {98, "Critical Error.", MB_OK},
    {100, "Critical Error.", MB_OK},
    {32768, "Critical Error.", MB_OK},
    {32770, "Critical Error.", MB_OK},
    {-1, "Critical Error.", MB_OK},
    {-32769, "Critical Error.", MB_OK},
    {INT_MAX, "Critical Error.", MB_OK},
    {INT_MIN, "Critical Error.", MB_OK},
};

TEST(StartResultsTest, EveryCodeHasItsMessageAndBox)
{
    for (const ResultCase& c : kResults) {
        const StartResult& result = FindStartResult(c.code);
        EXPECT_EQ(std::string(c.message ? c.message : "(none)"),
                  std::string(result.message ? result.message : "(none)"))
            << "code " << c.code;
        EXPECT_EQ(c.boxType, result.boxType) << "code " << c.code;
    }
}

// A whole buffer: `start`, then `fill` to its end.
std::string Buffer(std::string start, char fill)
{
    start.resize(kModelNameSize, fill);
    return start;
}

struct NameCase {
    const char* name;
    std::string buffer;
    std::string shown;
};

const NameCase kNames[] = {
    {"empty", Buffer(std::string(1, '\0'), 'x'), ""},
    {"what follows the NUL is not shown", Buffer(std::string("KX-1000\0", 8), 'x'), "KX-1000"},
    {"sixty-three letters fill the buffer", Buffer(std::string(63, 'A') + '\0', 'x'),
     std::string(63, 'A')},
    {"no NUL: all of the buffer, and not a byte beyond", std::string(kModelNameSize, 'B'),
     std::string(kModelNameSize, 'B')},
};

TEST(ModelNameTest, TheTextUpToTheFirstNulWithinTheBuffer)
{
    for (const NameCase& c : kNames) {
        // One byte more than the buffer, which must never be read.
        char storage[kModelNameSize + 1];
        std::memcpy(storage, c.buffer.data(), kModelNameSize);
        storage[kModelNameSize] = 'Z';
        const auto& buffer = *reinterpret_cast<const char(*)[kModelNameSize]>(storage);
        EXPECT_EQ(c.shown, std::string(static_cast<LPCTSTR>(ModelNameFrom(buffer)))) << c.name;
    }
}

}  // namespace
