// An 8-bit, NUL-terminated string: UTF-8 on Linux (Qt 6 reads the program's
// 8-bit text as UTF-8 whatever the locale), the ANSI code page on Windows.
#pragma once

#include <string>

#include "WinTypes.h"

class CString {
public:
    CString() = default;
    CString(const char* text) : m_strText(text ? text : "") {}
    CString(const char* bytes, int length) : m_strText(bytes, static_cast<std::size_t>(length)) {}

    int GetLength() const { return static_cast<int>(m_strText.size()); }

    operator LPCTSTR() const { return m_strText.c_str(); }
    bool operator==(const CString& other) const = default;
    bool operator==(LPCTSTR other) const { return m_strText == (other ? other : ""); }

private:
    std::string m_strText;
};
