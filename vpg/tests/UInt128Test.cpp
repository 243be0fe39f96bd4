// The 128-bit arithmetic that 32-bit builds do without the compiler's own
// type: each operation against values worked out by hand, carries and
// borrows across the halves, and the slow division path.
#include <gtest/gtest.h>

#include <string>

#include "pattern/UInt128.h"

namespace vpg {
namespace {

// Checks UInt128 against fixed numbers, each written as its high and low 64-bit halves. One row
// holds two operands and the results expected of them; the parameterized test puts each row
// through the five arithmetic operations and then through identities that tie the results
// together. Ordering, floating-point conversion and digit printing have tests of their own.
struct Case {
    UInt128 a, b;
    UInt128 sum, product, quotient, remainder;  // product and sum wrap at 2^128
};

// No row has a zero b, since each row is also divided. In the row 0x1000000000:7 by 0x40:3 the
// high halves alone suggest a quotient of 0x40000000, but that times 3 already exceeds the low 7,
// so the answer is one less, 0x3fffffff.
const Case kCases[] = {
    {{0x0, 0x0}, {0x0, 0x1}, {0x0, 0x1}, {0x0, 0x0}, {0x0, 0x0}, {0x0, 0x0}},
    {{0x0, 0x3039}, {0x0, 0xa}, {0x0, 0x3043}, {0x0, 0x1e23a}, {0x0, 0x4d2}, {0x0, 0x5}},
    {{0x0, 0xffffffffffffffff},
     {0x0, 0xffffffffffffffff},
     {0x1, 0xfffffffffffffffe},
     {0xfffffffffffffffe, 0x1},
     {0x0, 0x1},
     {0x0, 0x0}},
    {{0x1, 0x0}, {0x0, 0xa}, {0x1, 0xa}, {0xa, 0x0}, {0x0, 0x1999999999999999}, {0x0, 0x6}},
    {{0x8000000000000000, 0x3039},
     {0x0, 0x3e8},
     {0x8000000000000000, 0x3421},
     {0x0, 0xbc5ea8},
     {0x20c49ba5e353f7, 0xced916872b020c56},
     {0x0, 0x49}},
    {{0xffffffffffffffff, 0xffffffffffffffff},
     {0x0, 0x3},
     {0x0, 0x2},
     {0xffffffffffffffff, 0xfffffffffffffffd},
     {0x5555555555555555, 0x5555555555555555},
     {0x0, 0x0}},
    {{0xffffffffffffffff, 0xffffffffffffffff},
     {0x1, 0x1},
     {0x1, 0x0},
     {0xfffffffffffffffe, 0xffffffffffffffff},
     {0x0, 0xffffffffffffffff},
     {0x0, 0x0}},
    {{0x1000000000, 0x7},
     {0x40, 0x3},
     {0x1000000040, 0xa},
     {0x30000001c0, 0x15},
     {0x0, 0x3fffffff},
     {0x3f, 0xffffffff4000000a}},
    {{0xffffffffffffffff, 0xffffffffffffffff},
     {0xffffffffffffffff, 0xffffffffffffffff},
     {0xffffffffffffffff, 0xfffffffffffffffe},
     {0x0, 0x1},
     {0x0, 0x1},
     {0x0, 0x0}},
    {{0xc9f2c9cd0, 0x4674edea40000000},
     {0x0, 0x38d7ea4c68000},
     {0xc9f2c9cd0, 0x46787b68e4c68000},
     {0xe086b93ce2f768a0, 0xb22a00000000000},
     {0x0, 0x38d7ea4c68000},
     {0x0, 0x0}},
    {{0x8000000000000000, 0x5},
     {0x8000000000000000, 0x1},
     {0x0, 0x6},
     {0x0, 0x5},
     {0x0, 0x1},
     {0x0, 0x4}},
};

class UInt128Test : public testing::TestWithParam<Case> {};

TEST_P(UInt128Test, EachOperationGivesTheWorkedOutValue)
{
    const Case& c = GetParam();
    EXPECT_EQ(c.a + c.b, c.sum);
    // Holds for wrapped sums too: 2^128-1 plus 3 gives 2, and 2 minus 3 must borrow its way back
    // to 2^128-1.
    EXPECT_EQ(c.sum - c.b, c.a);
    EXPECT_EQ(c.a * c.b, c.product);
    EXPECT_EQ(c.b * c.a, c.product);
    EXPECT_EQ(c.a / c.b, c.quotient);
    EXPECT_EQ(c.a % c.b, c.remainder);
    EXPECT_EQ(c.quotient * c.b + c.remainder, c.a);
    EXPECT_LT(c.remainder, c.b);
}

INSTANTIATE_TEST_SUITE_P(Values, UInt128Test, testing::ValuesIn(kCases));

TEST(UInt128Test, OrdersByTheHighHalfFirst)
{
    EXPECT_LT(UInt128(0, ~std::uint64_t{0}), UInt128(1, 0));
    EXPECT_GT(UInt128(1, 0), UInt128(0, 5));
    EXPECT_EQ(UInt128(7), UInt128(0, 7));
}

TEST(UInt128Test, ConvertsToAndFromFloatingPoint)
{
    const long double twoTo70 = 1180591620717411303424.0L;
    EXPECT_EQ(UInt128(twoTo70), UInt128(0x40, 0));
    EXPECT_EQ(UInt128(2.75L), UInt128(2));
    // Where long double has a 64-bit significand, its values just above 2^70 lie 128 apart, so
    // both sides round to 2^70 and the 3 is lost alike.
    EXPECT_EQ(static_cast<long double>(UInt128(0x40, 3)), twoTo70 + 3);
}

TEST(UInt128Test, PrintsThroughDivisionByTen)
{
    UInt128 n = UInt128(0x5, 0x6bc75e2d63100000);  // 10^20, past 2^64
    std::string digits;
    // The digits come out lowest first, hence the insert at the front.
    do {
        digits.insert(digits.begin(), static_cast<char>('0' + static_cast<int>(n % 10)));
        n /= 10;
    } while (n != 0);
    EXPECT_EQ(digits, "100000000000000000000");
}

}  // namespace
}  // namespace vpg
