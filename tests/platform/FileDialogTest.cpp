// The open-file dialog, driven offscreen through the widgets of Qt's dialog.
#include <QApplication>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QLineEdit>
#include <QListView>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>

#include <gtest/gtest.h>

#include <ostream>
#include <set>
#include <string>
#include <vector>

#include "CFileDialog.h"
#include "CWinApp.h"
#include "TableCases.h"

namespace {

using ::PrintTo;  // the cases here print as their names

constexpr const char* kInitialName = "*.kxw;*.kxv";
constexpr const char* kFilter = "KX Waveform Files(*.kxw;*.kxv)|*.kxw;*.kxv|All Files(*.*)|*.*||";
// The file types as the combo shows them, one a line.
constexpr const char* kFileTypes = "KX Waveform Files(*.kxw;*.kxv)\nAll Files(*.*)";

using Names = std::set<QString>;
const Names kWaveforms = {"a.kxw", "b.KXV"};
const Names kAllFiles = {"a.kxw", "b.KXV", "notes.txt", "README"};

// What the operator does in the open dialog.
struct Step {
    enum Kind {
        Shows,       // wait until the list shows exactly `names`
        ChooseType,  // pick file type `index` with the arrow keys
        Enter,       // type `text` into the name box and press Enter
        Select,      // click `names` in the list, Ctrl held after the first; accept
        Cancel,      // click Cancel
        Escape,      // press Esc
        CloseBox,    // close the window
    } kind;
    Names names = {};
    QString text = {};
    int index = 0;
};

Step Shows(Names names)
{
    return {Step::Shows, std::move(names)};
}
Step ChooseType(int index)
{
    return {Step::ChooseType, {}, {}, index};
}
Step Enter(QString text)
{
    return {Step::Enter, {}, std::move(text)};
}
Step Select(Names names)
{
    return {Step::Select, std::move(names)};
}
Step Cancel()
{
    return {Step::Cancel};
}
Step Escape()
{
    return {Step::Escape};
}
Step CloseBox()
{
    return {Step::CloseBox};
}

void Key(QWidget* widget, int key)
{
    QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier);
    QApplication::sendEvent(widget, &press);
}

void Click(QWidget* widget, QPoint at, Qt::KeyboardModifiers modifiers)
{
    for (const QEvent::Type type : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease}) {
        QMouseEvent event(type, at, widget->mapToGlobal(at), Qt::LeftButton,
                          type == QEvent::MouseButtonPress ? Qt::LeftButton : Qt::NoButton,
                          modifiers);
        QApplication::sendEvent(widget, &event);
    }
}

// Plays the steps into the dialog that DoModal opens. A zero-interval timer
// polls for the dialog and for each step's condition; each action is queued
// so that a box it opens runs its loop outside the timer's slot, where the
// timer can still answer the box.
class Operator : public QObject {
public:
    Operator(const char* initialName, const Names& opening, std::vector<Step> steps, QWidget* owner)
        : initialName_(initialName), steps_(std::move(steps)), owner_(owner)
    {
        steps_.insert(steps_.begin(), Shows(opening));
        connect(&timer_, &QTimer::timeout, this, &Operator::Poll);
        timer_.start(0);
    }

    bool Finished() const { return next_ == steps_.size(); }

private:
    void Poll()
    {
        QWidget* modal = QApplication::activeModalWidget();
        // Qt's "file not found" warning: the dialog must stay open behind it.
        if (auto* box = qobject_cast<QMessageBox*>(modal)) {
            box->accept();
            return;
        }
        auto* dialog = qobject_cast<QFileDialog*>(modal);
        if (busy_ || dialog == nullptr || Finished())
            return;
        if (dialog != dialog_) {
            dialog_ = dialog;
            CheckFresh();
        }
        const Step step = steps_[next_];
        if (step.kind == Step::Shows) {
            if (Listing() == step.names)
                ++next_;
            return;
        }
        ++next_;
        busy_ = true;
        QMetaObject::invokeMethod(
            this,
            [this, step] {
                Act(step);
                busy_ = false;
            },
            Qt::QueuedConnection);
    }

