// The operator window.
#pragma once

#include "Platform.h"

class CQiroDlg : public CDialog {
public:
    explicit CQiroDlg(CWnd* parent = nullptr);
    ~CQiroDlg() override;

    const MessageMap* GetMessageMap() const override { return &messageMap; }
    static const MessageMap messageMap;

    // What File Name holds when the window opens; empty for nothing.
    CString m_strFileName;

protected:
    BOOL OnInitDialog() override;

    void OnPaint();
    HCURSOR OnQueryDragIcon();

    void OnGetHardware();
    void OnStart();
    void OnStop();
    void OnShutdown();
    void OnBrowse();
    void OnDropFiles(HDROP drop);

    HICON m_hIcon;

private:
    // The panel's change to Running once output has started.
    void ShowOutputStarted();

    static const MessageMapEntry messageEntries[8];
};

// Where an icon goes to be centred: rounds toward zero, as the window
// system's own arithmetic does, so (0 - 32 + 1) / 2 is -15.
inline int CentredIconOrigin(int clientExtent, int iconExtent)
{
    return (clientExtent - iconExtent + 1) / 2;
}
