// The entry points of the pattern-generator runtime library, KxRun.dll,
// declared as the list in EntryPoints.h names them.
//
// The panel binds these by name at run time and never links against them;
// a runtime library implements them with exactly these declarations.
//
// The panel calls them from its one thread, but a test rig or script may
// call from several: a runtime library takes the calls one at a time, each
// waiting until the one running has returned (a Stop waits for a running
// Start), so that no call sees another's work half done.
#pragma once

#include <cstdint>

#include "EntryPoints.h"
#include "FileKind.h"
#include "ResultCodes.h"
#include "StartParams.h"

// 32-bit Windows runtimes use stdcall; every other target has one convention.
#if defined(_WIN32) && !defined(_WIN64)
#define KXAPI __stdcall
#else
#define KXAPI
#endif

// On Windows a runtime exports the entry points through a .def file, by
// their undecorated names; dllexport would add a second, decorated copy.
#if defined(_WIN32)
#define KXRUN_EXPORT
#else
#define KXRUN_EXPORT __attribute__((visibility("default")))
#endif

extern "C" {

// Takes hold of the device. Nonzero: a device may be present (ask ukxGetStatus).
KXRUN_EXPORT std::int32_t KXAPI ukxInitEx(std::int32_t reserved1, std::int32_t reserved2);

// Bits 0-7 nonzero: hardware present. Bits 16-31: the device number.
KXRUN_EXPORT std::uint32_t KXAPI ukxGetStatus();

// Writes the model name of device `device` into `buffer` (`size` bytes, NUL-terminated).
KXRUN_EXPORT std::int32_t KXAPI kxInterfaceName(std::int32_t device, std::int32_t reserved1,
                                                std::int32_t reserved2, char* buffer,
                                                std::int32_t size);

// Sets output level `level` (0 or 1) to `millivolts`.
KXRUN_EXPORT std::int32_t KXAPI ukxAdjVolt(std::int32_t level, std::int32_t millivolts);

// Starts output from the waveform file at `path`. `kind`: kKindKxw or kKindKxv
// (FileKind.h); the result is one of ResultCodes.h.
// Both pointers are valid only during the call.
KXRUN_EXPORT std::int32_t KXAPI ukxStart(const char* path, std::int32_t kind,
                                         const StartParams* params);

// Stops output; harmless when nothing runs.
KXRUN_EXPORT std::int32_t KXAPI ukxStop();

// Releases the device; only ukxInitEx may follow.
KXRUN_EXPORT std::int32_t KXAPI ukxShutdown();

// Passes a key code to the device's front panel. The panel never calls it.
KXRUN_EXPORT std::int32_t KXAPI ukxKeyEvent(std::int32_t key);

}  // extern "C"
