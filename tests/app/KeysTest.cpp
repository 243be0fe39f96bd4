// The operator window's keyboard: how the dialog ends
// (Enter, Esc, the close box), Enter and Space on a push button, the Tab
// order, text beyond Qt's default length cap, and F1. Keys go in as the
// window system delivers them, to the window and from there to its focus.
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QProcess>
#include <QTemporaryDir>
#include <QUrl>

#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "ControlIds.h"
#include "DialogHarness.h"
#include "FakeRuntime.h"
#include "QiroDlg.h"
#include "TableCases.h"
#include "WindowTestSupport.h"

namespace {

using ::PrintTo;  // the cases here print as their names

using Names = std::vector<std::string>;
using Setup = std::function<void(CQiroDlg&)>;

const Names kGetHardwareCalls = {"ukxInitEx", "ukxGetStatus", "kxInterfaceName"};

void NoDevice(CQiroDlg&) {}

void Unavailable(CQiroDlg& dlg)
{
    dlg.GetDlgItem(IDC_GET_HARDWARE)->EnableWindow(FALSE);
}

// Runs the window on the fake runtime: `setup` brings the panel into a
// state, then the runtime's log is cleared and `body` runs.
int RunWindow(CQiroDlg& dlg, FakeRuntime& fake, const Setup& setup,
              const std::function<void()>& body)
{
    return RunModal(dlg, [&] {
        fake.Install();
        setup(dlg);
        fake.Clear();
        body();
    });
}

// --- How the dialog ends ---------------------------------------------------

struct EndingCase {
    const char* name;
    int focus;  // the control with the focus
    std::function<void(CQiroDlg&)> act;
    int result;   // what DoModal returns
    Names calls;  // what the runtime was asked on the way
};

class DialogEnds : public testing::TestWithParam<EndingCase> {};

TEST_P(DialogEnds, WithTheResultOfTheKey)
{
    const EndingCase& c = GetParam();
    BoxAnswerer boxes;
    CQiroDlg dlg;
    OtherDialogCloser others(dlg);
    FakeRuntime fake;
    const int result = RunWindow(dlg, fake, NoDevice, [&] {
        Item(dlg, c.focus)->setFocus();
        c.act(dlg);
        EXPECT_FALSE(dlg.GetSafeHwnd()->isVisible()) << "the dialog goes on";
    });
    EXPECT_EQ(result, c.result);
    EXPECT_EQ(fake.CallNames(), c.calls);
    EXPECT_TRUE(boxes.boxes.empty());
    EXPECT_EQ(others.closed, Names{});
}

INSTANTIATE_TEST_SUITE_P(
    Keys, DialogEnds,
    testing::Values(EndingCase{"EnterInModelName",
                               IDC_MODEL_NAME,
                               [](CQiroDlg& d) { Press(d, Qt::Key_Return); },
                               IDOK,
                               {}},
                    EndingCase{"EnterInFileName",
                               IDC_FILE_NAME,
                               [](CQiroDlg& d) { Press(d, Qt::Key_Return); },
                               IDOK,
                               {}},
                    EndingCase{"KeypadEnterInFileName",
                               IDC_FILE_NAME,
                               [](CQiroDlg& d) { Press(d, Qt::Key_Enter, Qt::KeypadModifier); },
                               IDOK,
                               {}},
                    EndingCase{"EscInModelName",
                               IDC_MODEL_NAME,
                               [](CQiroDlg& d) { Press(d, Qt::Key_Escape); },
                               IDCANCEL,
                               {}},
                    EndingCase{"EscOnGetHardware",
                               IDC_GET_HARDWARE,
                               [](CQiroDlg& d) { Press(d, Qt::Key_Escape); },
                               IDCANCEL,
                               {}},
                    EndingCase{"CloseBox",
                               IDC_MODEL_NAME,
                               [](CQiroDlg& d) { d.GetSafeHwnd()->close(); },
                               IDCANCEL,
                               {}},
                    // A button disabled while it has the focus keeps it, as under the
                    // dialog manager, and Enter there is the dialog's IDOK.
                    EndingCase{"EnterOnFocusedDisabledButton",
                               IDC_GET_HARDWARE,
                               [](CQiroDlg& d) {
                                   d.GetDlgItem(IDC_GET_HARDWARE)->EnableWindow(FALSE);
                                   Press(d, Qt::Key_Return);
                               },
                               IDOK,
                               {}},
                    // Get Hardware disables itself and the focus moves on to Start:
                    // Esc there still ends the dialog.
                    EndingCase{"EscAfterEnterOnGetHardware", IDC_GET_HARDWARE,
                               [](CQiroDlg& d) {
                                   Press(d, Qt::Key_Return);
                                   EXPECT_TRUE(d.GetSafeHwnd()->isVisible())
                                       << "Enter on Get Hardware ended the dialog";
                                   Press(d, Qt::Key_Escape);
                               },
                               IDCANCEL, kGetHardwareCalls}),
    CaseName());

// --- A handler that disables its own button moves the focus on -------------

struct FocusCase {
    const char* name;
    Setup setup;
    int button;  // focused and pressed with Enter; it disables itself
    int next;    // the next enabled control in tab order, after the handler
};

class FocusMovesOn : public testing::TestWithParam<FocusCase> {};

TEST_P(FocusMovesOn, ToTheNextEnabledControlAndTheKeysGoOnWorking)
{
    const FocusCase& c = GetParam();
    BoxAnswerer boxes;
    CQiroDlg dlg;
    FakeRuntime fake;
    const int result = RunWindow(dlg, fake, c.setup, [&] {
        SetText(dlg, IDC_FILE_NAME, kStartedFile);
        Item(dlg, c.button)->setFocus();
        Press(dlg, Qt::Key_Return);
        ASSERT_FALSE(IsEnabled(dlg, c.button));
        EXPECT_EQ(dlg.GetSafeHwnd()->focusWidget(), Item(dlg, c.next));
        Press(dlg, Qt::Key_Escape);
    });
    EXPECT_EQ(result, IDCANCEL);
    EXPECT_TRUE(boxes.boxes.empty());
}

INSTANTIATE_TEST_SUITE_P(
    Keys, FocusMovesOn,
    testing::Values(FocusCase{"GetHardwareToStart", NoDevice, IDC_GET_HARDWARE, IDC_START},
                    FocusCase{"StartToStop", BringToReady, IDC_START, IDC_STOP},
                    FocusCase{"ShutdownToBrowse", BringToReady, IDC_SHUTDOWN, IDC_BROWSE}),
    CaseName());

// --- Commands of disabled controls, as another program can post them --------

struct DisabledCommandCase {
    const char* name;
    Setup setup;
    int button;  // disabled in that state
};

class DisabledCommand : public testing::TestWithParam<DisabledCommandCase> {};

TEST_P(DisabledCommand, IsIgnored)
{
    const DisabledCommandCase& c = GetParam();
    BoxAnswerer boxes;
    CQiroDlg dlg;
    OtherDialogCloser others(dlg);
    FakeRuntime fake;
    RunWindow(dlg, fake, c.setup, [&] {
        ASSERT_FALSE(IsEnabled(dlg, c.button));
        const PanelView before = ViewOf(dlg);
        dlg.SendMessage(WM_COMMAND, MAKEWPARAM(c.button, BN_CLICKED), 0);
        EXPECT_EQ(ViewOf(dlg), before);
        EXPECT_TRUE(dlg.GetSafeHwnd()->isVisible());
    });
    EXPECT_EQ(fake.CallNames(), Names{});
    EXPECT_TRUE(boxes.boxes.empty());
    EXPECT_EQ(others.closed, Names{});
}

INSTANTIATE_TEST_SUITE_P(
    Commands, DisabledCommand,
    testing::Values(DisabledCommandCase{"GetHardwareUnavailable", Unavailable, IDC_GET_HARDWARE},
                    DisabledCommandCase{"GetHardwareInReady", BringToReady, IDC_GET_HARDWARE},
                    DisabledCommandCase{"StartInNoDevice", NoDevice, IDC_START},
                    DisabledCommandCase{"StartInRunning", BringToRunning, IDC_START},
                    DisabledCommandCase{"StopInNoDevice", NoDevice, IDC_STOP},
                    DisabledCommandCase{"ShutdownInNoDevice", NoDevice, IDC_SHUTDOWN},
                    DisabledCommandCase{"BrowseInRunning", BringToRunning, IDC_BROWSE}),
    CaseName());

// --- Enter and Space on an enabled push button: its click -------------------

struct ButtonKeyCase {
    const char* name;
    Setup setup;
    int button;
    Qt::Key key;
    Names calls;
};

class ButtonKey : public testing::TestWithParam<ButtonKeyCase> {};

TEST_P(ButtonKey, ClicksTheFocusedButtonAndTheWindowStays)
{
    const ButtonKeyCase& c = GetParam();
    BoxAnswerer boxes;
    CQiroDlg dlg;
    FakeRuntime fake;
    RunWindow(dlg, fake, c.setup, [&] {
        SetText(dlg, IDC_FILE_NAME, "/tmp/wave.kxw");
        Item(dlg, c.button)->setFocus();
        Press(dlg, c.key);
        EXPECT_TRUE(dlg.GetSafeHwnd()->isVisible());
    });
    EXPECT_EQ(fake.CallNames(), c.calls);
    EXPECT_TRUE(boxes.boxes.empty());
}

INSTANTIATE_TEST_SUITE_P(
    Keys, ButtonKey,
    testing::Values(ButtonKeyCase{"EnterOnGetHardware", NoDevice, IDC_GET_HARDWARE, Qt::Key_Return,
                                  kGetHardwareCalls},
                    ButtonKeyCase{"SpaceOnGetHardware", NoDevice, IDC_GET_HARDWARE, Qt::Key_Space,
                                  kGetHardwareCalls},
                    ButtonKeyCase{"EnterOnStart",
                                  BringToReady,
                                  IDC_START,
                                  Qt::Key_Return,
                                  {"ukxAdjVolt", "ukxAdjVolt", "ukxStart"}},
                    ButtonKeyCase{
                        "EnterOnStop", BringToRunning, IDC_STOP, Qt::Key_Return, {"ukxStop"}},
                    ButtonKeyCase{"EnterOnShutdown",
                                  BringToReady,
                                  IDC_SHUTDOWN,
                                  Qt::Key_Return,
                                  {"ukxStop", "ukxShutdown"}}),
    CaseName());

// --- Tab order: template order, disabled buttons skipped --------------------

struct TabCase {
    const char* name;
    Setup setup;
    Qt::KeyboardModifiers modifiers;  // Shift: backwards
    std::vector<int> order;           // from Model Name round to it again
};

class TabOrder : public testing::TestWithParam<TabCase> {};

TEST_P(TabOrder, FollowsTheTemplateSkippingDisabledControls)
{
    const TabCase& c = GetParam();
    CQiroDlg dlg;
    FakeRuntime fake;
    RunWindow(dlg, fake, c.setup, [&] {
        Item(dlg, IDC_MODEL_NAME)->setFocus();
        std::vector<int> visited = {IDC_MODEL_NAME};
        for (std::size_t i = 1; i < c.order.size(); ++i) {
            Press(dlg, Qt::Key_Tab, c.modifiers);
            int id = 0;
            for (int candidate : {IDC_MODEL_NAME, IDC_FILE_NAME, IDC_GET_HARDWARE, IDC_START,
                                  IDC_STOP, IDC_SHUTDOWN, IDC_BROWSE}) {
                if (dlg.GetSafeHwnd()->focusWidget() == Item(dlg, candidate))
                    id = candidate;
            }
            visited.push_back(id);
        }
        EXPECT_EQ(visited, c.order);
    });
}

INSTANTIATE_TEST_SUITE_P(
    Keys, TabOrder,
    testing::Values(
        TabCase{"NoDevice",
                NoDevice,
                Qt::NoModifier,
                {IDC_MODEL_NAME, IDC_FILE_NAME, IDC_GET_HARDWARE, IDC_BROWSE, IDC_MODEL_NAME}},
        TabCase{"NoDeviceBackwards",
                NoDevice,
                Qt::ShiftModifier,
                {IDC_MODEL_NAME, IDC_BROWSE, IDC_GET_HARDWARE, IDC_FILE_NAME, IDC_MODEL_NAME}},
        TabCase{"Unavailable",
                Unavailable,
                Qt::NoModifier,
                {IDC_MODEL_NAME, IDC_FILE_NAME, IDC_BROWSE, IDC_MODEL_NAME}},
        TabCase{"Ready",
                BringToReady,
                Qt::NoModifier,
                {IDC_MODEL_NAME, IDC_FILE_NAME, IDC_START, IDC_STOP, IDC_SHUTDOWN, IDC_BROWSE,
                 IDC_MODEL_NAME}},
        TabCase{"Running",
                BringToRunning,
                Qt::NoModifier,
                {IDC_MODEL_NAME, IDC_FILE_NAME, IDC_STOP, IDC_SHUTDOWN, IDC_MODEL_NAME}}),
    CaseName());

// --- Edit fields take text of any length -------------------------------------

class LongText : public testing::TestWithParam<int> {};

TEST_P(LongText, IsKeptWholeAndTypedOnto)
{
    const int id = GetParam();
    CQiroDlg dlg;
    RunModal(dlg, [&] {
        const std::string text(40000, 'x');  // Qt's default cap is 32767
        dlg.SetDlgItemText(id, text.c_str());
        EXPECT_EQ(TextOf(dlg, id).size(), text.size());

        Item(dlg, id)->setFocus();
        Press(dlg, Qt::Key_End);
        QTest::keyClick(dlg.GetSafeHwnd()->windowHandle(), 'y');
        EXPECT_EQ(TextOf(dlg, id), text + "y");
    });
}

INSTANTIATE_TEST_SUITE_P(Keys, LongText, testing::Values(IDC_MODEL_NAME, IDC_FILE_NAME),
                         [](const auto& info) {
                             return info.param == IDC_MODEL_NAME ? "ModelName" : "FileName";
                         });

// --- F1 ------------------------------------------------------------------

// Stands in for xdg-open, the desktop's opener of help pages, on a PATH of
// its own: records what it is asked to open and ends with `status` (3 is
// xdg-open's "no program to open it with"). Without a status, there is no
// opener on the PATH at all.
class HelpOpener {
public:
    explicit HelpOpener(std::optional<int> status) : m_path(qgetenv("PATH"))
    {
        if (status) {
            QFile script(m_folder.filePath("xdg-open"));
            EXPECT_TRUE(script.open(QIODevice::WriteOnly));
            script.write(QStringLiteral("#!/bin/sh\nprintf '%s\\n' \"$@\" >> '%1'\nexit %2\n")
                             .arg(m_folder.filePath("opened"))
                             .arg(*status)
                             .toLocal8Bit());
            script.close();
            script.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        }
        qputenv("PATH", m_folder.path().toLocal8Bit());
    }
    ~HelpOpener() { qputenv("PATH", m_path); }

