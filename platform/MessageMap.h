// Message maps: plain tables that route a window's messages to handlers.
//
// Each class with a map has a static `messageMap` whose `base` is its base
// class's map; dispatch walks from the most derived map to the root, and the
// first matching entry wins. Entries of one map are tried in table order.
#pragma once

#include <cstddef>
#include <variant>

#include "WinTypes.h"

class CCmdTarget;

using VoidHandler = void (CCmdTarget::*)();
using IconHandler = HCURSOR (CCmdTarget::*)();
using DropHandler = void (CCmdTarget::*)(HDROP);

struct MessageMapEntry {
    UINT message;
    UINT notifyCode;  // WM_COMMAND only
    UINT id;          // WM_COMMAND only
    std::variant<VoidHandler, IconHandler, DropHandler> handler;
};

struct MessageMap {
    const MessageMap* base;
    const MessageMapEntry* entries;
    std::size_t count;
};

// A window message handled by a member of T, e.g. OnMessage(WM_PAINT, &T::OnPaint).
template <class T>
MessageMapEntry OnMessage(UINT message, void (T::*handler)())
{
    return {message, 0, 0, static_cast<VoidHandler>(handler)};
}

template <class T>
MessageMapEntry OnMessage(UINT message, HCURSOR (T::*handler)())
{
    return {message, 0, 0, static_cast<IconHandler>(handler)};
}

// WM_DROPFILES: the files dropped on the window, valid while it runs.
template <class T>
MessageMapEntry OnMessage(UINT message, void (T::*handler)(HDROP))
{
    return {message, 0, 0, static_cast<DropHandler>(handler)};
}

// A command: a button's click or a command number such as IDOK or ID_HELP.
template <class T>
MessageMapEntry OnCommand(UINT id, void (T::*handler)())
{
    return {WM_COMMAND, BN_CLICKED, id, static_cast<VoidHandler>(handler)};
}

template <class T>
MessageMapEntry OnClicked(UINT id, void (T::*handler)())
{
    return OnCommand(id, handler);
}

template <std::size_t N>
constexpr MessageMap MakeMessageMap(const MessageMap* base, const MessageMapEntry (&entries)[N])
{
    return {base, entries, N};
}
