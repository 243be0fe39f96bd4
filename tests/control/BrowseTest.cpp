// Browse in each state where the panel offers it: the file dialog cancelled
// leaves the initial pattern in File Name and touches nothing else.
#include <gtest/gtest.h>

#include <QApplication>
#include <QFileDialog>
#include <QTimer>

#include "ControlIds.h"
#include "PanelFixture.h"

namespace {

using ::PrintTo;  // so that the cases here print as their names

// Cancels every file dialog as soon as it runs, counting them.
class FileDialogCanceller : public QObject {
public:
    FileDialogCanceller() { qApp->installEventFilter(this); }
    ~FileDialogCanceller() override { qApp->removeEventFilter(this); }

    int opened = 0;
    int modal = 0;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Show) {
            if (auto* dialog = qobject_cast<QFileDialog*>(watched)) {
                ++opened;
                QTimer::singleShot(0, dialog, [this, dialog] {
                    if (QApplication::activeModalWidget() == dialog)
                        ++modal;
                    dialog->reject();
                });
            }
        }
        return false;
    }
};

enum class From { Unavailable, NoDevice, Ready, Running };

struct BrowseCase {
    const char* name;
    From from;
    int dialogs;  // opened by two clicks
    std::string fileName;
};

class Browse : public PanelTest, public testing::WithParamInterface<BrowseCase> {};

TEST_P(Browse, CancelledTwice)
{
    const BrowseCase& c = GetParam();
    FileDialogCanceller canceller;
    Open([&] {
        if (c.from == From::Unavailable)
            dlg.GetDlgItem(IDC_GET_HARDWARE)->EnableWindow(FALSE);  // as a failed binding leaves it
        if (c.from == From::Ready) {
            ASSERT_NO_FATAL_FAILURE(ReachReady());
        }
        if (c.from == From::Running) {
            ASSERT_NO_FATAL_FAILURE(ReachRunning());
        }
        SetText(dlg, IDC_FILE_NAME, "/waves/chosen before.kxw");
        const PanelView before = ViewOf(dlg);

        for (int click = 1; click <= 2; ++click) {
            Click(dlg, IDC_BROWSE);
            EXPECT_EQ(TextOf(dlg, IDC_FILE_NAME), c.fileName) << "click " << click;
            EXPECT_EQ(ViewOf(dlg), before) << "click " << click;
            // Cancel leaves the pattern: the next click starts from it again.
            SetText(dlg, IDC_FILE_NAME, "/waves/chosen before.kxw");
        }
        EXPECT_EQ(fake.calls, std::vector<RuntimeCall>{});
    });
    EXPECT_EQ(canceller.opened, c.dialogs);
    EXPECT_EQ(canceller.modal, c.dialogs);
    EXPECT_EQ(answerer->boxes, std::vector<BoxRecord>{});
}

const BrowseCase kBrowses[] = {
    {"Unavailable", From::Unavailable, 2, "*.kxw;*.kxv"},
    {"NoDevice", From::NoDevice, 2, "*.kxw;*.kxv"},
    {"Ready", From::Ready, 2, "*.kxw;*.kxv"},
    {"RunningOffersNoBrowse", From::Running, 0, "/waves/chosen before.kxw"},
};

INSTANTIATE_TEST_SUITE_P(Panel, Browse, testing::ValuesIn(kBrowses),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
