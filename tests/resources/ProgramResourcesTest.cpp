// The resources of QIRO.exe against their sources: the dialog resource
// control by control against the template table, compiled here with
// windows.h's numbers (the resource script was written with the Linux
// side's); the icon, the pictures the template shows, the version record.
//
//   ProgramResourcesTest <path of QIRO.exe>

#include <cctype>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "DialogTemplate.h"
#include "Resource.h"
#include "WinTypes.h"

namespace {

// Set by main before the tests run and read by each test that opens the program file, so nothing
// may load a resource earlier than that.
std::string g_programPath;

// Comes to 0x0404: sublanguage 1 shifted left by 10 bits gives 0x0400, and the primary language 4
// fills the low bits. The string table's name in VersionString starts with the same four digits.
constexpr WORD kLanguage = MAKELANGID(LANG_CHINESE, SUBLANG_CHINESE_TRADITIONAL);

// The bytes of resource `id` of `type`, in the program's language; empty
// when the program file lacks it.
std::vector<std::uint8_t> ResourceBytes(LPCSTR type, UINT id)
{
    // Mapped as data, so none of the program's code runs and its resources can still be looked up.
    const HMODULE program = LoadLibraryExA(
        g_programPath.c_str(), nullptr, LOAD_LIBRARY_AS_DATAFILE | LOAD_LIBRARY_AS_IMAGE_RESOURCE);
    if (program == nullptr)
        return {};
    std::vector<std::uint8_t> bytes;
    if (const HRSRC found = FindResourceExA(program, type, MAKEINTRESOURCEA(id), kLanguage)) {
        const auto* data =
            static_cast<const std::uint8_t*>(LockResource(LoadResource(program, found)));
        // The data lies inside the mapped module, so it is copied out before FreeLibrary takes the
        // mapping away.
        bytes.assign(data, data + SizeofResource(program, found));
    }
    FreeLibrary(program);
    return bytes;
}

// Reads a dialog resource in the extended form, field by field.
class TemplateReader {
public:
    // Keeps a reference, not a copy: the bytes must outlive the reader.
    explicit TemplateReader(const std::vector<std::uint8_t>& bytes) : bytes_(bytes) {}

    // Copies with memcpy because a field may lie at any offset. Past the end it gives 0 yet still
    // moves on, so a short resource yields zero fields that fail the comparisons instead of a read
    // outside the buffer.
    template <class T>
    T Read()
    {
        T value{};
        if (at_ + sizeof value <= bytes_.size())
            std::memcpy(&value, &bytes_[at_], sizeof value);
        at_ += sizeof value;
        return value;
    }

    // A name or a number: 0xFFFF then the number, or a UTF-16 string (here
    // ASCII only) ended by 0. A number comes back as "#<number>".
    std::string NameOrNumber()
    {
        // Looks without moving, since a first word other than 0xFFFF is already part of the
        // string. The words FFFF 0080 give "#128"; a lone 0 gives "" and takes two bytes.
        if (Peek() == 0xFFFF) {
            Read<WORD>();
            return "#" + std::to_string(Read<WORD>());
        }
        return Text();
    }

    std::string Text()
    {
        std::string text;
        // The ending 0 is consumed too, which leaves the reader at the next field. A string cut
        // off by the end of the bytes ends as well, because reads there give 0.
        for (WORD c = Read<WORD>(); c != 0 && at_ <= bytes_.size(); c = Read<WORD>())
            text += static_cast<char>(c);
        return text;
    }

    // Rounds up to a multiple of 4, counted from the start of the resource: 29 becomes 32, and 32
    // stays 32.
    void AlignToDword() { at_ = (at_ + 3) & ~std::size_t{3}; }

private:
    WORD Peek() const
    {
        WORD value = 0;
        if (at_ + 2 <= bytes_.size())
            std::memcpy(&value, &bytes_[at_], 2);
        return value;
    }

