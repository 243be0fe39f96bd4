// Start against the recording fake runtime: every result code and the
// codes around them, and the file names Start accepts and refuses.
#include <gtest/gtest.h>

#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>

#include <climits>
#include <cstring>

#include "BrowseDialog.h"
#include "ControlIds.h"
#include "PanelFixture.h"
#include "RuntimeBinding.h"
#include "StartMessages.h"

namespace {

using ::PrintTo;  // the cases here print as their names

// How the operator answers the box of a Start. Default: the box's escape
// button, which is OK where OK is the only one.
enum class Answer { Default, Yes, No, EscKey, CloseBox };

// Dismisses a box without a button, as the keyboard and the window's close
// box do.
void Dismiss(QMessageBox* box, Answer way)
{
    if (way == Answer::EscKey) {
        QKeyEvent press(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
        QCoreApplication::sendEvent(box, &press);
    } else {
        box->close();
    }
    if (box->isVisible()) {
        ADD_FAILURE() << "the box stayed open";
        box->done(0);
    }
}

enum class Outcome { Running, Ready, ReadyAfterStop };

struct ResultCase {
    const char* name;
    std::int32_t code;
    Answer answer;
    Outcome outcome;
};

// The box the operator sees after `code`, if any.
std::optional<BoxRecord> BoxAfter(std::int32_t code)
{
    const StartMessage& m = ExpectedStartMessage(code);
    if (m.text == nullptr)
        return std::nullopt;
    return m.buttons == Buttons::YesNo ? YesNoBox(m.text) : OkBox(m.text);
}

class StartOutcome : public PanelTest, public testing::WithParamInterface<ResultCase> {};

TEST_P(StartOutcome, BoxCallsAndPanel)
{
    const ResultCase& c = GetParam();
    std::vector<std::vector<int>> lampsWhileOpen;
    answerer.whileOpen = [&](const BoxRecord&) {
        lampsWhileOpen.push_back(ViewOf(dlg).visibleLamps);
    };
    if (c.answer == Answer::EscKey || c.answer == Answer::CloseBox)
        answerer.answer = [way = c.answer](QMessageBox* box) { Dismiss(box, way); };
    if (c.answer == Answer::Yes)
        answerer.Queue(QMessageBox::Yes);
    if (c.answer == Answer::No)
        answerer.Queue(QMessageBox::No);

    Open([&] {
        ASSERT_NO_FATAL_FAILURE(ReachReady());
        SetText(dlg, IDC_FILE_NAME, kStartedFile);
        fake.script.startResult = c.code;
        Click(dlg, IDC_START);

        std::vector<RuntimeCall> calls = StartCalls(kStartedFile, kKindKxw);
        if (c.outcome == Outcome::ReadyAfterStop)
            calls.push_back(Call("ukxStop"));
        EXPECT_EQ(fake.calls, calls);
        EXPECT_EQ(ViewOf(dlg),
                  c.outcome == Outcome::Running ? RunningView(kFakeModel) : ReadyView(kFakeModel));
    });
    const std::optional<BoxRecord> box = BoxAfter(c.code);
    EXPECT_EQ(answerer.boxes, box ? std::vector{*box} : std::vector<BoxRecord>{});
    for (const std::vector<int>& lamps : lampsWhileOpen)
        EXPECT_EQ(lamps, std::vector{IDC_LAMP_READY});
}

const ResultCase kResults[] = {
    {"Started", 0, Answer::Default, Outcome::Running},
    {"FileNotFound", 1, Answer::Default, Outcome::Ready},
    {"FileReadingError", 2, Answer::Default, Outcome::Ready},
    {"FileTypeError", 3, Answer::Default, Outcome::Ready},
    {"FileFormatError", 4, Answer::Default, Outcome::Ready},
    {"FileVersionTooOld", 5, Answer::Default, Outcome::Ready},
    {"MemoryNotEnough", 6, Answer::Default, Outcome::Ready},
    {"SignalNameConfused", 7, Answer::Default, Outcome::Ready},
    {"TooManyChannels", 8, Answer::Default, Outcome::Ready},
    {"TimeStampError", 9, Answer::Default, Outcome::Ready},
    {"TimeStampWithInterval", 10, Answer::Default, Outcome::Ready},
    {"NoSignalName", 11, Answer::Default, Outcome::Ready},
    {"OverMemoryDepth", 12, Answer::Default, Outcome::Ready},
    {"NoTimeStamp", 13, Answer::Default, Outcome::Ready},
    {"ChannelNotAssigned", 14, Answer::Default, Outcome::Ready},
    {"NoHardware", 99, Answer::Default, Outcome::Ready},
    {"CloseFrequencyYes", 32769, Answer::Yes, Outcome::Running},
    {"CloseFrequencyNo", 32769, Answer::No, Outcome::ReadyAfterStop},
    {"CloseFrequencyEscKey", 32769, Answer::EscKey, Outcome::ReadyAfterStop},
    {"CloseFrequencyCloseBox", 32769, Answer::CloseBox, Outcome::ReadyAfterStop},
    {"MinusOne", -1, Answer::Default, Outcome::Ready},
    {"Fifteen", 15, Answer::Default, Outcome::Ready},
    {"NinetyEight", 98, Answer::Default, Outcome::Ready},
    {"Hundred", 100, Answer::Default, Outcome::Ready},
    {"Code32768", 32768, Answer::Default, Outcome::Ready},
    {"Code32770", 32770, Answer::Default, Outcome::Ready},
    {"IntMin", INT_MIN, Answer::Default, Outcome::Ready},
    {"IntMax", INT_MAX, Answer::Default, Outcome::Ready},
    // Codes that equal a listed one in their low 8 or 16 bits only.
    {"Code256", 256, Answer::Default, Outcome::Ready},
    {"Code65537", 65537, Answer::Default, Outcome::Ready},
    {"Code0x18001", 0x18001, Answer::Default, Outcome::Ready},
    {"Code0xFFFF8001", static_cast<std::int32_t>(0xFFFF8001u), Answer::Yes, Outcome::Ready},
};

INSTANTIATE_TEST_SUITE_P(Panel, StartOutcome, testing::ValuesIn(kResults), CaseName());

// The runtime may write over the block it is given; every Start must fill
// it afresh rather than pass on what the last call left there.
decltype(g_runtime.ukxStart) g_recordingStart = nullptr;

std::int32_t KXAPI StartThenScribble(const char* path, std::int32_t kind, const StartParams* params)
{
    const std::int32_t result = g_recordingStart(path, kind, params);
    std::memset(const_cast<StartParams*>(params), 0xA5, sizeof(StartParams));
    return result;
}

struct FileNameCase {
    const char* name;
    std::string fileName;
    std::optional<std::int32_t> kind;  // none: refused
};

class StartFileName : public PanelTest, public testing::WithParamInterface<FileNameCase> {};

TEST_P(StartFileName, KindAndPath)
{
    const FileNameCase& c = GetParam();
    Open([&] {
        ASSERT_NO_FATAL_FAILURE(ReachReady());
        g_recordingStart = g_runtime.ukxStart;
        g_runtime.ukxStart = StartThenScribble;
        SetText(dlg, IDC_FILE_NAME, c.fileName);
        // A result that keeps the panel in Ready, so that Start can be pressed again.
        fake.script.startResult = 1;

        std::vector<RuntimeCall> calls;
        std::vector<BoxRecord> boxes;
        for (int press = 0; press < 2; ++press) {
            Click(dlg, IDC_START);
            if (c.kind) {
                const std::vector<RuntimeCall> start = StartCalls(c.fileName, *c.kind);
                calls.insert(calls.end(), start.begin(), start.end());
                boxes.push_back(OkBox(StartMessageText(1)));
            } else {
                boxes.push_back(OkBox("Unknown file type!"));
            }
            EXPECT_EQ(fake.calls, calls) << "press " << press + 1;
            EXPECT_EQ(answerer.boxes, boxes) << "press " << press + 1;
            EXPECT_EQ(ViewOf(dlg), ReadyView(kFakeModel)) << "press " << press + 1;
        }
        EXPECT_EQ(qobject_cast<QLineEdit*>(dlg.GetDlgItem(IDC_FILE_NAME)->GetSafeHwnd())->text(),
                  QString::fromStdString(c.fileName));
    });
}

const FileNameCase kFileNames[] = {
    {"LowerKxwPassedUnchanged", "/waves/a.kxw", kKindKxw},
    {"UpperKxv", "A.KXV", kKindKxv},
    {"MixedKxv", "b.Kxv", kKindKxv},
    {"ExtensionAlone", ".kxv", kKindKxv},
    {"BrowsePatternPassedAsIs", kWaveformPattern, kKindKxv},
    {"LongPathPassedWhole", "/" + std::string(100000, 'p') + ".kxw", kKindKxw},
    {"NonAsciiPathPassedAsUtf8", "/wellen/M\xC3\xBCller/\xE6\xB3\xA2\xE5\xBD\xA2.KXW", kKindKxw},
    {"Empty", "", std::nullopt},
    {"ThreeLetters", "kxw", std::nullopt},
    {"TrailingBlank", "a.kxw ", std::nullopt},
    {"LongerExtension", "a.kxwv", std::nullopt},
    {"NonAsciiTail", "a.kx\xC3\xBC", std::nullopt},
    // Pasted text may hold a NUL; the name ends there, as the window's text does.
    {"NulEndsTheName", std::string("a\0.kxw", 6), std::nullopt},
};

INSTANTIATE_TEST_SUITE_P(Panel, StartFileName, testing::ValuesIn(kFileNames), CaseName());

}  // namespace
