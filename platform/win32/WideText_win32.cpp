#include "WideText.h"

std::optional<std::string> ToProgramText(const wchar_t* text)
{
    // UTF-8 has a form for everything and takes neither the no-best-fit
    // flag nor the question whether a stand-in was used.
    const bool utf8 = GetACP() == CP_UTF8;
    const DWORD flags = utf8 ? 0 : WC_NO_BEST_FIT_CHARS;
    BOOL stoodIn = FALSE;
    const int size = WideCharToMultiByte(CP_ACP, flags, text, -1, nullptr, 0, nullptr,
                                         utf8 ? nullptr : &stoodIn);
    if (size <= 0 || stoodIn)
        return std::nullopt;
    std::string narrow(static_cast<std::size_t>(size), '\0');
    WideCharToMultiByte(CP_ACP, flags, text, -1, narrow.data(), size, nullptr, nullptr);
    narrow.resize(static_cast<std::size_t>(size) - 1);
    return narrow;
}
