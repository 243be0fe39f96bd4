// The operator window as it opens: the program's start-up, the panel's
// first configuration, the window, its pictures, the message map at work
// and the minimised icon's arithmetic. The complete recording runtime sits
// beside the test program, so the window binds it and shows no box.
#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QScreen>
#include <QTimer>

#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include "ControlIds.h"
#include "DialogHarness.h"
#include "DialogUnits.h"
#include "FakeRuntime.h"
#include "QiroApp.h"
#include "QiroDlg.h"
#include "Resource.h"
#include "TableCases.h"
#include "WindowTestSupport.h"

namespace {

using ::PrintTo;  // the cases here print as their names

// Runs InitInstance; once the operator window shows, records what the
// application then holds as its main window and ends the dialog.
class MainWindowWatcher : public QObject {
public:
    MainWindowWatcher() { qApp->installEventFilter(this); }
    ~MainWindowWatcher() override { qApp->removeEventFilter(this); }

    int shows = 0;
    CQiroDlg* mainWindow = nullptr;  // valid only while InitInstance runs
    bool mainWindowIsShown = false;
    QString title;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        auto* dialog = qobject_cast<QDialog*>(watched);
        if (event->type() == QEvent::Show && dialog != nullptr &&
            qobject_cast<QMessageBox*>(dialog) == nullptr) {
            ++shows;
            title = dialog->windowTitle();
            mainWindow = dynamic_cast<CQiroDlg*>(AfxGetApp()->m_pMainWnd);
            mainWindowIsShown = mainWindow != nullptr && mainWindow->GetSafeHwnd() == dialog;
            QTimer::singleShot(0, dialog, [dialog] { dialog->done(IDCANCEL); });
        }
        return false;
    }
};

TEST(QiroApp, InitInstanceRunsTheOperatorWindowOnceAsMainWindowAndReturnsFalse)
{
    BoxAnswerer boxes;
    MainWindowWatcher watcher;
    CWinApp* app = AfxGetApp();
    ASSERT_NE(app, nullptr);

    EXPECT_EQ(app->InitInstance(), FALSE);

    EXPECT_EQ(watcher.shows, 1);
    EXPECT_NE(watcher.mainWindow, nullptr)
        << "the main window while the dialog runs is not a CQiroDlg";
    EXPECT_TRUE(watcher.mainWindowIsShown) << "the main window is not the window shown";
    EXPECT_EQ(watcher.title, "QIRO");
    EXPECT_EQ(app->m_pMainWnd, nullptr) << "the main-window pointer outlives the window";
    EXPECT_TRUE(boxes.boxes.empty());
}

TEST(QiroDlgStartup, OpensInNoDeviceWithEmptyFieldsAndTheFocusInModelName)
{
    BoxAnswerer boxes;
    CQiroDlg dlg;
    RunModal(dlg, [&] {
        const PanelView noDevice{true, false, false, false, true, {IDC_LAMP_IDLE}, ""};
        EXPECT_EQ(ViewOf(dlg), noDevice) << Describe(ViewOf(dlg));
        EXPECT_EQ(TextOf(dlg, IDC_FILE_NAME), "");
        EXPECT_EQ(dlg.GetSafeHwnd()->focusWidget(), Item(dlg, IDC_MODEL_NAME));
        ASSERT_TRUE(QTest::qWaitForWindowActive(dlg.GetSafeHwnd()))
            << "the window does not become active";
        EXPECT_EQ(QApplication::focusWidget(), Item(dlg, IDC_MODEL_NAME));
    });
    EXPECT_TRUE(boxes.boxes.empty());
}

