// The program's embedded resources, found by number.
#pragma once

#include "WinTypes.h"

class QPixmap;

// Icon `iconId` at the standard icon size; loaded once, never freed.
HICON LoadIconA(UINT iconId);

// Bitmap `bitmapId` at its own pixel size; a null pixmap when missing.
QPixmap LoadBitmapResource(UINT bitmapId);

// SM_CXICON and SM_CYICON.
int GetSystemMetrics(int index);

// Draws `icon` with its top-left corner at (x, y).
BOOL DrawIcon(HDC dc, int x, int y, HICON icon);
