// Reads a KXV text vector file (docs/kxv-format.md).
#pragma once

#include "Diagnosis.h"
#include "Pattern.h"
#include "Settings.h"
#include "Source.h"

namespace vpg {

inline constexpr int kKxvVersion = 2;
inline constexpr int kOldestKxvVersion = 2;

Diagnosis ReadKxv(Source& source, const DeviceShape& shape, Pattern& pattern);

}  // namespace vpg
