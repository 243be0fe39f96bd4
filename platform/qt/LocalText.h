// Text between the program's 8-bit strings and Qt's: UTF-8, which Qt 6 on
// Unix takes for the local 8-bit encoding whatever the locale. Layer-internal.
#pragma once

#include <QString>

#include "CString.h"

// A null text reads as empty.
inline QString FromLocal(const char* text)
{
    return QString::fromLocal8Bit(text ? text : "");
}

inline CString ToLocal(const QString& text)
{
    return CString(text.toLocal8Bit().constData());
}
