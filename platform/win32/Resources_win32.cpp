/*
 * Loads numbered icons from the executable that started the process.
 */
#include "Resources.h"

HICON LoadIconA(UINT iconId)
{
    return ::LoadIconA(GetModuleHandleA(nullptr), MAKEINTRESOURCEA(iconId));
}
