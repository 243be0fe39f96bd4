// A runtime library built with the wrong calling convention: the entry
// points of runtime/EntryPoints.h under their names and with their arguments, but cdecl, so
// that each leaves its arguments on the caller's stack. The stdcall test
// must catch it.
#include <cstdint>

extern "C" {

__declspec(dllexport) std::int32_t ukxInitEx(std::int32_t, std::int32_t)
{
    return 1;
}
__declspec(dllexport) std::uint32_t ukxGetStatus()
{
    return 1;
}
__declspec(dllexport) std::int32_t
    kxInterfaceName(std::int32_t, std::int32_t, std::int32_t, char* buffer, std::int32_t size)
{
    if (size > 0)
        buffer[0] = '\0';
    return 0;
}
__declspec(dllexport) std::int32_t ukxAdjVolt(std::int32_t, std::int32_t)
{
    return 0;
}
__declspec(dllexport) std::int32_t ukxStart(const char*, std::int32_t, const void*)
{
    return 0;
}
__declspec(dllexport) std::int32_t ukxStop()
{
    return 0;
}
__declspec(dllexport) std::int32_t ukxShutdown()
{
    return 0;
}
__declspec(dllexport) std::int32_t ukxKeyEvent(std::int32_t)
{
    return 0;
}

}  // extern "C"
