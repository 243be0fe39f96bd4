// The application: runs the operator window, and ends when it ends.
#pragma once

#include "Platform.h"

class CQiroApp : public CWinApp {
public:
    CQiroApp() = default;
    ~CQiroApp() override = default;

    BOOL InitInstance() override;

    const MessageMap* GetMessageMap() const override { return &messageMap; }
    static const MessageMap messageMap;

private:
    static const MessageMapEntry messageEntries[1];
};
