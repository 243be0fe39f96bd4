// Unsigned 128-bit arithmetic for timing and sizes that pass 2^64: the
// compiler's own type where it has one (64-bit targets), else UInt128
// (32-bit targets such as the Windows build).
#pragma once

#include <compare>
#include <concepts>
#include <cstdint>

namespace vpg {

class UInt128 {
public:
    constexpr UInt128() = default;
    template <std::integral T>
    constexpr UInt128(T value) : low_(static_cast<std::uint64_t>(value))
    {
    }
    constexpr UInt128(std::uint64_t high, std::uint64_t low) : high_(high), low_(low) {}
    // Truncates toward zero, as the conversion of the compiler's own type.
    template <std::floating_point T>
    explicit UInt128(T value)
        : high_(static_cast<std::uint64_t>(value / kTwo64)),
          low_(static_cast<std::uint64_t>(value - static_cast<T>(high_) * kTwo64))
    {
    }

    constexpr std::uint64_t High() const { return high_; }
    constexpr std::uint64_t Low() const { return low_; }

    template <std::integral T>
    explicit constexpr operator T() const
    {
        return static_cast<T>(low_);
    }
    template <std::floating_point T>
    explicit constexpr operator T() const
    {
        return static_cast<T>(high_) * kTwo64 + static_cast<T>(low_);
    }

    friend constexpr bool operator==(UInt128, UInt128) = default;
    friend constexpr std::strong_ordering operator<=>(UInt128 a, UInt128 b)
    {
        return a.high_ != b.high_ ? a.high_ <=> b.high_ : a.low_ <=> b.low_;
    }

    friend constexpr UInt128 operator+(UInt128 a, UInt128 b)
    {
        const std::uint64_t low = a.low_ + b.low_;
        return {a.high_ + b.high_ + (low < a.low_ ? 1 : 0), low};
    }
    friend constexpr UInt128 operator-(UInt128 a, UInt128 b)
    {
        return {a.high_ - b.high_ - (a.low_ < b.low_ ? 1 : 0), a.low_ - b.low_};
    }
    // The low 128 bits of the product, as the compiler's own type wraps.
    friend constexpr UInt128 operator*(UInt128 a, UInt128 b)
    {
        UInt128 product = Full(a.low_, b.low_);
        product.high_ += a.high_ * b.low_ + a.low_ * b.high_;
        return product;
    }
    friend constexpr UInt128 operator/(UInt128 a, UInt128 b)
    {
        UInt128 remainder;
        return Divide(a, b, remainder);
    }
    friend constexpr UInt128 operator%(UInt128 a, UInt128 b)
    {
        UInt128 remainder;
        Divide(a, b, remainder);
        return remainder;
    }

    constexpr UInt128& operator+=(UInt128 b) { return *this = *this + b; }
    constexpr UInt128& operator-=(UInt128 b) { return *this = *this - b; }
    constexpr UInt128& operator*=(UInt128 b) { return *this = *this * b; }
    constexpr UInt128& operator/=(UInt128 b) { return *this = *this / b; }
    constexpr UInt128& operator%=(UInt128 b) { return *this = *this % b; }

private:
    static constexpr double kTwo64 = 18446744073709551616.0;

    // The whole 128-bit product of two 64-bit numbers, from 32-bit halves.
    static constexpr UInt128 Full(std::uint64_t a, std::uint64_t b)
    {
        const std::uint64_t aLow = a & 0xFFFFFFFFu, aHigh = a >> 32;
        const std::uint64_t bLow = b & 0xFFFFFFFFu, bHigh = b >> 32;
        const std::uint64_t lowLow = aLow * bLow;
        const std::uint64_t highLow = aHigh * bLow;
        const std::uint64_t lowHigh = aLow * bHigh;
        const std::uint64_t middle =
            (lowLow >> 32) + (highLow & 0xFFFFFFFFu) + (lowHigh & 0xFFFFFFFFu);
        return {aHigh * bHigh + (highLow >> 32) + (lowHigh >> 32) + (middle >> 32),
                (middle << 32) | (lowLow & 0xFFFFFFFFu)};
    }

    // The quotient; division by zero is undefined, as for the compiler's own type.
    static constexpr UInt128 Divide(UInt128 a, UInt128 b, UInt128& remainder)
    {
        if (a.high_ == 0 && b.high_ == 0) {
            remainder = a.low_ % b.low_;
            return a.low_ / b.low_;
        }
        if (b.high_ == 0 && b.low_ <= 0xFFFFFFFFu) {
            // Short division by 32-bit digits: printing divides by ten.
            std::uint64_t rest = 0;
            std::uint64_t digits[4] = {a.high_ >> 32, a.high_ & 0xFFFFFFFFu, a.low_ >> 32,
                                       a.low_ & 0xFFFFFFFFu};
            for (std::uint64_t& digit : digits) {
                const std::uint64_t part = (rest << 32) | digit;
                digit = part / b.low_;
                rest = part % b.low_;
            }
            remainder = rest;
            return {(digits[0] << 32) | digits[1], (digits[2] << 32) | digits[3]};
        }
        UInt128 quotient;
        remainder = 0;
        for (int bit = 127; bit >= 0; --bit) {
            // A bit shifted out on top makes the remainder exceed b; the wrap restores it.
            const bool carry = (remainder.high_ >> 63) != 0;
            remainder = {(remainder.high_ << 1) | (remainder.low_ >> 63),
                         (remainder.low_ << 1) | (Bit(a, bit) ? 1 : 0)};
            if (carry || remainder >= b) {
                remainder -= b;
                if (bit >= 64)
                    quotient.high_ |= std::uint64_t{1} << (bit - 64);
                else
                    quotient.low_ |= std::uint64_t{1} << bit;
            }
        }
        return quotient;
    }
    static constexpr bool Bit(UInt128 a, int bit)
    {
        return ((bit >= 64 ? a.high_ >> (bit - 64) : a.low_ >> bit) & 1) != 0;
    }

    std::uint64_t high_ = 0;
    std::uint64_t low_ = 0;
};

#if defined(__SIZEOF_INT128__)
using u128 = unsigned __int128;
#else
using u128 = UInt128;
#endif

}  // namespace vpg
