// Files dropped on the window: one waveform file goes into File Name while
// Browse is offered; anything else changes nothing, and no drop calls the
// runtime or changes a button or a lamp.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDropEvent>
#include <QMimeData>
#include <QUrl>

#include <string>
#include <vector>

#include "ControlIds.h"
#include "PanelFixture.h"

namespace {

using ::PrintTo;  // the cases here print as their names

struct DropCase {
    const char* name;
    StartState from;
    std::vector<std::string> urls;
    bool taken;  // File Name then holds the one file's path
};

constexpr const char* kBefore = "/waves/chosen before.kxw";

// Drags `urls` over the window and drops them there, as the window system
// delivers a drag from a file manager; whether the window would take it.
bool Drop(CWnd& window, const std::vector<std::string>& urls)
{
    QMimeData data;
    QList<QUrl> list;
    for (const std::string& url : urls)
        list.append(QUrl(QString::fromStdString(url)));
    data.setUrls(list);
    QWidget* widget = window.GetSafeHwnd();
    const QPoint middle = widget->rect().center();
    QDragEnterEvent enter(middle, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(widget, &enter);
    if (!enter.isAccepted())
        return false;
    QDropEvent drop(middle, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(widget, &drop);
    return drop.isAccepted();
}

class DroppedFiles : public PanelTest, public testing::WithParamInterface<DropCase> {};

TEST_P(DroppedFiles, GoIntoFileNameOnlyAsOneWaveformFileWhileBrowseIsOffered)
{
    const DropCase& c = GetParam();
    Open([&] {
        ASSERT_NO_FATAL_FAILURE(Reach(c.from));
        SetText(dlg, IDC_FILE_NAME, kBefore);
        const PanelView before = ViewOf(dlg);
        Drop(dlg, c.urls);
        const std::string path =
            c.taken ? QUrl(QString::fromStdString(c.urls[0])).toLocalFile().toStdString()
                    : std::string(kBefore);
        EXPECT_EQ(TextOf(dlg, IDC_FILE_NAME), path);
        EXPECT_EQ(ViewOf(dlg), before);
        EXPECT_EQ(fake.calls, std::vector<RuntimeCall>{});
    });
    EXPECT_EQ(answerer.boxes, std::vector<BoxRecord>{});
}

const DropCase kDrops[] = {
    {"OneKxvInNoDevice", StartState::NoDevice, {"file:///waves/run%201.kxv"}, true},
    {"OneKxwInReady", StartState::Ready, {"file:///waves/PATTERN.KXW"}, true},
    {"OneKxvInUnavailable", StartState::Unavailable, {"file:///waves/a.Kxv"}, true},
    {"NotWhileRunning", StartState::Running, {"file:///waves/next.kxw"}, false},
    {"AnotherKind", StartState::NoDevice, {"file:///waves/notes.txt"}, false},
    {"TwoWaveformFiles", StartState::Ready, {"file:///waves/a.kxw", "file:///waves/b.kxv"}, false},
    {"NoLocalFile", StartState::NoDevice, {"https://example.org/a.kxw"}, false},
};

INSTANTIATE_TEST_SUITE_P(Panel, DroppedFiles, testing::ValuesIn(kDrops), CaseName());

}  // namespace
