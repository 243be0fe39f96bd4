/*
 * Drives dialogs and message boxes from inside their own modal loops, where the calling test is
 * blocked. Event filters on the application notice a window being shown and post a zero timer,
 * whose callback runs once that window's loop is turning. One filter records and answers message
 * boxes; the other runs a test's body in a dialog and then ends it. The remaining functions reach
 * controls by id, and the id must belong to a control of the fitting kind.
 */
#include "DialogHarness.h"

#include <QAbstractButton>
#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>

#include <filesystem>

#include "ControlIds.h"

// Filtering the application object catches boxes opened anywhere in the program, so a QApplication
// must exist first.
BoxAnswerer::BoxAnswerer()
{
    qApp->installEventFilter(this);
}

BoxAnswerer::~BoxAnswerer()
{
    qApp->removeEventFilter(this);
}

bool BoxAnswerer::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::Show) {
        if (auto* box = qobject_cast<QMessageBox*>(watched)) {
            // Answer from the box's own loop, once it is running.
            QTimer::singleShot(0, box, [this, box] { Record(box); });
        }
    }
    return false;
}

// The box is recorded before anything answers it, so `boxes` already holds it when `whileOpen`
// runs. An `answer` function leaves the queue untouched.
void BoxAnswerer::Record(QMessageBox* box)
{
    BoxRecord record{box->windowTitle().toStdString(),
                     box->text().toStdString(),
                     box->icon(),
                     {},
                     box->parentWidget(),
                     box->isModal()};
    // Drops the mnemonic mark: "&Yes" is recorded as "Yes".
    for (QAbstractButton* button : box->buttons())
        record.buttons.push_back(button->text().remove(u'&').toStdString());
    boxes.push_back(record);
    if (whileOpen)
        whileOpen(record);
    if (answer) {
        answer(box);
        return;
    }

    QAbstractButton* button = nullptr;
    if (!answers_.empty()) {
        // Gives null when the box lacks the queued button. The entry is used up all the same, and
        // the escape button is clicked instead.
        button = box->button(answers_.front());
        answers_.pop_front();
    }
    if (button == nullptr)
        button = box->escapeButton();
    if (button != nullptr)
        button->click();
    else
        box->close();
}

namespace {

// Keeps references to the dialog and the body, so it must not outlive either; RunModal holds it
// just for the length of DoModal.
class ShowWatcher : public QObject {
public:
    ShowWatcher(CDialog& dialog, const std::function<void()>& body) : dialog_(dialog), body_(body)
    {
        qApp->installEventFilter(this);
    }
    ~ShowWatcher() override { qApp->removeEventFilter(this); }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        // The window is looked up at each event, as it need not exist when the watcher is made.
        // `started_` keeps a second show from running the body again.
        if (!started_ && event->type() == QEvent::Show && watched == dialog_.GetSafeHwnd()) {
            started_ = true;
            QTimer::singleShot(0, this, [this] {
                body_();
                // A body that ended the dialog itself leaves no visible window, and its result
                // then stands.
                if (dialog_.GetSafeHwnd() != nullptr && dialog_.GetSafeHwnd()->isVisible())
                    dialog_.EndDialog(IDCANCEL);
            });
        }
        return false;
    }

private:
    CDialog& dialog_;
    const std::function<void()>& body_;
    bool started_ = false;
};

}  // namespace

int RunModal(CDialog& dialog, const std::function<void()>& body)
{
    ShowWatcher watcher(dialog, body);
    return dialog.DoModal();
}

// Follows Linux's link to the running executable; read_symlink throws if that fails.
std::filesystem::path ProgramFile()
{
    return std::filesystem::read_symlink("/proc/self/exe");
}

std::string ProgramName()
{
    return ProgramFile().stem().string();
}

void Click(CWnd& dialog, int id)
{
    qobject_cast<QAbstractButton*>(dialog.GetDlgItem(id)->GetSafeHwnd())->click();
}

void BringToReady(CWnd& dialog)
{
    Click(dialog, IDC_GET_HARDWARE);
}

void BringToRunning(CWnd& dialog)
{
    BringToReady(dialog);
    SetText(dialog, IDC_FILE_NAME, kStartedFile);
    Click(dialog, IDC_START);
}

bool IsEnabled(CWnd& dialog, int id)
{
    return dialog.GetDlgItem(id)->GetSafeHwnd()->isEnabled();
}

// isHidden looks at the control's own state, whereas isVisible would also be false while the
// dialog itself is not shown.
bool IsShown(CWnd& dialog, int id)
{
    return !dialog.GetDlgItem(id)->GetSafeHwnd()->isHidden();
}

std::string TextOf(CWnd& dialog, int id)
{
    CString text;
    dialog.GetDlgItemText(id, text);
    return std::string(static_cast<LPCTSTR>(text), static_cast<std::size_t>(text.GetLength()));
}

void SetText(CWnd& dialog, int id, const std::string& text)
{
    qobject_cast<QLineEdit*>(dialog.GetDlgItem(id)->GetSafeHwnd())
        ->setText(QString::fromStdString(text));
}

PanelView ViewOf(CWnd& dialog)
{
    PanelView view{IsEnabled(dialog, IDC_GET_HARDWARE), IsEnabled(dialog, IDC_START),
                   IsEnabled(dialog, IDC_STOP),         IsEnabled(dialog, IDC_SHUTDOWN),
                   IsEnabled(dialog, IDC_BROWSE),       {},
                   TextOf(dialog, IDC_MODEL_NAME)};
    // The fixed order lets two views with the same lamps compare equal.
    for (int lamp : {IDC_LAMP_IDLE, IDC_LAMP_READY, IDC_LAMP_RUN}) {
        if (IsShown(dialog, lamp))
            view.visibleLamps.push_back(lamp);
    }
    return view;
}

// Gives, for example, "GetHardware+ Start- Stop- Shutdown- Browse+ lamps[ grey ] model=''", where
// + means enabled.
std::string Describe(const PanelView& view)
{
    std::string text;
    const auto flag = [&text](const char* name, bool enabled) {
        text += name;
        text += enabled ? "+ " : "- ";
    };
    flag("GetHardware", view.getHardware);
    flag("Start", view.start);
    flag("Stop", view.stop);
    flag("Shutdown", view.shutdown);
    flag("Browse", view.browse);
    text += "lamps[";
    for (int lamp : view.visibleLamps)
        text += lamp == IDC_LAMP_IDLE ? " grey" : lamp == IDC_LAMP_READY ? " green" : " red";
    text += " ] model='" + view.modelName + "'";
    return text;
}
