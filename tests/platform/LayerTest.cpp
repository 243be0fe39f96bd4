// The layer (platform/) with dialog templates of the test's own: dialog units
// against the font's metrics, the message-box types and their title, and
// the order in which message maps are searched. The program file is named
// LayerTest.v1, so that its application name is "LayerTest".
#include <QApplication>
#include <QFont>
#include <QFontMetrics>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

#include <functional>
#include <iterator>
#include <string>
#include <vector>

#include "DialogHarness.h"
#include "DialogUnits.h"
#include "Platform.h"
#include "TableCases.h"

namespace {

using ::PrintTo;  // the cases here print as their names

constexpr DWORD kDialogStyle =
    WS_POPUP | WS_VISIBLE | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME | DS_SETFONT;

// Odd sizes and positions, so that every conversion has to round.
const DialogItemTemplate kItems[] = {
    {ControlClass::Static, 100, "Name:", 0, 3, 5, 41, 11, WS_CHILD | WS_VISIBLE | SS_RIGHT},
    {ControlClass::Edit, 101, "", 0, 47, 5, 97, 13, WS_CHILD | WS_VISIBLE | WS_BORDER | WS_TABSTOP},
    {ControlClass::Button, 102, "Go", 0, 7, 23, 31, 15, WS_CHILD | WS_VISIBLE | WS_TABSTOP},
};

// A template per font: the layout must follow each font's own metrics.
struct FontCase {
    // The place in kTemplates, counted from 1. Font name and size must repeat those of that
    // template, as the test measures this font and expects the dialog to be laid out by it.
    UINT templateId;
    const char* fontName;
    int pointSize;
};

const FontCase kFonts[] = {
    {1, "Tahoma", 11},  // where it is missing, fontconfig's substitute
    {2, "DejaVu Sans", 8},
    {3, "DejaVu Serif", 16},
    {4, "DejaVu Sans Mono", 10},
};

// The order is tied to the ids: the first entry is template 1. Size and items are the same in all
// four, so the font alone changes the layout.
const DialogTemplate kTemplates[] = {
    {"Layer", 0, 0, 151, 43, kDialogStyle, 0, "Tahoma", 11, kItems, std::size(kItems)},
    {"Layer", 0, 0, 151, 43, kDialogStyle, 0, "DejaVu Sans", 8, kItems, std::size(kItems)},
    {"Layer", 0, 0, 151, 43, kDialogStyle, 0, "DejaVu Serif", 16, kItems, std::size(kItems)},
    {"Layer", 0, 0, 151, 43, kDialogStyle, 0, "DejaVu Sans Mono", 10, kItems, std::size(kItems)},
};

}  // namespace

// Outside the unnamed namespace, so that other translation units can link to it. Ids run from 1 to
// 4; 0 and anything above 4 give nullptr.
const DialogTemplate* FindDialogTemplate(UINT id)
{
    return id >= 1 && id <= std::size(kTemplates) ? &kTemplates[id - 1] : nullptr;
}

