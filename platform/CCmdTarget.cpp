/*
 * Finds the table entry for a message and calls its handler with the signature the entry stores. A
 * handler that returns nothing gives a result of 0, an icon handler's return value becomes the
 * result, and an unmatched message leaves `*result` untouched.
 */
#include "CCmdTarget.h"

// The null base ends the walk in OnWndMsg.
const MessageMap CCmdTarget::messageMap = {nullptr, nullptr, 0};

namespace {

bool Matches(const MessageMapEntry& entry, UINT message, WPARAM wParam)
{
    if (entry.message != message)
        return false;
    if (message != WM_COMMAND)
        return true;
    // A command carries its id in the low word and its notification in the high one: wParam
    // 0x00000001 is id 1 (IDOK) with code 0 (BN_CLICKED).
    return entry.id == LOWORD(wParam) && entry.notifyCode == HIWORD(wParam);
}

}  // namespace

bool CCmdTarget::OnWndMsg(UINT message, WPARAM wParam, LRESULT* result)
{
    for (const MessageMap* map = GetMessageMap(); map != nullptr; map = map->base) {
        for (std::size_t i = 0; i < map->count; ++i) {
            const MessageMapEntry& entry = map->entries[i];
            if (!Matches(entry, message, wParam))
                continue;
            if (const auto* handler = std::get_if<VoidHandler>(&entry.handler)) {
                (this->**handler)();
                *result = 0;
            } else if (const auto* drop = std::get_if<DropHandler>(&entry.handler)) {
                (this->**drop)(reinterpret_cast<HDROP>(wParam));
                *result = 0;
            } else {
                *result =
                    reinterpret_cast<LRESULT>((this->*std::get<IconHandler>(entry.handler))());
            }
            return true;
        }
    }
    return false;
}
