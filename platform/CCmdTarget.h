// The root of every class that receives messages through a message map.
#pragma once

#include "MessageMap.h"

class CCmdTarget {
public:
    virtual ~CCmdTarget() = default;

    virtual const MessageMap* GetMessageMap() const { return &messageMap; }

    // Runs the first handler in the map chain that takes `message`;
    // false when none does.
    bool OnWndMsg(UINT message, WPARAM wParam, LRESULT* result);

    static const MessageMap messageMap;
};
