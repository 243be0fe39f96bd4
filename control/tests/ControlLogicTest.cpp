// The panel's logic that needs no window, on every build: what each result
// code of ukxStart makes the panel say, and the model name read from its
// 64-byte buffer.
#include <gtest/gtest.h>

#include <climits>
#include <cstring>
#include <string>

#include "ModelName.h"
#include "StartMessages.h"
#include "StartResults.h"

namespace {

UINT BoxType(Buttons buttons)
{
    return buttons == Buttons::YesNo ? MB_YESNO : MB_OK;
}

// The panel's table against the tests' own: the one test a change of
// wording fails.
TEST(StartResultsTest, EveryCodeHasItsMessageAndBox)
{
    for (const StartMessage& m : kStartMessages) {
        const StartResult& result = FindStartResult(m.code);
        EXPECT_EQ(std::string(m.text ? m.text : "(none)"),
                  std::string(result.message ? result.message : "(none)"))
            << "code " << m.code;
        EXPECT_EQ(BoxType(m.buttons), result.boxType) << "code " << m.code;
    }
}

// Codes beside and between the listed ones.
TEST(StartResultsTest, AnyOtherCodeIsACriticalError)
{
    for (const std::int32_t code : {15, 98, 100, 32768, 32770, -1, -32769, INT_MAX, INT_MIN}) {
        const StartResult& result = FindStartResult(code);
        EXPECT_EQ(std::string(kCriticalError.text),
                  std::string(result.message ? result.message : "(none)"))
            << "code " << code;
        EXPECT_EQ(BoxType(kCriticalError.buttons), result.boxType) << "code " << code;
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