TEST(QiroDlgStartup, WindowIsCaptionedFixedSizeWithoutMinMaxAndCentredInTheAvailableArea)
{
    BoxAnswerer boxes;
    CQiroDlg dlg;
    RunModal(dlg, [&] {
        QWidget* window = dlg.GetSafeHwnd();
        EXPECT_EQ(window->windowTitle(), "QIRO");
        EXPECT_FALSE(window->windowIcon().isNull());

        const DialogBaseUnits base = BaseUnitsOf(window->font());
        const QSize templateSize(DialogUnitsToPixelsX(231, base), DialogUnitsToPixelsY(51, base));
        EXPECT_EQ(window->size(), templateSize);
        EXPECT_EQ(window->minimumSize(), templateSize);
        EXPECT_EQ(window->maximumSize(), templateSize);

        const Qt::WindowFlags flags = window->windowFlags();
        EXPECT_TRUE(flags.testFlag(Qt::WindowTitleHint));
        EXPECT_TRUE(flags.testFlag(Qt::WindowSystemMenuHint));
        EXPECT_TRUE(flags.testFlag(Qt::WindowCloseButtonHint));
        EXPECT_FALSE(flags.testFlag(Qt::WindowMinimizeButtonHint));
        EXPECT_FALSE(flags.testFlag(Qt::WindowMaximizeButtonHint));
        EXPECT_FALSE(flags.testFlag(Qt::WindowContextHelpButtonHint));

        // Centred: the margins on either side differ by the odd pixel at most.
        const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
        const QRect frame = window->frameGeometry();
        const int left = frame.left() - area.left(), right = area.right() - frame.right();
        const int top = frame.top() - area.top(), bottom = area.bottom() - frame.bottom();
        EXPECT_LE(std::abs(left - right), 1) << "left " << left << ", right " << right;
        EXPECT_LE(std::abs(top - bottom), 1) << "top " << top << ", bottom " << bottom;
    });
}

// The message map at work: each message reaches its handler, seen by what
// the handler does. Enter, Esc, the close box and F1 go through the maps in
// KeysTest.cpp, painting in QiroDlgPaint below.
struct MessageCase {
    const char* name;
    std::function<void(CWnd&)> setup;
    UINT message;
    WPARAM wParam;
    std::vector<std::string> calls;    // what the handler asked of the runtime
    std::vector<std::string> dialogs;  // the dialogs it opened over the window
};

class QiroDlgMessage : public testing::TestWithParam<MessageCase> {};

TEST_P(QiroDlgMessage, ReachesItsHandler)
{
    const MessageCase& c = GetParam();
    BoxAnswerer boxes;
    CQiroDlg dlg;
    OtherDialogCloser others(dlg);
    FakeRuntime fake;
    RunModal(dlg, [&] {
        fake.Install();
        c.setup(dlg);
        fake.Clear();
        SetText(dlg, IDC_FILE_NAME, kStartedFile);
        dlg.SendMessage(c.message, c.wParam);
        EXPECT_TRUE(dlg.GetSafeHwnd()->isVisible());
    });
    EXPECT_EQ(fake.CallNames(), c.calls);
    EXPECT_EQ(others.closed, c.dialogs);
    EXPECT_TRUE(boxes.boxes.empty());
}

void NoDevice(CWnd&) {}

WPARAM ClickOf(int id)
{
    return MAKEWPARAM(id, BN_CLICKED);
}

INSTANTIATE_TEST_SUITE_P(
    Clicks, QiroDlgMessage,
    testing::Values(
        MessageCase{"GetHardware",
                    NoDevice,
                    WM_COMMAND,
                    ClickOf(IDC_GET_HARDWARE),
                    {"ukxInitEx", "ukxGetStatus", "kxInterfaceName"},
                    {}},
        MessageCase{"Start",
                    BringToReady,
                    WM_COMMAND,
                    ClickOf(IDC_START),
                    {"ukxAdjVolt", "ukxAdjVolt", "ukxStart"},
                    {}},
        MessageCase{"Stop", BringToRunning, WM_COMMAND, ClickOf(IDC_STOP), {"ukxStop"}, {}},
        MessageCase{"Shutdown",
                    BringToReady,
                    WM_COMMAND,
                    ClickOf(IDC_SHUTDOWN),
                    {"ukxStop", "ukxShutdown"},
                    {}},
        MessageCase{"Browse", NoDevice, WM_COMMAND, ClickOf(IDC_BROWSE), {}, {"QFileDialog"}}),
    CaseName());

// Dragged while minimised, the window shows its own icon.
TEST(QiroDlgDragIcon, IsTheWindowsIcon)
{
    CQiroDlg dlg;
    RunModal(dlg, [&] {
        EXPECT_EQ(dlg.SendMessage(WM_QUERYDRAGICON),
                  reinterpret_cast<LRESULT>(LoadIconA(IDI_QIRO)));
    });
}

// A picture takes its bitmap's size and keeps only its top-left corner from
// the template; each shows its own bitmap.
struct PictureCase {
    const char* name;
    int index;  // among the window's pictures, in template order
    int id;     // control number; -1 for the logo
    int bitmapId;
    int x, y;  // the template's corner, dialog units
    QSize pixels;
};

