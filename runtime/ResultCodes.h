// The result codes of ukxStart, by what causes them (docs/result-codes.md).
#pragma once

#include <cstdint>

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
// The first code past the file errors: the panel shows "Critical Error.".
inline constexpr std::int32_t kDumpFailed = 15;
inline constexpr std::int32_t kNoDevice = 99;
// Output runs, at the closest timing the device reaches.
inline constexpr std::int32_t kCloseTiming = 32769;
