// The virtual device's settings, read from KXVPG_* environment variables
// (docs/virtual-device.md).
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace vpg {

// What the readers need of the device.
struct DeviceShape {
    std::uint32_t channels = 32;
    std::uint64_t depth = 1'048'576;
    std::uint64_t clockHz = 100'000'000;
};

struct DeviceSettings {
    bool present = true;
    bool initFails = false;
    std::uint16_t device = 0;
    std::string model = "KX Virtual Pattern Generator";
    DeviceShape shape;
    std::optional<std::int32_t> forcedResult;
    // Where each Start's dump goes; empty: no dump.
    std::string outputPath;
    // For the default dump, not KXVPG_OUTPUT's: its folders, outermost
    // first, made when they are missing; the last, the dump's own, is used
    // only while it is the user's alone.
    std::vector<std::string> outputFolders;
};

// The value of an environment variable, or nullptr when it is not set.
using Lookup = std::function<const char*(const char*)>;

struct SettingsOrError {
    std::optional<DeviceSettings> settings;
    std::string error;  // one line naming the setting, when settings is empty
};

SettingsOrError ReadSettings(const Lookup& lookup);

// QIRO's folder in the user's state folder, $XDG_STATE_HOME/qiro
// (~/.local/state/qiro when that is unset; %LOCALAPPDATA%\qiro on Windows),
// where the default dump and the log of failures go, last, after the
// folders above it that may be made (os::UserStateFolders); empty when the
// environment does not say where the user's files are.
std::vector<std::string> StateFolders(const Lookup& lookup);

}  // namespace vpg
