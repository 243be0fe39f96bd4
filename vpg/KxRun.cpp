// The entry points of KxRun.dll (runtime/EntryPoints.h) over the one
// virtual device.
#include "KxRun.h"

#include <cstdio>
#include <cstdlib>
#include <mutex>

#include "device/Device.h"

namespace {

vpg::VirtualDevice& Device()
{
    static vpg::VirtualDevice device;
    return device;
}

// One call at a time, whichever thread makes it: a Stop waits for a running
// Start instead of freeing the pattern it loads or dumps.
std::mutex g_oneCallAtATime;

}  // namespace

extern "C" {

std::int32_t KXAPI ukxInitEx(std::int32_t, std::int32_t)
{
    const std::lock_guard<std::mutex> turn(g_oneCallAtATime);
    const vpg::SettingsOrError read =
        vpg::ReadSettings([](const char* name) { return std::getenv(name); });
    if (!read.settings) {
        std::fprintf(stderr, "KxRun: %s\n", read.error.c_str());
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
        std::fprintf(stderr, "KxRun: %s\n", Device().DumpFailure().c_str());
    if (!Device().SaveFileFailure().empty())
        std::fprintf(stderr, "KxRun: %s\n", Device().SaveFileFailure().c_str());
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
