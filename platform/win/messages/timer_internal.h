#pragma once
// The retrieval side of timers. Internal to platform/win; expects the state's mutex to be held.
#include <optional>

#include "platform/win/messages/message_queue_internal.h"
#include "platform/win/windows/window_state_internal.h"

namespace orv::platform::win::internal {

// The WM_TIMER of the queue's due timer that the filter takes (the most overdue; among equals the
// oldest timer), if any. With `remove`, the timer's next tick becomes due one period from `now`.
bool TakeDueTimer(ThreadQueue& queue, const MessageFilter& filter, bool remove, DWORD now, MSG* msg);

// Milliseconds from `now` until the next timer that the filter takes is due; none without such a
// timer. 0 when one is due already.
std::optional<DWORD> TimeToNextTimer(const ThreadQueue& queue, const MessageFilter& filter, DWORD now);

}  // namespace orv::platform::win::internal