namespace {

// --- Dialog units ----------------------------------------------------------

void PrintTo(const FontCase& c, std::ostream* out)
{
    *out << c.fontName << " " << c.pointSize;
}

class DialogUnits : public testing::TestWithParam<FontCase> {};

TEST_P(DialogUnits, FollowTheFontsLettersAndHeight)
{
    const FontCase& c = GetParam();
    QFont font(c.fontName);
    font.setPointSize(c.pointSize);
    const QFontMetrics metrics(font);
    // As Windows derives them from the template's font: the 52 letters'
    // width, averaged and rounded; the character height.
    const int letters =
        metrics.horizontalAdvance("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz");
    // Dividing by 26 gives twice the average of the 52 letters; adding 1 before halving rounds it.
    // A width of 390 gives 15, then 16 / 2 = 8, where the true average is 7.5.
    const int average = (letters / 26 + 1) / 2;
    const int height = metrics.height();
    // A horizontal unit is a quarter of the average width, a vertical one an eighth of the height;
    // adding half the divisor rounds to the nearest pixel. With an average of 7, 151 units are
    // 1059 / 4 = 264; with a height of 13, 43 units are 563 / 8 = 70.
    const auto x = [average](int units) { return (units * average + 2) / 4; };
    const auto y = [height](int units) { return (units * height + 4) / 8; };

    CDialog dialog(c.templateId);
    RunModal(dialog, [&] {
        QWidget* window = dialog.GetSafeHwnd();
        // Both sides are the family that was really found, so the check also holds where Tahoma is
        // replaced by another font.
        EXPECT_EQ(window->fontInfo().family(), QFontInfo(font).family());
        EXPECT_EQ(window->size(), QSize(x(151), y(43)));
        EXPECT_EQ(window->minimumSize(), window->maximumSize());
        for (const DialogItemTemplate& item : kItems) {
            SCOPED_TRACE(item.text);
            // Position and size are rounded apart. With an average of 7, the Go button starts at
            // 12 and is 54 wide, so it ends at 66, though its right edge of 38 units would convert
            // to 67.
            EXPECT_EQ(dialog.GetDlgItem(item.id)->GetSafeHwnd()->geometry(),
                      QRect(x(item.x), y(item.y), x(item.cx), y(item.cy)));
        }
    });
}

// googletest allows no spaces in a test name, and some font names have them, so the cases are
// named after the template id.
INSTANTIATE_TEST_SUITE_P(Fonts, DialogUnits, testing::ValuesIn(kFonts), [](const auto& info) {
    return "Template" + std::to_string(info.param.templateId);
});

// Qt's averageCharWidth is another figure; the layer's base width must not
// follow it, and some font of the table must tell the two apart.
TEST(DialogUnitsTable, DiffersFromQtsAverageCharWidthForSomeFont)
{
    int differing = 0;
    for (const FontCase& c : kFonts) {
        QFont font(c.fontName);
        font.setPointSize(c.pointSize);
        const QFontMetrics metrics(font);
        const int letters =
            metrics.horizontalAdvance("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz");
        const int average = (letters / 26 + 1) / 2;
        // The expected figure is worked out from the font without a dialog, so a failure here
        // points at BaseUnitsOf and not at the layout.
        EXPECT_EQ(BaseUnitsOf(font).averageCharWidth, average) << c.fontName;
        // The comparison adds 1 for each font where the two figures differ; with none, the test
        // could not tell which of them the layer uses.
        differing += average != metrics.averageCharWidth();
    }
    EXPECT_GT(differing, 0) << "no font in the table tells the two figures apart";
}

// --- Message boxes -----------------------------------------------------------

std::function<void(QMessageBox*)> ClickButton(QMessageBox::StandardButton which)
{
    // The button is captured by value, as the function returned outlives this call. The box must
    // have that button: button() returns null for one it lacks.
    return [which](QMessageBox* box) { box->button(which)->click(); };
}

void PressEsc(QMessageBox* box)
{
    QTest::keyClick(box, Qt::Key_Escape);
}

void CloseBox(QMessageBox* box)
{
    box->close();
}

struct BoxCase {
    const char* name;
    UINT type;
    std::function<void(QMessageBox*)> answer;
    int result;
    std::vector<std::string> buttons;
    QMessageBox::Icon icon;
};

class MessageBoxType : public testing::TestWithParam<BoxCase> {};

// BoxAnswerer takes the case's answer and keeps a record of each box, so the look of the box can
// be checked after RunModal has returned.
TEST_P(MessageBoxType, HasItsButtonsAndIconAndTheProgramsNameAsTitle)
{
    const BoxCase& c = GetParam();
    CDialog dialog(1);
    BoxAnswerer player;
    player.answer = c.answer;
    int result = 0;
    const QWidget* window = nullptr;
    RunModal(dialog, [&] {
        window = dialog.GetSafeHwnd();
        // With a null title the box has to fall back on the application name.
        result = dialog.MessageBox("Something to say.", nullptr, c.type);
    });

    EXPECT_EQ(result, c.result);
    ASSERT_EQ(player.boxes.size(), 1u);
    const BoxRecord& box = player.boxes.front();
    EXPECT_EQ(box.title, "LayerTest");
    EXPECT_EQ(box.text, "Something to say.");
    EXPECT_EQ(box.buttons, c.buttons);
    EXPECT_EQ(box.icon, c.icon);
    EXPECT_EQ(box.owner, window);
    EXPECT_TRUE(box.modal);
}

using Buttons = std::vector<std::string>;

// Esc and closing have rows of their own: a Yes/No box must then answer No, while a box with OK
// alone answers OK.
INSTANTIATE_TEST_SUITE_P(
    Types, MessageBoxType,
    testing::Values(
        BoxCase{"Ok", MB_OK, ClickButton(QMessageBox::Ok), IDOK, Buttons{"OK"},
                QMessageBox::NoIcon},
        BoxCase{"OkByEsc", MB_OK, PressEsc, IDOK, Buttons{"OK"}, QMessageBox::NoIcon},
        BoxCase{"YesNoYes", MB_YESNO, ClickButton(QMessageBox::Yes), IDYES, Buttons{"Yes", "No"},
                QMessageBox::NoIcon},
        BoxCase{"YesNoNo", MB_YESNO, ClickButton(QMessageBox::No), IDNO, Buttons{"Yes", "No"},
                QMessageBox::NoIcon},
        BoxCase{"YesNoEsc", MB_YESNO, PressEsc, IDNO, Buttons{"Yes", "No"}, QMessageBox::NoIcon},
        BoxCase{"YesNoClosed", MB_YESNO, CloseBox, IDNO, Buttons{"Yes", "No"}, QMessageBox::NoIcon},
        BoxCase{"Error", MB_OK | MB_ICONERROR, ClickButton(QMessageBox::Ok), IDOK, Buttons{"OK"},
                QMessageBox::Critical}),
    CaseName());

TEST(ApplicationName, IsTheProgramFilesNameWithoutFolderAndLastExtension)
{
    EXPECT_STREQ(AfxGetAppName(), "LayerTest");
}

// --- Message maps ------------------------------------------------------------

std::vector<std::string> g_ran;

// The handlers only note their names in g_ran, so a test can see which of them ran, how often and
// in what order.
class Base : public CCmdTarget {
public:
    const MessageMap* GetMessageMap() const override { return &messageMap; }
    static const MessageMap messageMap;

