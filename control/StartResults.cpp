/*
 * Turns a result code of ukxStart into a message and a box type by searching one table, with a
 * separate row for codes it does not list. The rows are constants with static lifetime, so the
 * reference handed out stays valid.
 */
#include "StartResults.h"

#include <algorithm>
#include <iterator>

namespace {

// A null message makes OnStart show the output as started without asking. The Yes/No row is the
// one whose answer OnStart acts on.
const StartResult kStartResults[] = {
    {kStarted, nullptr, MB_OK},
    {kFileNotFound, "File Not Found.", MB_OK},
    {kFileUnreadable, "File Reading Error.", MB_OK},
    {kWrongKind, "File Type Error or Not Support.", MB_OK},
    {kFormatError, "File Format Error.", MB_OK},
    {kVersionTooOld, "File Version is too old.", MB_OK},
    {kHostMemory, "Memory Not Enough.", MB_OK},
    {kSignalConflict, "Singal Name confuse in KXV file.", MB_OK},
    {kChannelBeyondDevice, "Too many channel to be defined.", MB_OK},
    {kStampNotIncreasing, "KXV Time Stamp Error.", MB_OK},
    {kStampsWithFixedTiming, "Can't use Time Stamp and INTERVAL or FREQUENCY at same time.", MB_OK},
    {kNoSignal, "No Signal Name in KXV File", MB_OK},
    {kOverDepth, "Over KX hardware memory depth.", MB_OK},
    {kMissingStamp, "No Time Stamp in Time Stamp mode.", MB_OK},
    {kSignalWithoutChannel, "No channel assigned for some signal", MB_OK},
    {kNoDevice, "No Hardware", MB_OK},
    {kCloseTiming, "Warning: Use close frequency for system clock. Run(Y/N)", MB_YESNO},
};

// The -1 here is not the code that was looked up, so a caller must test its own code, as OnStart
// does.
const StartResult kCriticalError = {-1, "Critical Error.", MB_OK};

}  // namespace

const StartResult& FindStartResult(std::int32_t code)
{
    const auto row = std::find_if(std::begin(kStartResults), std::end(kStartResults),
                                  [code](const StartResult& r) { return r.code == code; });
    return row != std::end(kStartResults) ? *row : kCriticalError;
}
