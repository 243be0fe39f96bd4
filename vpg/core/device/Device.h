// The virtual pattern generator behind the entry points of KxRun.dll.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "formats/Loader.h"
#include "pattern/Pattern.h"
#include "ResultCodes.h"
#include "device/Settings.h"
#include "pattern/Timing.h"
#include "StartParams.h"

namespace vpg {

class VirtualDevice {
public:
    // Takes hold of the device as `settings` describe it.
    void Init(const DeviceSettings& settings);
    // Lets it go; Start gives kNoDevice until the next Init.
    void Release();

    // Bits 0-7 nonzero when present, bits 16-31 the device number.
    std::uint32_t Status() const;
    // 0 after writing the model name, cut to fit on a character boundary;
    // kNoDevice for a device not held.
    std::int32_t InterfaceName(std::int32_t device, char* buffer, std::int32_t size) const;
    // 0 after setting level 0 or 1; -1 for another level; kNoDevice when not held.
    std::int32_t AdjustLevel(std::int32_t level, std::int32_t millivolts);
    // The result code of docs/result-codes.md; kDumpFailed when the dump
    // could not be written (or that result is forced), DumpFailure() then
    // saying where and why.
    std::int32_t Start(const char* path, std::int32_t kind, const StartParams* params);
    std::int32_t Stop();
    const std::string& DumpFailure() const { return dumpFailure_; }
    // After a start: where and why the dump's GTKWave save file could not be
    // written; empty when it was, or when the dump has none.
    const std::string& SaveFileFailure() const { return saveFailure_; }

    bool Running() const { return running_; }
    std::int32_t Level(int level) const { return levels_[level]; }

private:
    bool Present() const { return settings_ && settings_->present; }
    // Writes the pattern `loaded` to the output file; false,
    // with dumpFailure_ set, when that fails.
    bool Dump(const LoadOutcome& loaded, const StartParams* params);

    std::optional<DeviceSettings> settings_;
    std::int32_t levels_[2] = {0, 0};
    bool running_ = false;
    Pattern pattern_;
    std::string dumpFailure_;
    std::string saveFailure_;
};

}  // namespace vpg
