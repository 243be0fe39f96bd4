// Reads a KXV text vector file (docs/kxv-format.md).
#pragma once

#include "pattern/Diagnosis.h"
#include "pattern/Pattern.h"
#include "device/Settings.h"
#include "formats/Source.h"

namespace vpg {

inline constexpr int kKxvVersion = 2;
inline constexpr int kOldestKxvVersion = 2;

Diagnosis ReadKxv(Source& source, const DeviceShape& shape, Pattern& pattern);

}  // namespace vpg
