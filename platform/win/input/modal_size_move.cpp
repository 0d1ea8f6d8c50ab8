// The system's modal move and size loops, as the injection calls run them.

#include "platform/win/classes/window_data.h"
#include "platform/win/classes/window_styles.h"
#include "platform/win/input/cursor.h"
#include "platform/win/input/input_injection.h"
#include "platform/win/input/input_messages.h"
#include "platform/win/input/mouse_size_move_internal.h"
#include "platform/win/messages/message_queue.h"
#include "platform/win/placement/window_coordinates.h"
#include "platform/win/placement/window_placement.h"
#include "platform/win/windows/window.h"
#include "platform/win/windows/window_relations.h"

namespace orv::platform::win {

namespace {

// Plays a scripted drag: the window goes through the messages of a modal move or size loop, with a
// list of offsets in place of a hand on the mouse. Moving and sizing share one loop, which for
// each offset sets the cursor, proposes a rectangle, places the window and pumps the pending
// messages. Offsets count from the starting cursor and rectangle, so {5,0} then {8,0} proposes 8
// to the right at the end, not 13.
void RunLoop(HWND hwnd, bool sizing, WPARAM edge, const POINT* offsets, int count) {
    if (!IsWindow(hwnd)) return;
    RECT start{};
    GetWindowRect(hwnd, &start);
    POINT cursor{};
    GetCursorPos(&cursor);
    SendMessage(hwnd, WM_ENTERSIZEMOVE, 0, 0);
    for (int i = 0; i < count && offsets != nullptr && IsWindow(hwnd); ++i) {
        const POINT offset = offsets[i];
        SetCursorPos(cursor.x + offset.x, cursor.y + offset.y);
        RECT proposed =
            sizing ? internal::SizedRect(start, edge, offset)
                   : RECT{start.left + offset.x, start.top + offset.y, start.right + offset.x, start.bottom + offset.y};
        // False means the window was destroyed by its own handlers, so no WM_EXITSIZEMOVE can
        // follow.
        if (!internal::ProposeAndPlace(hwnd, sizing, edge, proposed)) return;
        PumpPendingMessages();
    }
    if (IsWindow(hwnd)) SendMessage(hwnd, WM_EXITSIZEMOVE, 0, 0);
}

}  // namespace

void InjectMoveLoop(HWND hwnd, const POINT* offsets, int count) { RunLoop(hwnd, false, 0, offsets, count); }

void InjectSizeLoop(HWND hwnd, WPARAM edge, const POINT* offsets, int count) {
    RunLoop(hwnd, true, edge, offsets, count);
}

}  // namespace orv::platform::win