    void CheckFresh()
    {
        EXPECT_EQ(dialog_->parentWidget(), owner_);
        EXPECT_TRUE(dialog_->isModal());
        EXPECT_EQ(dialog_->acceptMode(), QFileDialog::AcceptOpen);
        // Offscreen there is no desktop dialog to fall back on, so ask.
        EXPECT_TRUE(dialog_->testOption(QFileDialog::DontUseNativeDialog));
        auto* types = dialog_->findChild<QComboBox*>("fileTypeCombo");
        QStringList shown;
        for (int i = 0; i < types->count(); ++i)
            shown << types->itemText(i);
        EXPECT_EQ(shown.join(u'\n').toStdString(), kFileTypes);
        EXPECT_EQ(types->currentIndex(), 0);
        EXPECT_EQ(NameBox()->text().toStdString(), initialName_);
    }

    QLineEdit* NameBox() const { return dialog_->findChild<QLineEdit*>("fileNameEdit"); }
    QListView* List() const { return dialog_->findChild<QListView*>("listView"); }

    Names Listing() const
    {
        const QListView* list = List();
        Names names;
        for (int row = 0; row < list->model()->rowCount(list->rootIndex()); ++row)
            names.insert(list->model()->index(row, 0, list->rootIndex()).data().toString());
        return names;
    }

    void Act(const Step& step)
    {
        switch (step.kind) {
        case Step::Shows:
            break;
        case Step::ChooseType: {
            auto* types = dialog_->findChild<QComboBox*>("fileTypeCombo");
            while (types->currentIndex() < step.index)
                Key(types, Qt::Key_Down);
            break;
        }
        case Step::Enter:
            NameBox()->setFocus();
            NameBox()->setText(step.text);
            Key(NameBox(), Qt::Key_Return);
            break;
        case Step::Select: {
            QListView* list = List();
            Qt::KeyboardModifiers modifiers = Qt::NoModifier;
            for (int row = 0; row < list->model()->rowCount(list->rootIndex()); ++row) {
                const QModelIndex index = list->model()->index(row, 0, list->rootIndex());
                if (step.names.count(index.data().toString())) {
                    Click(list->viewport(), list->visualRect(index).center(), modifiers);
                    modifiers = Qt::ControlModifier;
                }
            }
            static_cast<QDialog*>(dialog_.data())->accept();
            break;
        }
        case Step::Cancel:
            dialog_->findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Cancel)->click();
            break;
        case Step::Escape:
            Key(List(), Qt::Key_Escape);
            break;
        case Step::CloseBox:
            dialog_->close();
            break;
        }
    }

    const char* initialName_;
    std::vector<Step> steps_;
    QWidget* owner_;
    std::size_t next_ = 0;
    bool busy_ = false;
    QPointer<QFileDialog> dialog_;
    QTimer timer_;
};

struct Case {
    const char* name;
    // Steps of an earlier DoModal of the same object, if any; it must choose.
    std::vector<Step> earlier;
    std::vector<Step> steps;
    int result;
    // The path expected: nullptr for the initial name, "" for the folder
    // itself, else a file in it.
    const char* path;
    const char* initialName = kInitialName;
    // What the list shows when the dialog opens.
    Names opening = kWaveforms;
};

