// An 8-bit, NUL-terminated string in the locale's encoding.
#pragma once

#include <string>

#include "WinTypes.h"

class CString {
public:
    CString() = default;
    CString(const char* text) : m_text(text ? text : "") {}
    CString(const char* bytes, int length) : m_text(bytes, static_cast<std::size_t>(length)) {}

    int GetLength() const { return static_cast<int>(m_text.size()); }
    bool IsEmpty() const { return m_text.empty(); }

    operator LPCTSTR() const { return m_text.c_str(); }
    bool operator==(const CString& other) const = default;
    bool operator==(LPCTSTR other) const { return m_text == (other ? other : ""); }

private:
    std::string m_text;
};