class QiroDlgPicture : public testing::TestWithParam<PictureCase> {};

TEST_P(QiroDlgPicture, TakesItsBitmapsPixelSizeAtTheTemplatesCorner)
{
    const PictureCase& c = GetParam();
    CQiroDlg dlg;
    RunModal(dlg, [&] {
        std::vector<QLabel*> pictures;
        for (QLabel* label : dlg.GetSafeHwnd()->findChildren<QLabel*>(Qt::FindDirectChildrenOnly)) {
            if (!label->pixmap().isNull())
                pictures.push_back(label);
        }
        ASSERT_EQ(pictures.size(), 4u);
        QLabel* picture = pictures[static_cast<std::size_t>(c.index)];
        if (c.id != -1) {
            EXPECT_EQ(picture, Item(dlg, c.id));
        }

        const DialogBaseUnits base = BaseUnitsOf(dlg.GetSafeHwnd()->font());
        const QPoint corner(DialogUnitsToPixelsX(c.x, base), DialogUnitsToPixelsY(c.y, base));
        EXPECT_EQ(picture->geometry(), QRect(corner, c.pixels));
        EXPECT_EQ(picture->pixmap().toImage(),
                  LoadBitmapResource(static_cast<UINT>(c.bitmapId)).toImage());
    });
}

INSTANTIATE_TEST_SUITE_P(
    Template, QiroDlgPicture,
    testing::Values(PictureCase{"Logo", 0, -1, IDB_LOGO, 166, 5, {120, 25}},
                    PictureCase{"GreyLamp", 1, IDC_LAMP_IDLE, IDB_LAMP_GREY, 218, 22, {16, 16}},
                    PictureCase{"GreenLamp", 2, IDC_LAMP_READY, IDB_LAMP_GREEN, 218, 22, {16, 16}},
                    PictureCase{"RedLamp", 3, IDC_LAMP_RUN, IDB_LAMP_RED, 218, 22, {16, 16}}),
    CaseName());

// Where the minimised window draws its icon: (width - icon + 1) / 2,
// truncated toward zero.
struct IconCase {
    int clientExtent, iconExtent, origin;
};

class MinimisedIcon : public testing::TestWithParam<IconCase> {};

TEST_P(MinimisedIcon, OriginRoundsTowardZero)
{
    const IconCase& c = GetParam();
    EXPECT_EQ(CentredIconOrigin(c.clientExtent, c.iconExtent), c.origin);
}

INSTANTIATE_TEST_SUITE_P(Template, MinimisedIcon,
                         testing::Values(IconCase{0, 32, -15}, IconCase{36, 32, 2},
                                         IconCase{1, 32, -15}, IconCase{2, 32, -14},
                                         IconCase{31, 32, 0}, IconCase{32, 32, 0},
                                         IconCase{33, 32, 1}));

// Painted minimised, the window erases its background and draws only its
// icon, centred; painted as usual it draws no icon of its own.
TEST(QiroDlgPaint, DrawsTheCentredIconOnlyWhileMinimised)
{
    BoxAnswerer boxes;
    CQiroDlg dlg;
    const auto hasRedNearCentre = [](const QImage& image) {
        const QPoint centre = image.rect().center();
        for (int y = centre.y() - 16; y < centre.y() + 16; ++y) {
            for (int x = centre.x() - 16; x < centre.x() + 16; ++x) {
                const QColor pixel = image.pixelColor(x, y);
                if (pixel.red() > 150 && pixel.green() < 80 && pixel.blue() < 80)
                    return true;
            }
        }
        return false;
    };
    RunModal(dlg, [&] {
        QWidget* window = dlg.GetSafeHwnd();
        QImage image(window->size(), QImage::Format_ARGB32);
        window->render(&image, QPoint(), QRegion(), QWidget::DrawWindowBackground);
        EXPECT_FALSE(hasRedNearCentre(image));

        window->showMinimized();
        ASSERT_TRUE(window->isMinimized());
        image.fill(Qt::black);
        window->render(&image, QPoint(), QRegion(), QWidget::DrawWindowBackground);
        EXPECT_TRUE(hasRedNearCentre(image));
        EXPECT_EQ(image.pixelColor(0, 0), window->palette().window().color());
    });
}

}  // namespace
