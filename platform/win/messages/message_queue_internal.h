/*
 * Decides by window and message number whether a retrieval may take a message; posted messages,
 * paints and timers go through the same test.
 */
#pragma once
// Which messages a retrieval takes (see PeekMessage). Internal to platform/win.
#include "platform/win/messages/message_queue.h"
#include "platform/win/messages/window_messages.h"

namespace orv::platform::win::internal {

struct MessageFilter {
    HWND hwnd = nullptr;
    UINT first = 0;
    UINT last = 0;

    bool Takes(HWND target, UINT message) const {
        if (message == WM_QUIT) return true;
        if (hwnd == kThreadMessagesOnly) {
            if (target != nullptr) return false;
        } else if (hwnd != nullptr && target != hwnd) {
            return false;
        }
        // Only 0 and 0 together lift the range: first 5 with last 0 lets nothing but WM_QUIT
        // through.
        return (first == 0 && last == 0) || (first <= message && message <= last);
    }
};

}  // namespace orv::platform::win::internal
