// Starts one waveform file on KxRun.dll as the panel would, of the kind its
// name says (KXV for any other name), with the settings in the environment,
// and prints the result: "result N".
// Usage: vpg_start_once KXRUN.DLL FILE
#include <dlfcn.h>

#include <cstdio>

#include "FileKind.h"
#include "KxRun.h"

int main(int argc, char** argv)
{
    if (argc != 3)
        return 2;
    void* library = dlopen(argv[1], RTLD_NOW | RTLD_LOCAL);
    if (library == nullptr)
        return 2;
    const auto initEx = reinterpret_cast<decltype(&ukxInitEx)>(dlsym(library, "ukxInitEx"));
    const auto start = reinterpret_cast<decltype(&ukxStart)>(dlsym(library, "ukxStart"));
    if (initEx == nullptr || start == nullptr || initEx(0, 0) == 0)
        return 2;
    StartParams params{};
    std::printf("result %d\n", start(argv[2], FileKindOf(argv[2]).value_or(kKindKxv), &params));
    return 0;
}
