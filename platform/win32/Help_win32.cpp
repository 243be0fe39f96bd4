#include <cstdio>
#include <string>

#include "CWinApp.h"
#include "ProgramFile.h"
#include "SystemLibrary.h"

// The help page beside the program, named after its file: QIRO.exe has
// QIRO.html.
std::string HelpPagePath()
{
    const std::string folder = ProgramFolder();
    return folder.empty() ? std::string() : folder + '\\' + ProgramBaseName() + ".html";
}

namespace {

// A file: URL of `path`, every byte outside the unreserved few escaped, so
// that no character of a folder's name is read as part of the URL's syntax.
std::string FileUrl(const std::string& path)
{
    std::string url = "file:///";
    for (const unsigned char c : path) {
        if (c == '\\')
            url += '/';
        else if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') ||
                 c == '-' || c == '.' || c == '_' || c == '~' || c == '/' || c == ':')
            url += static_cast<char>(c);
        else {
            char escaped[4];
            std::snprintf(escaped, sizeof escaped, "%%%02X", c);
            url += escaped;
        }
    }
    return url;
}

}  // namespace

BOOL WinHelp(DWORD context)
{
    // The help engine of old is gone from Windows; the page opens in the
    // program that opens .html files, at the section of `context`. Handing
    // that program the page's URL keeps the section, which opening the file
    // itself would drop. A page that is not there is a failure here.
    static const auto findExecutable =
        SystemFunction<decltype(&FindExecutableA)>("shell32.dll", "FindExecutableA");
    static const auto shellExecute =
        SystemFunction<decltype(&ShellExecuteA)>("shell32.dll", "ShellExecuteA");
    const std::string page = HelpPagePath();
    char viewer[MAX_PATH] = {};
    if (page.empty() || findExecutable == nullptr || shellExecute == nullptr ||
        reinterpret_cast<INT_PTR>(findExecutable(page.c_str(), nullptr, viewer)) <= 32)
        return FALSE;
    char fragment[16];
    std::snprintf(fragment, sizeof fragment, "#0x%lx", static_cast<unsigned long>(context));
    const std::string argument = '"' + FileUrl(page) + fragment + '"';
    const auto result = reinterpret_cast<INT_PTR>(
        shellExecute(nullptr, "open", viewer, argument.c_str(), nullptr, SW_SHOWNORMAL));
    return result > 32 ? TRUE : FALSE;
}
