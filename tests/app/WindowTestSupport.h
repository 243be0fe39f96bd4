// Small helpers for the operator window's in-process tests.
#pragma once

#include <QDialog>
#include <QMessageBox>
#include <QTest>
#include <QWidget>

#include <string>
#include <vector>

#include "Platform.h"

// The widget of control `id`.
inline QWidget* Item(CWnd& dialog, int id)
{
    return dialog.GetDlgItem(id)->GetSafeHwnd();
}

// A key pressed and released as the window system delivers it: to the
// window, which hands it to its focus widget and, unless taken, on up.
inline void Press(CWnd& dialog, Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
{
    QTest::keyClick(dialog.GetSafeHwnd()->windowHandle(), key, modifiers);
}

// Closes every dialog that opens over the window other than a message box
// (the open-file dialog of Browse), so that a test that reaches one by
// mistake fails instead of waiting for an operator; records their classes.
class OtherDialogCloser : public QObject {
public:
    explicit OtherDialogCloser(CWnd& window) : window_(window) { qApp->installEventFilter(this); }
    ~OtherDialogCloser() override { qApp->removeEventFilter(this); }

    std::vector<std::string> closed;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        auto* dialog = qobject_cast<QDialog*>(watched);
        if (event->type() == QEvent::Show && dialog != nullptr && dialog != window_.GetSafeHwnd() &&
            qobject_cast<QMessageBox*>(dialog) == nullptr) {
            closed.push_back(dialog->metaObject()->className());
            QMetaObject::invokeMethod(dialog, &QDialog::reject, Qt::QueuedConnection);
        }
        return false;
    }

private:
    CWnd& window_;
};
