#include "StartResults.h"

#include <algorithm>
#include <iterator>

namespace {

const StartResult kStartResults[] = {
    {0, nullptr, MB_OK},
    {1, "File Not Found.", MB_OK},
    {2, "File Reading Error.", MB_OK},
    {3, "File Type Error or Not Support.", MB_OK},
    {4, "File Format Error.", MB_OK},
    {5, "File Version is too old.", MB_OK},
    {6, "Memory Not Enough.", MB_OK},
    {7, "Singal Name confuse in KXV file.", MB_OK},
    {8, "Too many channel to be defined.", MB_OK},
    {9, "KXV Time Stamp Error.", MB_OK},
    {10, "Can't use Time Stamp and INTERVAL or FREQUENCY at same time.", MB_OK},
    {11, "No Signal Name in KXV File", MB_OK},
    {12, "Over KX hardware memory depth.", MB_OK},
    {13, "No Time Stamp in Time Stamp mode.", MB_OK},
    {14, "No channel assigned for some signal", MB_OK},
    {99, "No Hardware", MB_OK},
    {kStartCloseFrequency, "Warning: Use close frequency for system clock. Run(Y/N)", MB_YESNO},
};

const StartResult kCriticalError = {-1, "Critical Error.", MB_OK};

}  // namespace

const StartResult& FindStartResult(std::int32_t code)
{
    const auto row = std::find_if(std::begin(kStartResults), std::end(kStartResults),
                                  [code](const StartResult& r) { return r.code == code; });
    return row != std::end(kStartResults) ? *row : kCriticalError;
}
