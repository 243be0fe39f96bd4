// Browse in each state where the panel offers it: the file dialog cancelled
// leaves the initial pattern in File Name and touches nothing else.
#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QFileDialog>
#include <QLineEdit>
#include <QTimer>

#include "BrowseDialog.h"
#include "ControlIds.h"
#include "PanelFixture.h"

namespace {

using ::PrintTo;  // the cases here print as their names

// Cancels every file dialog as soon as it runs, noting how it opened. It
// changes the filter and the name box first, so that a dialog that kept
// anything from the last click would show it.
class FileDialogCanceller : public QObject {
public:
    FileDialogCanceller() { qApp->installEventFilter(this); }
    ~FileDialogCanceller() override { qApp->removeEventFilter(this); }

    struct Opening {
        bool modal;
        bool firstFilter;
        QString nameBox;
        bool operator==(const Opening&) const = default;
    };
    std::vector<Opening> openings;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Show) {
            if (auto* dialog = qobject_cast<QFileDialog*>(watched))
                QTimer::singleShot(0, dialog, [this, dialog] { Cancel(dialog); });
        }
        return false;
    }

private:
    void Cancel(QFileDialog* dialog)
    {
        auto* nameBox = dialog->findChild<QLineEdit*>("fileNameEdit");
        const auto* filters = dialog->findChild<QComboBox*>("fileTypeCombo");
        openings.push_back({QApplication::activeModalWidget() == dialog,
                            filters && filters->currentIndex() == 0,
                            nameBox ? nameBox->text() : QString()});
        dialog->selectNameFilter(dialog->nameFilters().value(dialog->nameFilters().size() - 1));
        if (nameBox)
            nameBox->setText("typed in the dialog");
        dialog->reject();
    }
};

void PrintTo(const FileDialogCanceller::Opening& o, std::ostream* os)
{
    *os << (o.modal ? "modal" : "NOT modal")
        << (o.firstFilter ? ", first filter" : ", OTHER filter") << ", name box '"
        << o.nameBox.toStdString() << "'";
}

struct BrowseCase {
    const char* name;
    StartState from;
    bool offered;  // Browse enabled: each click opens the dialog
    std::string fileName;
};

class Browse : public PanelTest, public testing::WithParamInterface<BrowseCase> {};

TEST_P(Browse, CancelledTwice)
{
    const BrowseCase& c = GetParam();
    FileDialogCanceller canceller;
    Open([&] {
        ASSERT_NO_FATAL_FAILURE(Reach(c.from));
        SetText(dlg, IDC_FILE_NAME, "/waves/chosen before.kxw");
        const PanelView before = ViewOf(dlg);

        for (int click = 1; click <= 2; ++click) {
            Click(dlg, IDC_BROWSE);
            EXPECT_EQ(TextOf(dlg, IDC_FILE_NAME), c.fileName) << "click " << click;
            EXPECT_EQ(ViewOf(dlg), before) << "click " << click;
            // Each click replaces whatever the field holds.
            SetText(dlg, IDC_FILE_NAME, "/waves/chosen before.kxw");
        }
        EXPECT_EQ(fake.calls, std::vector<RuntimeCall>{});
    });
    using Opening = FileDialogCanceller::Opening;
    const Opening fresh{true, true, kWaveformPattern};
    EXPECT_EQ(canceller.openings, (c.offered ? std::vector{fresh, fresh} : std::vector<Opening>{}));
    EXPECT_EQ(answerer.boxes, std::vector<BoxRecord>{});
}

const BrowseCase kBrowses[] = {
    {"Unavailable", StartState::Unavailable, true, kWaveformPattern},
    {"NoDevice", StartState::NoDevice, true, kWaveformPattern},
    {"Ready", StartState::Ready, true, kWaveformPattern},
    {"RunningOffersNoBrowse", StartState::Running, false, "/waves/chosen before.kxw"},
};

INSTANTIATE_TEST_SUITE_P(Panel, Browse, testing::ValuesIn(kBrowses), CaseName());

}  // namespace
