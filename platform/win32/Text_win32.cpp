/*
 * Converts between ANSI code page strings and UTF-16, calling the system once to measure and again
 * to fill, and reports names that cannot be converted.
 */
#include "Text_win32.h"

#include "CWinApp.h"

std::wstring WideText(const char* text)
{
    const int length = MultiByteToWideChar(CP_ACP, 0, text, -1, nullptr, 0);
    // The measured length includes the terminating NUL, so "abc" gives 4 and is cut to 3 below; a
    // failure gives 0 and ends as an empty string.
    std::wstring wide(length > 0 ? static_cast<std::size_t>(length) : 1, L'\0');
    MultiByteToWideChar(CP_ACP, 0, text, -1, wide.data(), length);
    wide.resize(wide.size() - 1);
    return wide;
}

bool NarrowText(const std::wstring& wide, std::string& text)
{
    text.clear();
    // The conversion call fails on a zero length, so empty text must succeed here.
    if (wide.empty())
        return true;
    const UINT codePage = GetACP();
    // UTF-8 holds every character, and takes neither flag nor used-default.
    const bool utf8 = codePage == CP_UTF8;
    const DWORD flags = utf8 ? 0 : WC_NO_BEST_FIT_CHARS;
    BOOL usedDefault = FALSE;
    BOOL* const standIn = utf8 ? nullptr : &usedDefault;
    const int size = static_cast<int>(wide.size());
    const int length =
        WideCharToMultiByte(codePage, flags, wide.data(), size, nullptr, 0, nullptr, standIn);
    // The measuring call already sets usedDefault, so an unmappable character is refused while
    // text is still empty.
    if (length <= 0 || usedDefault)
        return false;
    text.assign(static_cast<std::size_t>(length), '\0');
    WideCharToMultiByte(codePage, flags, wide.data(), size, text.data(), length, nullptr, nullptr);
    return true;
}

void RefuseName(HWND owner, const std::wstring& wide)
{
    const std::wstring text = L"\"" + wide + L"\" has characters that this Windows' code page (" +
                              std::to_wstring(GetACP()) +
                              L") cannot hold, so it cannot be used. Rename it, or use "
                              L"Windows 10 version 1903 or later.";
    MessageBoxW(owner, text.c_str(), WideText(AfxGetAppName()).c_str(), MB_OK | MB_ICONERROR);
}
