/*
 * Takes a string's tail and upper-cases text in place, both working on bytes.
 */
#include "CString.h"

CString CString::Right(int count) const
{
    if (count < 0)
        count = 0;
    // A count beyond the length keeps everything: 9 of "abc" gives min(3, 9) = 3, so the copy
    // starts at 0.
    const auto keep = std::min(m_text.size(), static_cast<std::size_t>(count));
    CString tail;
    tail.m_text = m_text.substr(m_text.size() - keep);
    return tail;
}

void CString::MakeUpper()
{
    for (char& c : m_text) {
        // Only ASCII letters change, which leaves the bytes of multi-byte UTF-8 characters intact.
        if (c >= 'a' && c <= 'z')
            c = static_cast<char>(c - 'a' + 'A');
    }
}