    // What it was asked to open, one line a time.
    QStringList Opened() const
    {
        QFile record(m_folder.filePath("opened"));
        return record.open(QIODevice::ReadOnly)
                   ? QString::fromLocal8Bit(record.readAll()).split('\n', Qt::SkipEmptyParts)
                   : QStringList();
    }
    // Waits until every opener started has ended and its end been handled.
    static bool AllEnded()
    {
        return QTest::qWaitFor([] { return qApp->findChildren<QProcess*>().isEmpty(); }, 10000);
    }

private:
    QTemporaryDir m_folder;
    QByteArray m_path;
};

// Runs `body` with the operator window as the application's main window,
// as InitInstance has it.
int RunAsMainWindow(CQiroDlg& dlg, const std::function<void()>& body)
{
    AfxGetApp()->m_pMainWnd = &dlg;
    return RunModal(dlg, body);
}

std::string HelpPage()
{
    return (QCoreApplication::applicationFilePath() + ".html").toStdString();
}

std::string HelpFailure()
{
    return "Failed to launch help.\n\nOpen the help page in a web browser: " + HelpPage();
}

class HelpKey : public testing::TestWithParam<int> {};

TEST_P(HelpKey, AsksTheOpenerForContext0x20066InThePageBesideTheProgram)
{
    BoxAnswerer boxes;
    HelpOpener opener(0);
    CQiroDlg dlg;
    RunAsMainWindow(dlg, [&] {
        Item(dlg, GetParam())->setFocus();
        Press(dlg, Qt::Key_F1);
        EXPECT_TRUE(HelpOpener::AllEnded());
        EXPECT_TRUE(dlg.GetSafeHwnd()->isVisible());
    });
    ASSERT_EQ(opener.Opened().size(), 1);
    const QUrl page(opener.Opened().front());
    EXPECT_EQ(page.toLocalFile().toStdString(), HelpPage());
    EXPECT_EQ(page.fragment(), "0x20066");
    EXPECT_TRUE(boxes.boxes.empty());
}

INSTANTIATE_TEST_SUITE_P(Help, HelpKey,
                         testing::Values(IDC_MODEL_NAME, IDC_FILE_NAME, IDC_GET_HARDWARE));

class HelpKeyWithModifier : public testing::TestWithParam<Qt::KeyboardModifiers> {};

TEST_P(HelpKeyWithModifier, DoesNothing)
{
    BoxAnswerer boxes;
    HelpOpener opener(0);
    CQiroDlg dlg;
    RunAsMainWindow(dlg, [&] {
        Press(dlg, Qt::Key_F1, GetParam());
        // The opener is started while the key is handled, or not at all.
        EXPECT_TRUE(qApp->findChildren<QProcess*>().isEmpty());
        EXPECT_TRUE(dlg.GetSafeHwnd()->isVisible());
    });
    EXPECT_TRUE(opener.Opened().isEmpty());
    EXPECT_TRUE(boxes.boxes.empty());
}

INSTANTIATE_TEST_SUITE_P(Help, HelpKeyWithModifier,
                         testing::Values(Qt::ShiftModifier, Qt::ControlModifier, Qt::AltModifier,
                                         Qt::ShiftModifier | Qt::ControlModifier));

// No opener on the PATH, or one that finds no browser: the box says where
// the page is, and the window goes on with the focus where it was.
class HelpKeyWithoutBrowser : public testing::TestWithParam<std::optional<int>> {};

TEST_P(HelpKeyWithoutBrowser, ShowsTheHelpFailureBoxWithThePagesPlaceAndTheWindowGoesOn)
{
    qunsetenv("BROWSER");
    HelpOpener opener(GetParam());
    BoxAnswerer boxes;
    CQiroDlg dlg;
    const int result = RunAsMainWindow(dlg, [&] {
        Press(dlg, Qt::Key_F1);
        EXPECT_TRUE(HelpOpener::AllEnded());
        EXPECT_TRUE(QTest::qWaitFor([&] { return !boxes.boxes.empty(); }, 10000));
        EXPECT_TRUE(dlg.GetSafeHwnd()->isVisible());
        EXPECT_TRUE(QTest::qWaitFor(
            [&] { return dlg.GetSafeHwnd()->focusWidget() == Item(dlg, IDC_MODEL_NAME); }, 10000));
        Press(dlg, Qt::Key_Escape);
    });

    EXPECT_EQ(result, IDCANCEL);
    ASSERT_EQ(boxes.boxes.size(), 1u);
    const BoxRecord& box = boxes.boxes.front();
    EXPECT_EQ(box.text, HelpFailure());
    EXPECT_EQ(box.title,
              QFileInfo(QCoreApplication::applicationFilePath()).completeBaseName().toStdString());
    EXPECT_EQ(box.buttons, Names{"OK"});
    EXPECT_EQ(box.icon, QMessageBox::NoIcon);
}

INSTANTIATE_TEST_SUITE_P(Help, HelpKeyWithoutBrowser, testing::Values(std::nullopt, 3, 4),
                         [](const auto& info) {
                             return info.param ? "OpenerEndsWith" + std::to_string(*info.param)
                                               : std::string("NoOpener");
                         });

}  // namespace
