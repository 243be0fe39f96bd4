// A modal dialog built from a dialog template.
#pragma once

#include "CWnd.h"
#include "FrameworkIds.h"

class CDialog : public CWnd {
public:
    explicit CDialog(UINT templateId, CWnd* parent = nullptr);
    ~CDialog() override;

    // Creates the window, runs it until EndDialog and destroys it again.
    // Returns EndDialog's result, or -1 when the window cannot be created.
    virtual int DoModal();
    void EndDialog(int result);

    DWORD HelpContext() const override { return HID_BASE_RESOURCE + m_nTemplateId; }

    const MessageMap* GetMessageMap() const override { return &messageMap; }
    static const MessageMap messageMap;

protected:
    virtual BOOL OnInitDialog();
    virtual void OnOK();
    virtual void OnCancel();

    LRESULT DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

private:
    static const MessageMapEntry messageEntries[2];

    // This side's modal window: EndDialog's result, or -1 when it cannot be made.
    int RunWindow();

    UINT m_nTemplateId;
    CWnd* m_pParent;

    friend class DialogWindow;
};
