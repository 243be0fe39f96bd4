// Get Hardware, Stop and Shutdown against the recording fake runtime: the
// calls made, the boxes shown and the panel afterwards, checked together.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QKeyEvent>
#include <QLineEdit>

#include "ControlIds.h"
#include "PanelFixture.h"

namespace {

using ::PrintTo;  // the cases here print as their names

// What the operator typed into Model Name before the action.
const std::string kTyped = "typed by the operator";

// kTransitions copies these while the constants here are initialised in order of definition, so
// they have to stay above that table.
const RuntimeCall kInit = Call("ukxInitEx", {0, 0});
const RuntimeCall kStatus = Call("ukxGetStatus");
const RuntimeCall kStop = Call("ukxStop");
const RuntimeCall kShutdown = Call("ukxShutdown");

// kxInterfaceName for `device`, with its 64-byte buffer arriving zeroed.
RuntimeCall InterfaceName(std::int64_t device)
{
    return Call("kxInterfaceName", {device, 0, 0, 64, 1});
}

// AfterShutdown is reached by way of Ready and a Shutdown click, so it covers a window that has
// already held a device, which NoDevice does not.
enum class From { NoDevice, Ready, Running, AfterShutdown };

struct TransitionCase {
    const char* name;
    From from;
    // With 0 the action ends at kInit and shows no box; the Get Hardware rows with 1 go on to read
    // the status word.
    std::int32_t initResult;
    std::uint32_t status;
    int button;
    std::vector<RuntimeCall> calls;
    std::vector<BoxRecord> boxes;
    // Includes the Model Name text: kTyped where the action leaves the field alone, kFakeModel
    // after a detection, empty after a shutdown.
    PanelView after;
};

class Transition : public PanelTest, public testing::WithParamInterface<TransitionCase> {};

TEST_P(Transition, CallsBoxesAndPanel)
{
    const TransitionCase& c = GetParam();
    // The calls made by the time each box opened.
    std::vector<std::vector<RuntimeCall>> callsAtBox;
    // Each box gets its own copy of the log, since fake.calls can still grow. In
    // GetHardwareFindsNone a box opened before the shutdown call would record two calls, kInit and
    // kStatus, and fail against the row's three.
    answerer.whileOpen = [&](const BoxRecord&) { callsAtBox.push_back(fake.calls); };

    Open([&] {
        if (c.from == From::Ready || c.from == From::AfterShutdown) {
            // A fatal failure inside ReachReady returns only from that function; the macro also
            // leaves this lambda, so the button under test is not clicked from a wrong state. The
            // checks after Open still run.
            ASSERT_NO_FATAL_FAILURE(ReachReady());
        }
        if (c.from == From::Running) {
            ASSERT_NO_FATAL_FAILURE(ReachRunning());
        }
        if (c.from == From::AfterShutdown) {
            Click(dlg, IDC_SHUTDOWN);
            // Drops the kStop and kShutdown just logged, so that the row lists only the calls of
            // its own button.
            fake.Clear();
        }
        // Typed only now, because reaching Ready or Running requires Model Name to hold
        // kFakeModel; the script changes only now because getting there needs hardware to be
        // found.
        SetText(dlg, IDC_MODEL_NAME, kTyped);
        fake.script.initResult = c.initResult;
        fake.script.status = c.status;

        Click(dlg, c.button);

        EXPECT_EQ(fake.calls, c.calls);
        EXPECT_EQ(answerer.boxes, c.boxes);
        EXPECT_EQ(ViewOf(dlg), c.after);
    });
    // Every box opens only after all the calls of its action.
    for (const std::vector<RuntimeCall>& calls : callsAtBox)
        EXPECT_EQ(calls, c.calls);
}

const TransitionCase kTransitions[] = {
    {"GetHardwareInitFails",
     From::NoDevice,
     0,
     1,
     IDC_GET_HARDWARE,
     {kInit},
     {},
     NoDeviceView(kTyped)},
    {"GetHardwareFindsNone",
     From::NoDevice,
     1,
     0,
     IDC_GET_HARDWARE,
     {kInit, kStatus, kShutdown},
     {OkBox("No Hardware!")},
     NoDeviceView(kTyped)},
    {"GetHardwareFindsDevice",
     From::NoDevice,
     1,
     1,
     IDC_GET_HARDWARE,
     {kInit, kStatus, InterfaceName(0)},
     {},
     ReadyView(kFakeModel)},
    {"GetHardwareAgainAfterShutdown",
     From::AfterShutdown,
     1,
     1,
     IDC_GET_HARDWARE,
     {kInit, kStatus, InterfaceName(0)},
     {},
     ReadyView(kFakeModel)},
    {"StopInReady", From::Ready, 1, 1, IDC_STOP, {kStop}, {}, ReadyView(kTyped)},
    {"StopInRunning", From::Running, 1, 1, IDC_STOP, {kStop}, {}, ReadyView(kTyped)},
    {"ShutdownFromReady", From::Ready, 1, 1, IDC_SHUTDOWN, {kStop, kShutdown}, {}, NoDeviceView()},
    {"ShutdownFromRunning",
     From::Running,
     1,
     1,
     IDC_SHUTDOWN,
     {kStop, kShutdown},
     {},
     NoDeviceView()},
};

INSTANTIATE_TEST_SUITE_P(Panel, Transition, testing::ValuesIn(kTransitions), CaseName());

// One status word and what kxInterfaceName leaves in the name buffer.
struct DetectionCase {
    const char* name;
    std::uint32_t status;
    std::string nameBytes;
    std::optional<std::int64_t> device;  // none: no hardware
    QString shown;                       // Model Name afterwards
};

class Detection : public PanelTest, public testing::WithParamInterface<DetectionCase> {};

TEST_P(Detection, StatusWordAndNameBuffer)
{
    const DetectionCase& c = GetParam();
    Open([&] {
        fake.script.status = c.status;
        fake.script.modelNameBytes = c.nameBytes;
        Click(dlg, IDC_GET_HARDWARE);

        const auto* modelName =
            qobject_cast<QLineEdit*>(dlg.GetDlgItem(IDC_MODEL_NAME)->GetSafeHwnd());
        EXPECT_EQ(modelName->text(), c.shown);
        if (c.device) {
            EXPECT_EQ(fake.calls, (std::vector{kInit, kStatus, InterfaceName(*c.device)}));
            EXPECT_EQ(answerer.boxes, std::vector<BoxRecord>{});
            // The name was checked above, so the expected view takes it from the field itself and
            // this compares the buttons and lamp.
            EXPECT_EQ(ViewOf(dlg), ReadyView(TextOf(dlg, IDC_MODEL_NAME)));
        } else {
            EXPECT_EQ(fake.calls, (std::vector{kInit, kStatus, kShutdown}));
            EXPECT_EQ(answerer.boxes, std::vector{OkBox("No Hardware!")});
            EXPECT_EQ(ViewOf(dlg), NoDeviceView());
        }
    });
}

// The size of a std::string leaves out its own terminator, so the NUL has to be appended to be
// among the scripted bytes.
std::string WithNul(const std::string& text)
{
    return text + '\0';
}

const QChar kReplacement(0xFFFD);

// The device number is the upper 16 bits of the status: 0x80000001 gives 0x8000, which is 32768
// and not a negative number. Presence comes from the low byte, so 0x0000FF00 finds nothing while
// 0x80 finds device 0. The long names are sized against the 64-byte buffer: 63 characters and a
// NUL fill it exactly, and 64 leave no room for a terminator.
const DetectionCase kDetections[] = {
    {"BitZeroAloneIsDeviceZero", 0x00000001, WithNul("KX-1000"), 0, "KX-1000"},
    {"OnlyBits8To15MeanNoHardware", 0x0000FF00, WithNul("KX-1000"), std::nullopt, ""},
    {"TopBitsAreDevice65535", 0xFFFF0001, WithNul("KX-1000"), 65535, "KX-1000"},
    {"DeviceNumberIsUnsigned", 0x80000001, WithNul("KX-1000"), 32768, "KX-1000"},
    {"Bit7AloneIsPresent", 0x00000080, WithNul("KX-1000"), 0, "KX-1000"},
    {"NameOf63CharactersShownWhole", 1, WithNul(std::string(63, 'N')), 0, QString(63, u'N')},
    {"NameWithoutNulShowsThe64Bytes", 1, std::string(64, 'N'), 0, QString(64, u'N')},
    {"NothingWrittenShowsNothing", 1, "", 0, ""},
    {"Utf8NameShownAsText", 1, WithNul("Mod\xC3\xA8le \xCE\xA9"), 0,
     QString::fromUtf8("Mod\xC3\xA8le \xCE\xA9")},
    {"InvalidBytesShowAsReplacement", 1, WithNul("KX\xFF-1"), 0,
     QString("KX") + kReplacement + "-1"},
    // The two bytes that begin a three-byte character, cut off by the buffer's end.
    {"CutSequenceAtBufferEndShowsReplacements", 1, std::string(62, 'N') + "\xE2\x82", 0,
     QString(62, u'N') + kReplacement + kReplacement},
};

INSTANTIATE_TEST_SUITE_P(Panel, Detection, testing::ValuesIn(kDetections), CaseName());

// Closing the window ends the program as it is: running output is neither
// stopped nor shut down.
struct ClosingCase {
    const char* name;
    std::function<void(CQiroDlg&)> close;
    int result;
};

class Closing : public PanelTest, public testing::WithParamInterface<ClosingCase> {};

TEST_P(Closing, WhileRunningCallsNothing)
{
    const ClosingCase& c = GetParam();
    const int result = Open([&] {
        ASSERT_NO_FATAL_FAILURE(ReachRunning());
        c.close(dlg);
        EXPECT_FALSE(dlg.GetSafeHwnd()->isVisible());
    });
    EXPECT_EQ(result, c.result);
    // ReachRunning emptied the log, so any call found here would come from closing; it is read
    // after Open to cover the whole way out.
    EXPECT_EQ(fake.calls, std::vector<RuntimeCall>{});
    EXPECT_EQ(answerer.boxes, std::vector<BoxRecord>{});
}

// The event goes straight to the widget, whatever has the focus, and is handled before this
// returns. It can live on the stack because sendEvent does not take ownership.
void PressKey(QWidget* widget, Qt::Key key)
{
    QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier);
    QCoreApplication::sendEvent(widget, &press);
}

const ClosingCase kClosings[] = {
    {"EscKey", [](CQiroDlg& dlg) { PressKey(dlg.GetSafeHwnd(), Qt::Key_Escape); }, IDCANCEL},
    {"CloseBox", [](CQiroDlg& dlg) { dlg.GetSafeHwnd()->close(); }, IDCANCEL},
    {"EnterInFileName",
     [](CQiroDlg& dlg) {
         // The key below is sent to the window and not to this field, so the field takes part only
         // by having the focus.
         dlg.GetDlgItem(IDC_FILE_NAME)->GetSafeHwnd()->setFocus();
         PressKey(dlg.GetSafeHwnd(), Qt::Key_Return);
     },
     IDOK},
};

INSTANTIATE_TEST_SUITE_P(Panel, Closing, testing::ValuesIn(kClosings), CaseName());

}  // namespace
