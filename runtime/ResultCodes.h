// The result codes of ukxStart, by what causes them (docs/result-codes.md).
#pragma once

#include <algorithm>
#include <cstdint>
#include <iterator>

inline constexpr std::int32_t kStarted = 0;
inline constexpr std::int32_t kFileNotFound = 1;
inline constexpr std::int32_t kFileUnreadable = 2;
inline constexpr std::int32_t kWrongKind = 3;
inline constexpr std::int32_t kFormatError = 4;
inline constexpr std::int32_t kVersionTooOld = 5;
inline constexpr std::int32_t kHostMemory = 6;
inline constexpr std::int32_t kSignalConflict = 7;
inline constexpr std::int32_t kChannelBeyondDevice = 8;
inline constexpr std::int32_t kStampNotIncreasing = 9;
inline constexpr std::int32_t kStampsWithFixedTiming = 10;
inline constexpr std::int32_t kNoSignal = 11;
inline constexpr std::int32_t kOverDepth = 12;
inline constexpr std::int32_t kMissingStamp = 13;
inline constexpr std::int32_t kSignalWithoutChannel = 14;
// What a waveform file's reader may answer: the file loads, or what is at
// fault in its bytes. A new code that a reader gives belongs here too.
inline constexpr std::int32_t kReaderCodes[] = {
    kStarted,
    kFileUnreadable,
    kWrongKind,
    kFormatError,
    kVersionTooOld,
    kHostMemory,
    kSignalConflict,
    kChannelBeyondDevice,
    kStampNotIncreasing,
    kStampsWithFixedTiming,
    kNoSignal,
    kOverDepth,
    kMissingStamp,
    kSignalWithoutChannel,
};

constexpr bool IsReaderCode(std::int32_t code)
{
    return std::find(std::begin(kReaderCodes), std::end(kReaderCodes), code) !=
           std::end(kReaderCodes);
}

// The first code past the file errors: the panel shows "Critical Error.".
inline constexpr std::int32_t kDumpFailed = 15;
inline constexpr std::int32_t kNoDevice = 99;
// Output runs, at the closest timing the device reaches.
inline constexpr std::int32_t kCloseTiming = 32769;