    const std::vector<std::uint8_t>& bytes_;
    std::size_t at_ = 0;
};

// The dialog's header, with its members in the order they are stored. It is filled field by field
// and never laid over the bytes, because the strings vary in length.
struct ResourceDialog {
    WORD version, signature;
    DWORD helpId, exStyle, style;
    WORD itemCount;
    short x, y, cx, cy;
    std::string menu, windowClass, caption;
    WORD pointSize, weight;
    BYTE italic, charset;
    std::string typeface;
};

// One control as stored. The id is unsigned here, and `windowClass` and `text` hold "#<number>"
// where the resource has a number instead of a string.
struct ResourceItem {
    DWORD helpId, exStyle, style;
    short x, y, cx, cy;
    DWORD id;
    std::string windowClass, text;
    WORD extraCount;
};

struct ResourceTemplate {
    ResourceDialog dialog;
    std::vector<ResourceItem> items;
};

// The order of the reads is the format itself: one field too many, too few or of the wrong size
// shifts everything after it. The fixed part takes 26 bytes, so the menu starts at offset 26.
ResourceTemplate ReadTemplate(const std::vector<std::uint8_t>& bytes)
{
    TemplateReader reader(bytes);
    ResourceTemplate result;
    ResourceDialog& d = result.dialog;
    d.version = reader.Read<WORD>();
    d.signature = reader.Read<WORD>();
    d.helpId = reader.Read<DWORD>();
    d.exStyle = reader.Read<DWORD>();
    d.style = reader.Read<DWORD>();
    d.itemCount = reader.Read<WORD>();
    d.x = reader.Read<short>();
    d.y = reader.Read<short>();
    d.cx = reader.Read<short>();
    d.cy = reader.Read<short>();
    d.menu = reader.NameOrNumber();
    d.windowClass = reader.NameOrNumber();
    d.caption = reader.Text();
    // The font fields are read unconditionally; the format has them only in a dialog whose style
    // includes DS_SETFONT.
    d.pointSize = reader.Read<WORD>();
    d.weight = reader.Read<WORD>();
    d.italic = reader.Read<BYTE>();
    d.charset = reader.Read<BYTE>();
    d.typeface = reader.Text();
    for (WORD i = 0; i < d.itemCount; ++i) {
        // Each item starts on a DWORD boundary, while the strings before it can end on any even
        // offset.
        reader.AlignToDword();
        ResourceItem item;
        item.helpId = reader.Read<DWORD>();
        item.exStyle = reader.Read<DWORD>();
        item.style = reader.Read<DWORD>();
        item.x = reader.Read<short>();
        item.y = reader.Read<short>();
        item.cx = reader.Read<short>();
        item.cy = reader.Read<short>();
        item.id = reader.Read<DWORD>();
        item.windowClass = reader.NameOrNumber();
        item.text = reader.NameOrNumber();
        // Creation data is counted but not read, so the items after this one are read rightly only
        // when the count is 0, as the control tests expect.
        item.extraCount = reader.Read<WORD>();
        result.items.push_back(item);
    }
    return result;
}

// Dereferenced unchecked: the template table must hold IDD_QIRO_DIALOG. It needs no program file,
// so it can be used while the tests are being registered.
const DialogTemplate& Table()
{
    return *FindDialogTemplate(IDD_QIRO_DIALOG);
}

// Read once, at the first call, and kept for all tests. That call must come after main has set the
// path, or an empty template would be kept. A missing resource gives zero fields and no items.
const ResourceTemplate& Resource()
{
    static const ResourceTemplate resource =
        ReadTemplate(ResourceBytes(RT_DIALOG, IDD_QIRO_DIALOG));
    return resource;
}

// The predefined classes' atoms, as the dialog manager names them.
std::string ClassOf(ControlClass controlClass)
{
    switch (controlClass) {
    case ControlClass::Button:
        return "#128";
    case ControlClass::Edit:
        return "#129";
    case ControlClass::Static:
        return "#130";
    }
    return {};
}

// SS_BITMAP is 0x0E, several bits, so the whole value is compared: a test for any common bit would
// also take SS_ICON, which is 3.
bool IsPicture(const DialogItemTemplate& item)
{
    return item.controlClass == ControlClass::Static && (item.style & SS_BITMAP) == SS_BITMAP;
}

TEST(DialogResource, IsThereInTheProgramsLanguage)
{
    EXPECT_FALSE(ResourceBytes(RT_DIALOG, IDD_QIRO_DIALOG).empty())
        << "no dialog " << IDD_QIRO_DIALOG << " in " << g_programPath;
}

// Version 1 with signature 0xFFFF marks the extended form, the only one the reader understands; if
// these two fail, the differences below them mean little.
TEST(DialogResource, WindowIsTheTables)
{
    const ResourceDialog& resource = Resource().dialog;
    const DialogTemplate& table = Table();
    EXPECT_EQ(resource.version, 1);
    EXPECT_EQ(resource.signature, 0xFFFF) << "not the extended form";
    EXPECT_EQ(resource.helpId, 0u);
    EXPECT_EQ(resource.style, table.style);
    EXPECT_EQ(resource.exStyle, table.exStyle);
    EXPECT_EQ(resource.x, table.x);
    EXPECT_EQ(resource.y, table.y);
    EXPECT_EQ(resource.cx, table.cx);
    EXPECT_EQ(resource.cy, table.cy);
    EXPECT_EQ(resource.menu, "") << "no menu";
    EXPECT_EQ(resource.windowClass, "") << "the standard dialog class";
    EXPECT_EQ(resource.caption, table.caption);
    EXPECT_EQ(resource.pointSize, table.pointSize);
    EXPECT_EQ(resource.typeface, table.fontName);
    EXPECT_EQ(resource.weight, FW_DONTCARE);
    EXPECT_EQ(resource.italic, FALSE);
    EXPECT_EQ(resource.charset, DEFAULT_CHARSET);
    EXPECT_EQ(resource.itemCount, table.itemCount);
}

// The parameter is the control's index, which is the same in the table and in the resource, so the
// order of the controls is tested too.
class DialogResourceControl : public testing::TestWithParam<std::size_t> {};

TEST_P(DialogResourceControl, IsTheTables)
{
    const DialogItemTemplate& table = Table().items[GetParam()];
    // Stops the test before the next line would index past the end, as when the dialog is missing
    // and there are no items.
    ASSERT_LT(GetParam(), Resource().items.size()) << "the resource has fewer controls";
    const ResourceItem& resource = Resource().items[GetParam()];
    EXPECT_EQ(resource.windowClass, ClassOf(table.controlClass));
    // The cast makes a stored 0xFFFFFFFF compare equal to an id of -1.
    EXPECT_EQ(static_cast<int>(resource.id), table.id);
    // A picture's text is the number of its bitmap.
    EXPECT_EQ(resource.text,
              IsPicture(table) ? "#" + std::to_string(table.imageId) : std::string(table.text));
    EXPECT_EQ(resource.x, table.x);
    EXPECT_EQ(resource.y, table.y);
    EXPECT_EQ(resource.cx, table.cx);
    EXPECT_EQ(resource.cy, table.cy);
    EXPECT_EQ(resource.style, table.style)
        << std::hex << "0x" << resource.style << " against 0x" << table.style;
    EXPECT_EQ(resource.exStyle, 0u);
    EXPECT_EQ(resource.helpId, 0u);
    EXPECT_EQ(resource.extraCount, 0u) << "no creation data";
}

// GoogleTest evaluates the range and the names inside InitGoogleTest, before main stores the path.
// They may therefore use Table() but not Resource().
INSTANTIATE_TEST_SUITE_P(InTemplateOrder, DialogResourceControl,
                         testing::Range<std::size_t>(0, Table().itemCount),
                         [](const testing::TestParamInfo<std::size_t>& info) {
                             const DialogItemTemplate& item = Table().items[info.param];
                             std::string what =
                                 IsPicture(item)      ? "bitmap_" + std::to_string(item.imageId)
                                 : *item.text != '\0' ? std::string(item.text)
                                                      : "control_" + std::to_string(item.id);
                             // Test names must be unique and hold only letters, digits and
                             // underscores. The position keeps equal texts apart: a third control
                             // reading "A&B" becomes "3_A_B".
                             std::string name = std::to_string(info.param + 1) + "_";
                             for (const char c : what)
                                 name += std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
                             return name;
                         });

// A bitmap resource has no file header, so its bytes begin directly with the BITMAPINFOHEADER.
TEST(PictureResources, EveryPictureOfTheTemplateIsABitmapOfTheProgram)
{
    for (std::size_t i = 0; i < Table().itemCount; ++i) {
        const DialogItemTemplate& item = Table().items[i];
        if (!IsPicture(item))
            continue;
        const std::vector<std::uint8_t> bitmap =
            ResourceBytes(RT_BITMAP, static_cast<UINT>(item.imageId));
        ASSERT_GE(bitmap.size(), sizeof(BITMAPINFOHEADER)) << "no bitmap " << item.imageId;
        BITMAPINFOHEADER header;
        std::memcpy(&header, bitmap.data(), sizeof header);
        EXPECT_EQ(header.biCompression, static_cast<DWORD>(BI_RGB))
            << "bitmap " << item.imageId << " is compressed";
    }
}

// The group starts with three words, the last of them the count at offset 4, followed by entries
// of 14 bytes. Two entries need 34 bytes, with their widths at offsets 6 and 20. Order matters: 32
// comes before 16.
TEST(IconResource, HasTheStandardAndTheSmallSize)
{
    const std::vector<std::uint8_t> group = ResourceBytes(RT_GROUP_ICON, IDI_QIRO);
    ASSERT_GE(group.size(), 6u) << "no icon " << IDI_QIRO;
    WORD count;
    std::memcpy(&count, &group[4], 2);
    std::vector<int> sizes;
    // Each entry: width, height, colours, reserved, planes, bits, bytes, id.
    for (std::size_t i = 0; i < count && 6 + 14 * (i + 1) <= group.size(); ++i)
        sizes.push_back(group[6 + 14 * i]);
    EXPECT_EQ(sizes, (std::vector<int>{32, 16}));
}

// The table's name joins language 0404 and code page 04B0, which is 1200. Its prefix takes 25 of
// the 64 characters, leaving room for a key of 38. A missing string comes back as "(none)", so the
// comparison fails and shows it.
std::string VersionString(const std::vector<std::uint8_t>& record, const char* key)
{
    char path[64];
    std::snprintf(path, sizeof path, "\\StringFileInfo\\040404B0\\%s", key);
    char* value = nullptr;
    UINT length = 0;
    if (!VerQueryValueA(record.data(), path, reinterpret_cast<void**>(&value), &length) ||
        value == nullptr)
        return "(none)";
    return value;
}

TEST(VersionResource, CarriesTheProjectsVersion)
{
    const DWORD size = GetFileVersionInfoSizeA(g_programPath.c_str(), nullptr);
    ASSERT_GT(size, 0u) << "no version record";
    std::vector<std::uint8_t> record(size);
    ASSERT_TRUE(GetFileVersionInfoA(g_programPath.c_str(), 0, size, record.data()));

    // VerQueryValueA returns pointers into `record`, which must stay alive and unchanged while
    // they are used.
    VS_FIXEDFILEINFO* fixed = nullptr;
    UINT length = 0;
    ASSERT_TRUE(VerQueryValueA(record.data(), "\\", reinterpret_cast<void**>(&fixed), &length));
    // Two 16-bit parts share each DWORD: major 1 and minor 2 would give 0x00010002.
    const DWORD expectedHigh = (QIRO_VERSION_MAJOR << 16) | QIRO_VERSION_MINOR;
    const DWORD expectedLow = (QIRO_VERSION_PATCH << 16) | QIRO_VERSION_TWEAK;
    EXPECT_EQ(fixed->dwFileVersionMS, expectedHigh);
    EXPECT_EQ(fixed->dwFileVersionLS, expectedLow);
    EXPECT_EQ(fixed->dwProductVersionMS, expectedHigh);
    EXPECT_EQ(fixed->dwProductVersionLS, expectedLow);

    // The strings separate the parts with a comma and a space, as in "1, 2, 3, 4".
    const std::string text =
        std::to_string(QIRO_VERSION_MAJOR) + ", " + std::to_string(QIRO_VERSION_MINOR) + ", " +
        std::to_string(QIRO_VERSION_PATCH) + ", " + std::to_string(QIRO_VERSION_TWEAK);
    EXPECT_EQ(VersionString(record, "FileVersion"), text);
    EXPECT_EQ(VersionString(record, "ProductVersion"), text);
    EXPECT_EQ(VersionString(record, "InternalName"), "QIRO");
    EXPECT_EQ(VersionString(record, "OriginalFilename"), "QIRO.EXE");
    EXPECT_EQ(VersionString(record, "ProductName"), QIRO_DESCRIPTION);
    EXPECT_EQ(VersionString(record, "FileDescription"), QIRO_DESCRIPTION);

    // Laid over the record's language and code page pair; it must name the string table that
    // VersionString reads.
    struct Translation {
        WORD language, codePage;
    }* translation = nullptr;
    ASSERT_TRUE(VerQueryValueA(record.data(), "\\VarFileInfo\\Translation",
                               reinterpret_cast<void**>(&translation), &length));
    EXPECT_EQ(translation->language, kLanguage);
    EXPECT_EQ(translation->codePage, 1200);
}

}  // namespace

int main(int argc, char** argv)
{
    // Takes GoogleTest's own flags out of argv, so the count below sees only the program's path.
    testing::InitGoogleTest(&argc, argv);
    if (argc != 2) {
        std::fprintf(stderr, "usage: ProgramResourcesTest <path of QIRO.exe>\n");
        return 2;
    }
    g_programPath = argv[1];
    return RUN_ALL_TESTS();
}
