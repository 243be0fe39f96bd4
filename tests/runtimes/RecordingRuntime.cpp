// A runtime library for tests of the real program: it logs every call, one
// line each, to the file named by QIRO_TEST_RUNTIME_LOG, and answers with
// the results that QIRO_TEST_RUNTIME_INIT, _STATUS, _NAME and _START give
// (by default: a device, status 1, name "Test Runtime", start result 0).
// INIT, STATUS and START may be lists ("0,1"): the n-th call answers with
// the n-th value, and every call after the last with the last.
//
// ukxStart logs the StartParams block byte for byte, as the offsets and
// hexadecimal values of its nonzero bytes ("8=88 9=13 12=88 13=13"), so a
// test compares the whole block with the one it expects.
//
// Variants leave entry points out (OMIT_KEY_EVENT, OMIT_START_STOP), for
// testing how the panel binds a library that lacks them. On 32-bit Windows
// the entry points are stdcall, exported by their undecorated names.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "KxRun.h"

namespace {

// The `call`-th answer (from 0) that the list in variable `name` gives.
long long Answer(const char* name, int call, long long fallback)
{
    const char* value = std::getenv(name);
    if (value == nullptr || *value == '\0')
        return fallback;
    long long answer = fallback;
    for (int i = 0; i <= call && *value != '\0'; ++i) {
        char* end = nullptr;
        answer = std::strtoll(value, &end, 0);
        value = *end == ',' ? end + 1 : end;
    }
    return answer;
}

void Log(const std::string& line)
{
    const char* path = std::getenv("QIRO_TEST_RUNTIME_LOG");
    if (path == nullptr || *path == '\0')
        return;
    // Binary, so that the lines end in LF on every system.
    if (std::FILE* log = std::fopen(path, "ab")) {
        std::fputs((line + "\n").c_str(), log);
        std::fclose(log);
    }
}

int initCalls = 0;
int statusCalls = 0;

}  // namespace

extern "C" {

std::int32_t KXAPI ukxInitEx(std::int32_t a, std::int32_t b)
{
    Log("ukxInitEx " + std::to_string(a) + " " + std::to_string(b));
    return static_cast<std::int32_t>(Answer("QIRO_TEST_RUNTIME_INIT", initCalls++, 1));
}

std::uint32_t KXAPI ukxGetStatus()
{
    Log("ukxGetStatus");
    return static_cast<std::uint32_t>(Answer("QIRO_TEST_RUNTIME_STATUS", statusCalls++, 1));
}

std::int32_t KXAPI kxInterfaceName(std::int32_t device, std::int32_t a, std::int32_t b,
                                   char* buffer, std::int32_t size)
{
    Log("kxInterfaceName " + std::to_string(device) + " " + std::to_string(a) + " " +
        std::to_string(b) + " " + std::to_string(size));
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

int startCalls = 0;

std::string NonzeroBytes(const StartParams* params)
{
    static const char kHex[] = "0123456789abcdef";
    const auto* bytes = reinterpret_cast<const unsigned char*>(params);
    std::string text;
    for (std::size_t i = 0; i < sizeof(StartParams); ++i) {
        if (bytes[i] == 0)
            continue;
        if (!text.empty())
            text += ' ';
        text += std::to_string(i);
        text += '=';
        text += kHex[bytes[i] >> 4];
        text += kHex[bytes[i] & 15];
    }
    return text;
}

}  // namespace

std::int32_t KXAPI ukxStart(const char* path, std::int32_t kind, const StartParams* params)
{
    Log("ukxStart " + std::to_string(kind) + " [" + NonzeroBytes(params) + "] " + path);
    return static_cast<std::int32_t>(Answer("QIRO_TEST_RUNTIME_START", startCalls++, 0));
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
