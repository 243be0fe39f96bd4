// Writes the resource script of the Windows program file: the dialog
// template IDD_QIRO_DIALOG from its table, the icon and the pictures the
// artwork generator drew, the version record and the application manifest.
// Usage: MakeResourceScript <output.rc> <artwork folder> <manifest> <name> <version> <description>
// Built for the build machine; the numbers are the table's own.

#include <cstdio>
#include <fstream>
#include <iostream>
#include <set>
#include <sstream>
#include <string>

#include "DialogTemplate.h"
#include "Resource.h"

namespace {

// Chinese (Taiwan): primary language 4, sublanguage 1; code page 1200 is
// the version strings' Unicode.
constexpr int kLanguage = 0x0404;
constexpr int kVersionCodePage = 1200;

// The resource compiler gives every control these two styles unless told not to.
constexpr DWORD kDefaultControlStyle = WS_CHILD | WS_VISIBLE;

// The system reads a program's manifest from resource 1 of type 24.
constexpr int kManifestId = 1;
constexpr int kManifestType = 24;

// A string in the script's syntax: quotes doubled, backslashes escaped.
std::string Quoted(const char* text)
{
    std::string quoted = "\"";
    for (const char* c = text; *c != '\0'; ++c) {
        if (*c == '"')
            quoted += "\"\"";
        else if (*c == '\\')
            quoted += "\\\\";
        else
            quoted += *c;
    }
    return quoted + '"';
}

std::string Hex(DWORD value)
{
    char text[16];
    std::snprintf(text, sizeof text, "0x%08lX", static_cast<unsigned long>(value));
    return text;
}

// The predefined window classes, by their atoms.
const char* ClassAtom(ControlClass controlClass)
{
    switch (controlClass) {
    case ControlClass::Button:
        return "0x0080";
    case ControlClass::Edit:
        return "0x0081";
    case ControlClass::Static:
        return "0x0082";
    }
    return "";
}

bool IsPicture(const DialogItemTemplate& item)
{
    return item.controlClass == ControlClass::Static && (item.style & SS_BITMAP) == SS_BITMAP;
}

void WriteDialog(std::ostream& out, UINT id, const DialogTemplate& dialog)
{
    out << id << " DIALOGEX " << dialog.x << ", " << dialog.y << ", " << dialog.cx << ", "
        << dialog.cy << "\n"
        << "STYLE " << Hex(dialog.style) << "\n"
        << "EXSTYLE " << Hex(dialog.exStyle) << "\n"
        << "CAPTION " << Quoted(dialog.caption) << "\n"
        << "FONT " << dialog.pointSize << ", " << Quoted(dialog.fontName) << ", 0, 0, 1\n"
        << "BEGIN\n";
    for (std::size_t i = 0; i < dialog.itemCount; ++i) {
        const DialogItemTemplate& item = dialog.items[i];
        // A picture's text is the number of the bitmap it shows.
        const std::string text = IsPicture(item) ? std::to_string(item.imageId) : Quoted(item.text);
        out << "    CONTROL " << text << ", " << item.id << ", " << ClassAtom(item.controlClass)
            << ", " << Hex(item.style);
        if (const DWORD dropped = kDefaultControlStyle & ~item.style)
            out << " | NOT " << Hex(dropped);
        out << ", " << item.x << ", " << item.y << ", " << item.cx << ", " << item.cy << "\n";
    }
    out << "END\n";
}

std::set<int> PicturesOf(const DialogTemplate& dialog)
{
    std::set<int> pictures;
    for (std::size_t i = 0; i < dialog.itemCount; ++i) {
        if (IsPicture(dialog.items[i]))
            pictures.insert(dialog.items[i].imageId);
    }
    return pictures;
}

// "1.0.0.1" as the four numbers of a version record, joined by `separator`.
std::string VersionNumbers(const std::string& version, const char* separator)
{
    std::istringstream parts(version);
    std::string part, joined;
    for (int i = 0; i < 4; ++i) {
        if (!std::getline(parts, part, '.'))
            part = "0";
        joined += (i ? separator : "") + std::to_string(std::stoul(part));
    }
    return joined;
}

void WriteVersion(std::ostream& out, const std::string& name, const std::string& version,
                  const std::string& description)
{
    const std::string numbers = VersionNumbers(version, ",");
    const std::string text = VersionNumbers(version, ", ");
    char block[16];
    std::snprintf(block, sizeof block, "%04X%04X", kLanguage, kVersionCodePage);
    std::string upperName = name;
    for (char& c : upperName)
        c = (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c;
    const auto value = [&out](const char* key, const std::string& text) {
        out << "            VALUE " << Quoted(key) << ", " << Quoted(text.c_str()) << "\n";
    };

    out << "1 VERSIONINFO\n"
        << "FILEVERSION " << numbers << "\n"
        << "PRODUCTVERSION " << numbers << "\n"
        << "FILEFLAGSMASK 0x3F\n"
        << "FILEFLAGS 0x0\n"
        << "FILEOS 0x4\n"    // 32-bit Windows
        << "FILETYPE 0x1\n"  // an application
        << "FILESUBTYPE 0x0\n"
        << "BEGIN\n"
        << "    BLOCK \"StringFileInfo\"\n"
        << "    BEGIN\n"
        << "        BLOCK \"" << block << "\"\n"
        << "        BEGIN\n";
    value("CompanyName", "");
    value("FileDescription", description);
    value("FileVersion", text);
    value("InternalName", name);
    value("LegalTrademarks", "");
    value("OriginalFilename", upperName + ".EXE");
    value("ProductName", description);
    value("ProductVersion", text);
    out << "        END\n"
        << "    END\n"
        << "    BLOCK \"VarFileInfo\"\n"
        << "    BEGIN\n"
        << "        VALUE \"Translation\", " << Hex(kLanguage) << ", " << kVersionCodePage << "\n"
        << "    END\n"
        << "END\n";
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc != 7) {
        std::cerr << "usage: MakeResourceScript <output.rc> <artwork folder> <manifest> <name> "
                     "<version> <description>\n";
        return 2;
    }
    const std::string artwork = argv[2];
    const DialogTemplate* dialog = FindDialogTemplate(IDD_QIRO_DIALOG);
    if (dialog == nullptr) {
        std::cerr << "MakeResourceScript: no template " << IDD_QIRO_DIALOG << "\n";
        return 1;
    }

    std::ostringstream script;
    script << "// The program file's resources, written by MakeResourceScript from the\n"
           << "// dialog template table and the resource numbers; not to be edited.\n"
           << "LANGUAGE " << (kLanguage & 0x3FF) << ", " << (kLanguage >> 10) << "\n\n";
    WriteDialog(script, IDD_QIRO_DIALOG, *dialog);
    script << "\n"
           << IDI_QIRO << " ICON "
           << Quoted((artwork + "/" + std::to_string(IDI_QIRO) + ".ico").c_str()) << "\n";
    for (const int picture : PicturesOf(*dialog))
        script << picture << " BITMAP "
               << Quoted((artwork + "/" + std::to_string(picture) + ".bmp").c_str()) << "\n";
    script << "\n";
    WriteVersion(script, argv[4], argv[5], argv[6]);
    script << "\n" << kManifestId << " " << kManifestType << " " << Quoted(argv[3]) << "\n";

    std::ofstream out(argv[1], std::ios::binary);
    out << script.str();
    out.close();
    if (!out) {
        std::cerr << "MakeResourceScript: cannot write " << argv[1] << "\n";
        return 1;
    }
    return 0;
}
