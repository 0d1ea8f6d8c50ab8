#pragma once
// Which windows need painting. Internal to platform/win; every function expects the state's mutex
// to be held.
#include "platform/win/messages/message_queue_internal.h"
#include "platform/win/windows/window_state_internal.h"

namespace orv::platform::win::internal {

// Shown, with an update region or a request for an internal paint.
bool NeedsPaint(const Window& window);

// The first window of the queue's thread (parents before children, siblings in Z order) that needs
// painting and that the filter lets WM_PAINT through for; null when none.
Window* NextWindowToPaint(State& state, const ThreadQueue& queue, const MessageFilter& filter);

}  // namespace orv::platform::win::internal