const Case kCases[] = {
    {"Cancel", {}, {Cancel()}, IDCANCEL, nullptr},
    {"CancelAfterEarlierChoice",
     {ChooseType(1), Shows(kAllFiles), Select({"README"})},
     {Cancel()},
     IDCANCEL,
     nullptr},
    {"Escape", {}, {Escape()}, IDCANCEL, nullptr},
    {"CloseBox", {}, {CloseBox()}, IDCANCEL, nullptr},
    {"OneFile", {}, {Select({"b.KXV"})}, IDOK, "b.KXV"},
    {"SeveralFilesGiveTheFolder", {}, {Select(kWaveforms)}, IDOK, ""},
    {"AllFilesWithExtension",
     {},
     {ChooseType(1), Shows(kAllFiles), Select({"notes.txt"})},
     IDOK,
     "notes.txt"},
    {"AllFilesWithoutExtension",
     {},
     {ChooseType(1), Shows(kAllFiles), Select({"README"})},
     IDOK,
     "README"},
    {"TypedName", {}, {Enter("a.kxw")}, IDOK, "a.kxw"},
    {"TypedMissingNameStaysOpen",
     {},
     {Enter("missing.kxw"), Shows(kWaveforms), Cancel()},
     IDCANCEL,
     nullptr},
    {"TypedNameIsNotCompleted", {}, {Enter("a"), Shows(kWaveforms), Cancel()}, IDCANCEL, nullptr},
    {"TypedWildcardFilters",
     {},
     {Enter("*.txt"), Shows({"notes.txt"}), Select({"notes.txt"})},
     IDOK,
     "notes.txt"},
    {"TypedAllPatternShowsEveryFile",
     {},
     {Enter("*.*"), Shows(kAllFiles), Select({"README"})},
     IDOK,
     "README"},
    {"InitialWildcardFilters",
     {},
     {Select({"notes.txt"})},
     IDOK,
     "notes.txt",
     "*.txt",
     {"notes.txt"}},
    {"TypeChosenAfterWildcard",
     {},
     {Enter("*.txt"), Shows({"notes.txt"}), ChooseType(1), Shows(kAllFiles), Cancel()},
     IDCANCEL,
     nullptr},
};

class FileDialogTest : public testing::TestWithParam<Case> {
protected:
    static void SetUpTestSuite()
    {
        s_folder = new QTemporaryDir;
        for (const QString& name : kAllFiles) {
            QFile file(s_folder->filePath(name));
            ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        }
        // The dialog opens in the working folder.
        ASSERT_TRUE(QDir::setCurrent(s_folder->path()));
    }
    static void TearDownTestSuite() { delete s_folder; }

    // Runs `steps` in the dialog that `dialog.DoModal` opens.
    int Run(CFileDialog& dialog, const Case& c, std::vector<Step> steps)
    {
        Operator player(c.initialName, c.opening, std::move(steps), &window_);
        const int result = dialog.DoModal();
        EXPECT_TRUE(player.Finished()) << "the dialog closed before its last step";
        return result;
    }

    void SetUp() override { AfxGetApp()->m_pMainWnd = &main_; }
    void TearDown() override { AfxGetApp()->m_pMainWnd = nullptr; }

    static QTemporaryDir* s_folder;
    QWidget window_;
    CWnd main_{&window_};
};

QTemporaryDir* FileDialogTest::s_folder = nullptr;

TEST_P(FileDialogTest, ResultFollowsHowTheDialogClosed)
{
    const Case& c = GetParam();
    // As the program opens it, but for the initial name.
    CFileDialog dialog(TRUE, nullptr, c.initialName, OFN_FILEMUSTEXIST | OFN_ALLOWMULTISELECT,
                       kFilter, nullptr);
    if (!c.earlier.empty()) {
        ASSERT_EQ(Run(dialog, c, c.earlier), IDOK);
    }
    EXPECT_EQ(Run(dialog, c, c.steps), c.result);
    const QString expected = c.path == nullptr ? QString(c.initialName)
                             : *c.path == '\0' ? s_folder->path()
                                               : s_folder->filePath(c.path);
    EXPECT_EQ(std::string(dialog.GetPathName()), expected.toStdString());
}

INSTANTIATE_TEST_SUITE_P(Closings, FileDialogTest, testing::ValuesIn(kCases), CaseName());

}  // namespace
