// The entry points of KxRun.dll (runtime/EntryPoints.h) over the one
// virtual device.
#include "KxRun.h"

#include <cstdio>
#include <map>
#include <mutex>
#include <string>
#include <vector>

#include "device/Device.h"
#include "device/FailureLog.h"
#include "system/System.h"

namespace {

vpg::VirtualDevice& Device()
{
    static vpg::VirtualDevice device;
    return device;
}

// One call at a time, whichever thread makes it: a Stop waits for a running
// Start instead of freeing the pattern it loads or dumps.
std::mutex g_oneCallAtATime;

// Where the log of failures goes, as the last settings read said.
std::vector<std::string> g_stateFolders;

// The settings from this process's environment. A value that the code page
// of paths cannot hold is refused by its name, so that no look-alike of a
// name is ever written to.
vpg::SettingsOrError ReadEnvironmentSettings()
{
    std::map<std::string, vpg::os::EnvironmentValue> read;
    const vpg::Lookup lookup = [&read](const char* name) -> const char* {
        const vpg::os::EnvironmentValue& value =
            read.try_emplace(name, vpg::os::ReadEnvironment(name)).first->second;
        return value.set && !value.unwritable ? value.text.c_str() : nullptr;
    };
    vpg::SettingsOrError settings = vpg::ReadSettings(lookup);
    g_stateFolders = vpg::StateFolders(lookup);
    for (const auto& [name, value] : read)
        if (value.unwritable)
            return {std::nullopt, name +
                                      ": the value has characters that this system's code "
                                      "page cannot hold; name a folder without them"};
    return settings;
}

// A line for the operator: on standard error, and in the log of failures.
void Report(const std::string& reason)
{
    const std::string line = "KxRun: " + reason;
    std::fprintf(stderr, "%s\n", line.c_str());
    vpg::LogFailure(g_stateFolders, line);
}

}  // namespace

extern "C" {

std::int32_t KXAPI ukxInitEx(std::int32_t, std::int32_t)
{
    const std::lock_guard<std::mutex> turn(g_oneCallAtATime);
    const vpg::SettingsOrError read = ReadEnvironmentSettings();
    if (!read.settings) {
        Report(read.error);
        Device().Release();
        return 0;
    }
    if (read.settings->initFails) {
        Device().Release();
        return 0;
    }
    Device().Init(*read.settings);
    return 1;
}

std::uint32_t KXAPI ukxGetStatus()
{
    const std::lock_guard<std::mutex> turn(g_oneCallAtATime);
    return Device().Status();
}

std::int32_t KXAPI kxInterfaceName(std::int32_t device, std::int32_t, std::int32_t, char* buffer,
                                   std::int32_t size)
{
    const std::lock_guard<std::mutex> turn(g_oneCallAtATime);
    return Device().InterfaceName(device, buffer, size);
}

std::int32_t KXAPI ukxAdjVolt(std::int32_t level, std::int32_t millivolts)
{
    const std::lock_guard<std::mutex> turn(g_oneCallAtATime);
    return Device().AdjustLevel(level, millivolts);
}

std::int32_t KXAPI ukxStart(const char* path, std::int32_t kind, const StartParams* params)
{
    const std::lock_guard<std::mutex> turn(g_oneCallAtATime);
    const std::int32_t result = Device().Start(path, kind, params);
    if (result == kDumpFailed)
        Report(Device().DumpFailure());
    if (!Device().SaveFileFailure().empty())
        Report(Device().SaveFileFailure());
    return result;
}

std::int32_t KXAPI ukxStop()
{
    const std::lock_guard<std::mutex> turn(g_oneCallAtATime);
    return Device().Stop();
}

std::int32_t KXAPI ukxShutdown()
{
    const std::lock_guard<std::mutex> turn(g_oneCallAtATime);
    Device().Release();
    return 0;
}

// The virtual device has no front panel: a key changes nothing.
std::int32_t KXAPI ukxKeyEvent(std::int32_t)
{
    return 0;
}

}  // extern "C"
