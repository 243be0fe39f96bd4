#include "SystemLibrary.h"

FARPROC SystemFunctionAddress(const char* library, const char* name)
{
    // Never freed: the functions are kept for the rest of the run.
    const HMODULE module = LoadLibraryExA(library, nullptr, LOAD_LIBRARY_SEARCH_SYSTEM32);
    return module != nullptr ? GetProcAddress(module, name) : nullptr;
}
