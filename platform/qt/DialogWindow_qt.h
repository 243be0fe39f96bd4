// The Qt window behind a CDialog: built from its template, it plays the
// dialog manager (layout, Tab order, Enter, Esc, the close box, F1) and
// hands the window's events to the dialog's message map. Layer-internal.
#pragma once

#include <QDialog>

#include "DialogTemplate.h"

class CDialog;

class DialogWindow : public QDialog {
    Q_OBJECT

public:
    DialogWindow(CDialog& owner, const DialogTemplate& dialogTemplate, QWidget* parent);
    ~DialogWindow() override;

    // Initialises the dialog, centres and shows it, and runs it until
    // EndDialog; returns EndDialog's result.
    int RunModal();

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    bool event(QEvent* event) override;
    bool focusNextPrevChild(bool next) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    void Build(const DialogTemplate& dialogTemplate);
    void SendCommand(UINT id);
    void FocusFirstTabStop();
    void CentreOnPrimaryScreen();

    CDialog& m_rOwner;
    bool m_bTabbing = false;
};
