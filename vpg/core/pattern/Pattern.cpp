/*
 * Tests signal names against plain ASCII ranges, so the locale has no say and bytes above 0x7F
 * fail.
 */
#include "pattern/Pattern.h"

namespace vpg {

namespace {
bool IsNameStart(char c)
{
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_';
}
bool IsNameChar(char c)
{
    return IsNameStart(c) || (c >= '0' && c <= '9');
}
}  // namespace

bool IsSignalName(const std::string& name)
{
    // Emptiness is ruled out before name[0] is read.
    if (name.empty() || name.size() > kMaxNameBytes || !IsNameStart(name[0]))
        return false;
    for (char c : name)
        if (!IsNameChar(c))
            return false;
    return true;
}

}  // namespace vpg
