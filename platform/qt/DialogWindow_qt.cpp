#include "DialogWindow_qt.h"

#include <QCloseEvent>
#include <QDropEvent>
#include <QMimeData>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScopedValueRollback>
#include <QScreen>

#include <climits>
#include <vector>

#include "CDialog.h"
#include "DialogUnits.h"
#include "Handles.h"
#include "LocalText.h"
#include "Resources.h"

namespace {

bool Has(DWORD style, DWORD flag)
{
    return (style & flag) == flag;
}

// The files a drag carries, as the shell hands a drop over: local files
// only, none when anything else comes with them.
std::vector<std::string> DraggedFiles(const QMimeData* data)
{
    std::vector<std::string> files;
    if (data == nullptr || !data->hasUrls())
        return files;
    for (const QUrl& url : data->urls()) {
        if (!url.isLocalFile())
            return {};
        files.emplace_back(static_cast<LPCTSTR>(ToLocal(url.toLocalFile())));
    }
    return files;
}

// The label in front of a field: on the same row and left of it, the nearest
// one. Template order says nothing here: both labels may precede both fields.
QLabel* LabelInFrontOf(const std::vector<QLabel*>& labels, const QRect& field)
{
    QLabel* nearest = nullptr;
    for (QLabel* label : labels) {
        const QRect rect = label->geometry();
        const bool sameRow = rect.top() <= field.bottom() && field.top() <= rect.bottom();
        if (sameRow && rect.right() < field.left() &&
            (nearest == nullptr || rect.right() > nearest->geometry().right()))
            nearest = label;
    }
    return nearest;
}

// A screen reader names an edit field after its label, without the colon.
void NameAfterLabel(QLineEdit& field, QLabel& label)
{
    label.setBuddy(&field);
    QString name = label.text().trimmed();
    if (name.endsWith(u':'))
        name.chop(1);
    field.setAccessibleName(name);
}

}  // namespace

DialogWindow::DialogWindow(CDialog& owner, const DialogTemplate& dialogTemplate, QWidget* parent)
    : QDialog(parent), m_rOwner(owner)
{
    Build(dialogTemplate);
    m_rOwner.Attach(this);
}

DialogWindow::~DialogWindow()
{
    m_rOwner.RemoveChildren();
    m_rOwner.Attach(nullptr);
}

void DialogWindow::Build(const DialogTemplate& dialogTemplate)
{
    // The close box only: no minimise or maximise button, no help button.
    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                   Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
    setWindowTitle(FromLocal(dialogTemplate.caption));

    QFont font(FromLocal(dialogTemplate.fontName));
    font.setPointSize(dialogTemplate.pointSize);
    setFont(font);
    // The units follow the font actually used, which is fontconfig's
    // substitute when the machine lacks the font asked for.
    const DialogBaseUnits base = BaseUnitsOf(this->font());
    const auto toPixels = [&base](int x, int y, int cx, int cy) {
        return QRect(DialogUnitsToPixelsX(x, base), DialogUnitsToPixelsY(y, base),
                     DialogUnitsToPixelsX(cx, base), DialogUnitsToPixelsY(cy, base));
    };

    std::vector<QWidget*> tabStops;
    std::vector<QLabel*> labels;
    std::vector<QLineEdit*> fields;
    for (std::size_t i = 0; i < dialogTemplate.itemCount; ++i) {
        const DialogItemTemplate& item = dialogTemplate.items[i];
        QWidget* control = nullptr;
        const QRect rect = toPixels(item.x, item.y, item.cx, item.cy);
        switch (item.controlClass) {
        case ControlClass::Static:
            if (Has(item.style, SS_BITMAP)) {
                auto* picture = new QLabel(this);
                const QPixmap bitmap = LoadBitmapResource(static_cast<UINT>(item.imageId));
                picture->setPixmap(bitmap);
                // A picture keeps only its corner: its size is the bitmap's.
                picture->setGeometry(QRect(rect.topLeft(), bitmap.size()));
                picture->setAccessibleName(FromLocal(item.text));
                control = picture;
            } else {
                auto* label = new QLabel(FromLocal(item.text), this);
                Qt::Alignment alignment =
                    Has(item.style, SS_RIGHT) ? Qt::AlignRight : Qt::AlignLeft;
                alignment |= Has(item.style, SS_CENTERIMAGE) ? Qt::AlignVCenter : Qt::AlignTop;
                label->setAlignment(alignment);
                label->setGeometry(rect);
                labels.push_back(label);
                control = label;
            }
            break;
        case ControlClass::Edit: {
            auto* edit = new QLineEdit(FromLocal(item.text), this);
            // Text of any length: no cap at Qt's default of 32767.
            edit->setMaxLength(INT_MAX);
            edit->setFrame(Has(item.style, WS_BORDER));
            // As the window system's edit control, it takes no drops: what
            // is dropped on it goes to the window, as a drop of files does.
            edit->setAcceptDrops(false);
            edit->setGeometry(rect);
            fields.push_back(edit);
            control = edit;
            break;
        }
        case ControlClass::Button: {
            auto* button = new QPushButton(FromLocal(item.text), this);
            // Enter is routed by the dialog itself, not by default buttons.
            button->setAutoDefault(false);
            button->setDefault(false);
            button->setGeometry(rect);
            const UINT id = static_cast<UINT>(item.id);
            connect(button, &QPushButton::clicked, this, [this, id] { SendCommand(id); });
            control = button;
            break;
        }
        }
        control->setFocusPolicy(Has(item.style, WS_TABSTOP) ? Qt::StrongFocus : Qt::NoFocus);
        if (Has(item.style, WS_TABSTOP))
            tabStops.push_back(control);
        control->setEnabled(!Has(item.style, WS_DISABLED));
        control->setVisible(Has(item.style, WS_VISIBLE));
        if (item.id != -1)
            m_rOwner.AddChild(item.id, control);
    }
    for (std::size_t i = 1; i < tabStops.size(); ++i)
        setTabOrder(tabStops[i - 1], tabStops[i]);
    for (QLineEdit* field : fields) {
        if (QLabel* label = LabelInFrontOf(labels, field->geometry()))
            NameAfterLabel(*field, *label);
    }

    const QRect client = toPixels(0, 0, dialogTemplate.cx, dialogTemplate.cy);
    setFixedSize(client.size());
}

