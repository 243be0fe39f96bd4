// A runtime library for tests of the real program: it logs every call, one
// line each, to the file named by QIRO_TEST_RUNTIME_LOG, and answers with
// the results that QIRO_TEST_RUNTIME_INIT, _STATUS, _NAME and _START give
// (by default: a device, status 1, name "Test Runtime", start result 0).
//
// Variants leave entry points out (OMIT_KEY_EVENT, OMIT_START_STOP), for
// testing how the panel binds a library that lacks them.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "KxRun.h"

namespace {

long long Setting(const char* name, long long fallback)
{
    const char* value = std::getenv(name);
    return value && *value ? std::strtoll(value, nullptr, 0) : fallback;
}

void Log(const std::string& line)
{
    const char* path = std::getenv("QIRO_TEST_RUNTIME_LOG");
    if (path == nullptr || *path == '\0')
        return;
    if (std::FILE* log = std::fopen(path, "a")) {
        std::fputs((line + "\n").c_str(), log);
        std::fclose(log);
    }
}

}  // namespace

extern "C" {

std::int32_t KXAPI ukxInitEx(std::int32_t a, std::int32_t b)
{
    Log("ukxInitEx " + std::to_string(a) + " " + std::to_string(b));
    return static_cast<std::int32_t>(Setting("QIRO_TEST_RUNTIME_INIT", 1));
}

std::uint32_t KXAPI ukxGetStatus()
{
    Log("ukxGetStatus");
    return static_cast<std::uint32_t>(Setting("QIRO_TEST_RUNTIME_STATUS", 1));
}

std::int32_t KXAPI kxInterfaceName(std::int32_t device, std::int32_t a, std::int32_t b, char* buffer,
                                   std::int32_t size)
{
    Log("kxInterfaceName " + std::to_string(device) + " " + std::to_string(a) + " " + std::to_string(b) +
        " " + std::to_string(size));
    const char* name = std::getenv("QIRO_TEST_RUNTIME_NAME");
    std::snprintf(buffer, static_cast<std::size_t>(size), "%s", name ? name : "Test Runtime");
    return 0;
}

std::int32_t KXAPI ukxAdjVolt(std::int32_t level, std::int32_t value)
{
    Log("ukxAdjVolt " + std::to_string(level) + " " + std::to_string(value));
    return 0;
}

#ifndef OMIT_START_STOP
namespace {

// The block as the panel must fill it: zero but 5000 at offsets 8 and 12.
bool IsExpectedStartParams(const StartParams* params)
{
    StartParams expected = {};
    StoreLE32(expected.level0, 5000);
    StoreLE32(expected.level1, 5000);
    return std::memcmp(params, &expected, sizeof expected) == 0;
}

}  // namespace

std::int32_t KXAPI ukxStart(const char* path, std::int32_t kind, const StartParams* params)
{
    Log("ukxStart " + std::to_string(kind) + " " + (IsExpectedStartParams(params) ? "params-ok" : "params-BAD") +
        " " + path);
    return static_cast<std::int32_t>(Setting("QIRO_TEST_RUNTIME_START", 0));
}

std::int32_t KXAPI ukxStop()
{
    Log("ukxStop");
    return 0;
}
#endif

std::int32_t KXAPI ukxShutdown()
{
    Log("ukxShutdown");
    return 0;
}

#ifndef OMIT_KEY_EVENT
std::int32_t KXAPI ukxKeyEvent(std::int32_t key)
{
    Log("ukxKeyEvent " + std::to_string(key));
    return 0;
}
#endif

}  // extern "C"
