// What the operator is told after each result code of ukxStart: the tests'
// own table, written apart from the panel's (control/StartResults.cpp) and
// compared with it in one test (control/tests/ControlLogicTest.cpp). Every
// other test takes the texts it expects from here; the Python tests read
// this file too (tests/e2e/start_messages.py), so a row stays on one line
// of the form below.
#pragma once

#include <algorithm>
#include <cstdint>
#include <iterator>

enum class Buttons { Ok, YesNo };

struct StartMessage {
    std::int32_t code;
    const char* text;  // nullptr: output starts, no box
    Buttons buttons;
};

inline constexpr StartMessage kStartMessages[] = {
    {0, nullptr, Buttons::Ok},
    {1, "File Not Found.", Buttons::Ok},
    {2, "File Reading Error.", Buttons::Ok},
    {3, "File Type Error or Not Support.", Buttons::Ok},
    {4, "File Format Error.", Buttons::Ok},
    {5, "File Version is too old.", Buttons::Ok},
    {6, "Memory Not Enough.", Buttons::Ok},
    {7, "Singal Name confuse in KXV file.", Buttons::Ok},
    {8, "Too many channel to be defined.", Buttons::Ok},
    {9, "KXV Time Stamp Error.", Buttons::Ok},
    {10, "Can't use Time Stamp and INTERVAL or FREQUENCY at same time.", Buttons::Ok},
    {11, "No Signal Name in KXV File", Buttons::Ok},
    {12, "Over KX hardware memory depth.", Buttons::Ok},
    {13, "No Time Stamp in Time Stamp mode.", Buttons::Ok},
    {14, "No channel assigned for some signal", Buttons::Ok},
    {99, "No Hardware", Buttons::Ok},
    {32769, "Warning: Use close frequency for system clock. Run(Y/N)", Buttons::YesNo},
};

// Every code the table does not list.
inline constexpr StartMessage kCriticalError = {-1, "Critical Error.", Buttons::Ok};

// What the operator is told after `code`.
constexpr const StartMessage& ExpectedStartMessage(std::int32_t code)
{
    const auto row = std::find_if(std::begin(kStartMessages), std::end(kStartMessages),
                                  [code](const StartMessage& m) { return m.code == code; });
    return row != std::end(kStartMessages) ? *row : kCriticalError;
}

// The text alone, for a code that brings a box.
constexpr const char* StartMessageText(std::int32_t code)
{
    return ExpectedStartMessage(code).text;
}