int DialogWindow::RunModal()
{
    // The window exists, hidden, while it initialises, as under the dialog
    // manager. It is placed first, so that a box shown by the initialisation
    // is centred where the window will be: in the middle of the screen.
    create();
    CentreOnPrimaryScreen();
    if (m_rOwner.OnInitDialog())
        FocusFirstTabStop();
    return exec();
}

bool DialogWindow::event(QEvent* event)
{
    // Tab and Shift+Tab move the focus on, from a disabled control too.
    if (event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Tab || key == Qt::Key_Backtab) {
            const QScopedValueRollback tabbing(m_bTabbing, true);
            return QDialog::event(event);
        }
    }
    return QDialog::event(event);
}

bool DialogWindow::focusNextPrevChild(bool next)
{
    // Qt moves the focus on from a control the moment it is disabled. Here
    // it stays while the handler that disabled it runs, and the dispatch
    // then moves it to the next control enabled by then, as on Windows.
    const QWidget* focus = focusWidget();
    if (!m_bTabbing && focus != nullptr && !focus->isEnabled())
        return true;
    return QDialog::focusNextPrevChild(next);
}

void DialogWindow::FocusFirstTabStop()
{
    for (QWidget* child : findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
        if (child->focusPolicy() != Qt::NoFocus && child->isEnabled() && !child->isHidden()) {
            child->setFocus(Qt::TabFocusReason);
            return;
        }
    }
}

void DialogWindow::CentreOnPrimaryScreen()
{
    const QScreen* screen = QGuiApplication::primaryScreen();
    if (screen == nullptr)
        return;
    // The whole window, frame included as far as the window system has told
    // its size, with equal margins (the odd pixel on the right and below).
    const QRect area = screen->availableGeometry();
    const QSize outer = frameGeometry().size();
    move(area.x() + (area.width() - outer.width()) / 2,
         area.y() + (area.height() - outer.height()) / 2);
}

void DialogWindow::SendCommand(UINT id)
{
    m_rOwner.WindowProc(WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), 0);
}

void DialogWindow::keyPressEvent(QKeyEvent* event)
{
    const bool plain = (event->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier;
    switch (event->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
        if (auto* button = qobject_cast<QPushButton*>(focusWidget()); button && button->isEnabled())
            button->click();
        else
            SendCommand(IDOK);
        return;
    case Qt::Key_Escape:
        SendCommand(IDCANCEL);
        return;
    case Qt::Key_F1:
        if (plain)
            SendCommand(ID_HELP);
        return;
    default:
        QDialog::keyPressEvent(event);
    }
}

void DialogWindow::dragEnterEvent(QDragEnterEvent* event)
{
    if (!DraggedFiles(event->mimeData()).empty())
        event->acceptProposedAction();
}

void DialogWindow::dragMoveEvent(QDragMoveEvent* event)
{
    if (!DraggedFiles(event->mimeData()).empty())
        event->acceptProposedAction();
}

void DialogWindow::dropEvent(QDropEvent* event)
{
    DropHandle drop{DraggedFiles(event->mimeData())};
    if (drop.files.empty())
        return;
    event->acceptProposedAction();
    m_rOwner.WindowProc(WM_DROPFILES, reinterpret_cast<WPARAM>(&drop), 0);
}

void DialogWindow::closeEvent(QCloseEvent* event)
{
    // The dialog decides: WM_CLOSE ends it through EndDialog, or not at all.
    event->ignore();
    m_rOwner.WindowProc(WM_CLOSE, 0, 0);
}

void DialogWindow::paintEvent(QPaintEvent* event)
{
    QDialog::paintEvent(event);
    m_rOwner.WindowProc(WM_PAINT, 0, 0);
}
