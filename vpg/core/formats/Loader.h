// The device model shared by ukxStart and kxcheck: the file through the
// reader of the kind named, then its timing onto the master clock.
#pragma once

#include <cstdint>

#include "pattern/Diagnosis.h"
#include "pattern/Pattern.h"
#include "device/Settings.h"
#include "system/System.h"
#include "pattern/Timing.h"

namespace vpg {

struct LoadOutcome {
    Diagnosis diagnosis;  // kStarted, or why the file does not load
    ClockChoice clock;    // when loaded
    os::FileId file;      // the file read, when opened
    std::int32_t Code() const
    {
        if (!diagnosis.Ok())
            return diagnosis.code;
        return clock.exact ? kStarted : kCloseTiming;
    }
};

LoadOutcome LoadPattern(const char* path, std::int32_t kind, const DeviceShape& shape,
                        Pattern& pattern);

}  // namespace vpg