    void OnPaint() { g_ran.push_back("Base::OnPaint"); }
    void OnClose() { g_ran.push_back("Base::OnClose"); }
    void OnFive() { g_ran.push_back("Base::OnFive"); }

private:
    static const MessageMapEntry entries[3];
};

const MessageMapEntry Base::entries[] = {
    OnMessage(WM_PAINT, &Base::OnPaint),
    OnMessage(WM_CLOSE, &Base::OnClose),
    OnCommand(5, &Base::OnFive),
};
const MessageMap Base::messageMap = MakeMessageMap(&CCmdTarget::messageMap, Base::entries);

IconHandle* const kDragIcon = reinterpret_cast<IconHandle*>(0x1234);

class Derived : public Base {
public:
    const MessageMap* GetMessageMap() const override { return &messageMap; }
    static const MessageMap messageMap;

    void OnPaint() { g_ran.push_back("Derived::OnPaint"); }
    // Second in the map for WM_PAINT, so it must not run; its name in g_ran would show that the
    // search went on or began at the wrong entry.
    void OnPaintAgain() { g_ran.push_back("Derived::OnPaintAgain"); }
    void OnSix() { g_ran.push_back("Derived::OnSix"); }
    HCURSOR OnQueryDragIcon()
    {
        g_ran.push_back("Derived::OnQueryDragIcon");
        return kDragIcon;
    }

private:
    static const MessageMapEntry entries[4];
};

// The two WM_PAINT entries must stay in this order, as the first dispatch case expects the earlier
// one to win.
const MessageMapEntry Derived::entries[] = {
    OnMessage(WM_PAINT, &Derived::OnPaint),
    OnMessage(WM_PAINT, &Derived::OnPaintAgain),
    OnClicked(6, &Derived::OnSix),
    OnMessage(WM_QUERYDRAGICON, &Derived::OnQueryDragIcon),
};
// The link to Base's map is what lets WM_CLOSE and command 5 reach Base's handlers on a Derived.
const MessageMap Derived::messageMap = MakeMessageMap(&Base::messageMap, Derived::entries);

struct DispatchCase {
    const char* name;
    bool derived;  // the target is a Derived, else a Base
    UINT message;
    WPARAM wParam;
    bool handled;
    std::vector<std::string> ran;
    // Looked at only when handled is true; in the other rows the 0 is a filler.
    LRESULT result;
};

class MessageMapDispatch : public testing::TestWithParam<DispatchCase> {};

TEST_P(MessageMapDispatch, TriesTheDerivedMapFirstThenTheBase)
{
    const DispatchCase& c = GetParam();
    Base base;
    Derived derived;
    CCmdTarget& target = c.derived ? static_cast<CCmdTarget&>(derived) : base;
    // g_ran is shared by all cases, so the names left by the one before must go first.
    g_ran.clear();
    // Starts at -1, so a handler without a result passes only if the dispatch itself stores 0.
    LRESULT result = -1;
    EXPECT_EQ(target.OnWndMsg(c.message, c.wParam, &result), c.handled);
    EXPECT_EQ(g_ran, c.ran);
    if (c.handled) {
        EXPECT_EQ(result, c.result);
    }
}

const LRESULT kDragIconResult = reinterpret_cast<LRESULT>(kDragIcon);

// A command packs the control's id into the low word and the notification into the high one.
// BN_CLICKED is 0, so MAKEWPARAM(6, 1) names the same control 6 with another notification, which
// no entry takes.
INSTANTIATE_TEST_SUITE_P(
    Tables, MessageMapDispatch,
    testing::Values(
        DispatchCase{"DerivedEntryHidesTheBasesAndTheFirstOfItsMapWins",
                     true,
                     WM_PAINT,
                     0,
                     true,
                     {"Derived::OnPaint"},
                     0},
        DispatchCase{
            "BaseEntryWhenTheDerivedMapHasNone", true, WM_CLOSE, 0, true, {"Base::OnClose"}, 0},
        DispatchCase{"BaseAloneUsesItsOwnMap", false, WM_PAINT, 0, true, {"Base::OnPaint"}, 0},
        DispatchCase{"CommandInTheBaseMap",
                     true,
                     WM_COMMAND,
                     MAKEWPARAM(5, BN_CLICKED),
                     true,
                     {"Base::OnFive"},
                     0},
        DispatchCase{"CommandInTheDerivedMap",
                     true,
                     WM_COMMAND,
                     MAKEWPARAM(6, BN_CLICKED),
                     true,
                     {"Derived::OnSix"},
                     0},
        DispatchCase{"CommandOfTheDerivedMapNotOnTheBase",
                     false,
                     WM_COMMAND,
                     MAKEWPARAM(6, BN_CLICKED),
                     false,
                     {},
                     0},
        DispatchCase{
            "OtherNotificationOfTheSameControl", true, WM_COMMAND, MAKEWPARAM(6, 1), false, {}, 0},
        DispatchCase{
            "CommandNoMapTakes", true, WM_COMMAND, MAKEWPARAM(7, BN_CLICKED), false, {}, 0},
        DispatchCase{"HandlerWithAResult",
                     true,
                     WM_QUERYDRAGICON,
                     0,
                     true,
                     {"Derived::OnQueryDragIcon"},
                     kDragIconResult},
        DispatchCase{"MessageNoMapTakes", true, WM_SETICON, 0, false, {}, 0}),
    CaseName());

}  // namespace
