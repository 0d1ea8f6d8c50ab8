/*
 * Turns input, position and size messages into effects on a window. RecordInputMessage files key
 * and mouse messages in the input state under a recorder handle. HandlePositionChanging edits a
 * requested rectangle before the system applies it; HandleSize runs once a size is in force, moves
 * the docked bars, updates the state flags, runs the matching callback and refits the hosted
 * control. The two share kWindowRestored, which HandleSize stores and HandlePositionChanging
 * reads, so the latter still sees the state from before the change.
 */
#include "gui/windows/procedure/window_procedure.h"

#include <string>

#include "gui/windows/core/gui_cells.h"
#include "gui/windows/objects/quon_wnd.h"
#include "gui/windows/objects/window_callbacks.h"
#include "gui/windows/objects/window_list.h"
#include "gui/windows/placement/drag_area.h"
#include "gui/windows/placement/window_frame.h"
#include "gui/windows/placement/window_geometry.h"
#include "gui/windows/procedure/child_placement.h"
#include "gui/windows/window_ports.h"
#include "host/app/loop/main_loop.h"
#include "host/app/state/host_state.h"
#include "platform/win/classes/window_styles.h"
#include "platform/win/input/input_messages.h"
#include "platform/win/messages/message_queue.h"
#include "platform/win/messages/window_messages.h"
#include "platform/win/painting/invalidation.h"
#include "platform/win/placement/window_coordinates.h"
#include "platform/win/placement/window_placement.h"
#include "platform/win/placement/window_show_state.h"
#include "platform/win/system/system_metrics.h"
#include "services/input/input_state.h"

namespace orv::gui {

namespace win = platform::win;
namespace input = services::input;

namespace {

// Key code of a key message: the scan code, plus 128 for an extended key.
int KeyCode(win::LPARAM lParam) {
    // Bits 16 to 23 hold the scan code and bit 24 marks an extended key: 0x011D0001 gives 29 + 128
    // = 157, while the same key without the extended bit gives 29.
    const auto data = static_cast<std::uintptr_t>(lParam);
    return static_cast<int>((data >> 16) & 0xFF) + (((data >> 24) & 1) != 0 ? 128 : 0);
}

}  // namespace

std::uintptr_t RecordingWindow(const CQuonWnd& window) {
    // Input of the main window is filed under the handle the port reports for the full-screen DX
    // window, that of other windows under their own handle.
    return IsMainWindow(&window) ? GetWindowPorts().fullScreenDxWindow() : window.Handle();
}

void RecordInputMessage(CQuonWnd& window, win::UINT message, win::WPARAM wParam, win::LPARAM lParam) {
    const std::uintptr_t recorder = RecordingWindow(window);
    switch (message) {
        case win::WM_KEYDOWN:
        case win::WM_SYSKEYDOWN:
            input::RecordKeyDown(KeyCode(lParam), recorder);
            break;
        case win::WM_KEYUP:
        case win::WM_SYSKEYUP:
            input::RecordKeyUp(KeyCode(lParam), recorder);
            break;
        case win::WM_CHAR:
            // Only the low byte of the character is kept, so each WM_CHAR adds exactly one char to
            // the log.
            input::AppendKeyLogText(std::string(1, static_cast<char>(wParam & 0xFF)), recorder);
            break;
        case win::WM_MOUSEMOVE:
            input::MarkMouseMoved(recorder);
            break;
        case win::WM_LBUTTONDOWN:
            input::RecordMouseButtonDown(0, recorder);
            break;
        case win::WM_RBUTTONDOWN:
            input::RecordMouseButtonDown(1, recorder);
            break;
        case win::WM_MBUTTONDOWN:
            input::RecordMouseButtonDown(2, recorder);
            break;
        case win::WM_LBUTTONUP:
            input::RecordMouseButtonUp(0, recorder);
            break;
        case win::WM_RBUTTONUP:
            input::RecordMouseButtonUp(1, recorder);
            break;
        case win::WM_MBUTTONUP:
            input::RecordMouseButtonUp(2, recorder);
            break;
        case win::WM_LBUTTONDBLCLK:
        case win::WM_RBUTTONDBLCLK:
        case win::WM_MBUTTONDBLCLK: {
            // The system sends the double click in place of the second press.
            const int button = static_cast<int>((message - win::WM_LBUTTONDBLCLK) / 3);
            // The three double-click messages are 0x203, 0x206 and 0x209, so the division by 3
            // gives buttons 0, 1 and 2, the same numbers as for the presses. The press is recorded
            // as well, so that the release that follows has one to match.
            input::RecordMouseDoubleClick(button, recorder);
            input::RecordMouseButtonDown(button, recorder);
            break;
        }
        case win::WM_MOUSEWHEEL:
            // The delta is signed, and it is the one input added without a recorder.
            input::AddMouseWheelDelta(win::GET_WHEEL_DELTA_WPARAM(wParam));
            break;
        default:
            break;
    }
}

namespace {

// A hosted control fills the client area again, except a drop box, whose height says how far its
// list opens, and a DX window, which follows by its own buffers.
void FitHostedControl(CQuonWnd& window) {
    if (window.hostedControl == nullptr || window.gadgetKind == GadgetKind::DropBox ||
        window.gadgetKind == GadgetKind::DxWindow || window.IsBarHost())
        return;
    win::HWND control = GetWindowPorts().hostedControlWindow(window);
    if (control == nullptr) return;
    win::RECT client{};
    window.GetClientRect(&client);
    win::SetWindowPos(control, nullptr, 0, 0, client.right, client.bottom, win::SWP_NOZORDER | win::SWP_NOACTIVATE);
    // RDW_FRAME includes the control's own border in the repaint, which happens with its next
    // WM_PAINT and not inside this call.
    win::RedrawWindow(control, nullptr, nullptr, win::RDW_INVALIDATE | win::RDW_ERASE | win::RDW_FRAME);
}

// The control of each docked bar goes to (0, 0) at 2000 x 100 without repainting: the status bar
// and the tool bar then dock themselves along the window's new edges at their own height.
void MoveDockedBars(CQuonWnd& window) {
    for (auto* node = window.bars.first; node != nullptr; node = node->next) {
        win::HWND control = GetWindowPorts().hostedControlWindow(*node->owner);
        if (control != nullptr)
            win::SetWindowPos(control, nullptr, 0, 0, 2000, 100,
                              win::SWP_NOZORDER | win::SWP_NOACTIVATE | win::SWP_NOREDRAW);
    }
}

// A hosted splitter spreads its panes out again over the new client area when the window becomes
// maximised or restored from another state.
void LayOutHostedSplitter(CQuonWnd& window, win::LPARAM clientSize) {
    if (window.gadgetKind != GadgetKind::Splitter || window.hostedControl == nullptr) return;
    // WM_SIZE packs the client size with the width in the low word: 0x02580320 is 800 x 600.
    GetWindowPorts().layoutSplitter(window, win::LOWORD(static_cast<win::WPARAM>(clientSize)),
                                    win::HIWORD(static_cast<win::WPARAM>(clientSize)));
}

}  // namespace

// The state flags still describe the previous state when the switch begins. Each case compares
// against them first and updates them afterwards; the other way round, a change of state could no
// longer be told from a repeated message.
void HandleSize(CQuonWnd& window, win::WPARAM sizeType, win::LPARAM clientSize) {
    if ((window.flags & kWindowFrameless) && !(window.moreFlags & kWindowShaped))
        CutFrameAway(window, win::LOWORD(static_cast<win::WPARAM>(clientSize)),
                     win::HIWORD(static_cast<win::WPARAM>(clientSize)));
    MoveDockedBars(window);
    if (window.gadgetKind == GadgetKind::DxWindow && window.hostedControl != nullptr)
        GetWindowPorts().resizeDxWindow(window);
    WindowCallback callback = nullptr;
    switch (sizeType) {
        case win::SIZE_MINIMIZED:
            // A repeated SIZE_MINIMIZED finds both flags clear, so the child is lifted only on the
            // way into the minimised state.
            if ((window.flags & kWindowRestored) || (window.moreFlags & kWindowMaximised)) LiftMinimisedChild(window);
            window.flags &= static_cast<std::uint16_t>(~kWindowRestored);
            window.moreFlags &= static_cast<std::uint16_t>(~kWindowMaximised);
            callback = window.minimiseCallback;
            break;
        case win::SIZE_MAXIMIZED:
            if (!(window.moreFlags & kWindowMaximised)) {
                LayOutHostedSplitter(window, clientSize);
                FitMaximisedChild(window);
            }
            window.flags &= static_cast<std::uint16_t>(~kWindowRestored);
            window.moreFlags |= kWindowMaximised;
            callback = window.maximiseCallback;
            break;
        case win::SIZE_RESTORED:
            // SIZE_RESTORED also arrives for every ordinary resize. The splitter is laid out here
            // only on a change of state, but the restore callback is chosen each time.
            if (!(window.flags & kWindowRestored)) LayOutHostedSplitter(window, clientSize);
            window.flags |= kWindowRestored;
            window.moreFlags &= static_cast<std::uint16_t>(~kWindowMaximised);
            callback = window.restoreCallback;
            break;
        default:
            break;
    }
    // Runs after the flags are updated and before the hosted control is fitted; the fit reads the
    // client area afresh, so a size the callback has changed is taken into account.
    if (callback != nullptr) GuardedWindowCallback(window, [&] { callback(window.Handle()); });
    FitHostedControl(window);
}

// Works on pos in place: the values left in it are what the system then applies. The requested
// rectangle is completed from the current one, held to the no-move and no-size flags, offered to
// the modify callback and written back, and only then are the contents fitted to it.
void HandlePositionChanging(CQuonWnd& window, win::WINDOWPOS* pos) {
    if (pos == nullptr) return;
    host::HostState& host = host::Host();
    // While the user drags or sizes a window, the system runs its own message loop, so a step of
    // sound and network work is done from here. It is left out when the host pauses during such a
    // drag or is already in program code.
    if (!host.pauseOnSizeMove && !host.inProgramCode) host::RunSoundAndNetworkStep(true, true, true);
    if (window.moreFlags & kWindowNoRaiseOnClick) pos->flags |= win::SWP_NOZORDER;
    // Comes before the values are read from pos, so anything it changes there enters the
    // calculation below.
    PlaceZoomedChild(window, *pos);

    // The current rectangle in the parent's client coordinates (screen for a top-level window).
    win::RECT current{};
    if (!GetWindowRectangle(window, current, false)) return;
    // With SWP_NOMOVE or SWP_NOSIZE the matching fields of pos carry no meaning, so the current
    // values stand in and the later steps have a full rectangle.
    std::int32_t x = (pos->flags & win::SWP_NOMOVE) ? current.left : pos->x;
    std::int32_t y = (pos->flags & win::SWP_NOMOVE) ? current.top : pos->y;
    std::int32_t width = (pos->flags & win::SWP_NOSIZE) ? RectWidth(current) : pos->cx;
    std::int32_t height = (pos->flags & win::SWP_NOSIZE) ? RectHeight(current) : pos->cy;
    if (window.flags & kWindowNoMoveX) x = current.left;
    if (window.flags & kWindowNoMoveY) y = current.top;
    const bool restored = (window.flags & kWindowRestored) != 0;
    // Dragging the left edge changes x and width together, so refusing the width alone would make
    // the window slide. With left 100 and width 300, a request for x 80 and width 320 goes back to
    // 100 and 300; a plain move keeps the width and therefore its new x.
    if (restored && (window.flags & kWindowNoSizeX)) {
        if (width != RectWidth(current)) x = current.left;
        width = RectWidth(current);
    }
    if (restored && (window.flags & kWindowNoSizeY)) {
        if (height != RectHeight(current)) y = current.top;
        height = RectHeight(current);
    }

    // The callback is asked twice, with 0 for the outer rectangle and with 1 for the client
    // rectangle, and may change the values through the pointers each time. It runs after the
    // no-move and no-size rules, so its answer is not held to them.
    if (WindowModifyCallback modify = window.modifyCallback) {
        GuardedWindowCallback(window, [&] {
            modify(window.Handle(), &x, &y, &width, &height, 0);
            // The same rectangle as the client area sees it, and back.
            const FrameWidths frame = GetStyleFrameWidths(window);
            win::RECT client = ClientFromOuter(win::RECT{x, y, x + width, y + height}, frame);
            std::int32_t clientWidth = RectWidth(client);
            std::int32_t clientHeight = RectHeight(client);
            modify(window.Handle(), &client.left, &client.top, &clientWidth, &clientHeight, 1);
            // The callback changes the corner and the separate sizes, which leaves client.right
            // and client.bottom out of date, so the rectangle is built anew from the four values.
            // This second answer replaces the first.
            const win::RECT outer = OuterFromClient(
                win::RECT{client.left, client.top, client.left + clientWidth, client.top + clientHeight}, frame);
            x = outer.left;
            y = outer.top;
            width = RectWidth(outer);
            height = RectHeight(outer);
        });
    }
    pos->x = x;
    pos->y = y;
    pos->cx = width;
    pos->cy = height;
    // The new size is not in force yet and GetClientRect would still give the old one, so the
    // client size is worked out from the outer size. Only the size matters, hence the corner at
    // (0, 0).
    const win::RECT client = ClientFromOuter(win::RECT{0, 0, width, height}, GetFrameWidths(window));
    if (window.gadgetKind == GadgetKind::Splitter && window.hostedControl != nullptr &&
        !win::IsIconic(window.GetSafeHwnd()))
        GetWindowPorts().placeSplitterRoot(window, RectWidth(client), RectHeight(client));
    FitWholeClientAreas(window, RectWidth(client), RectHeight(client));
    // Takes pos itself, so it must follow the write-back above to see the final rectangle.
    KeepBelowParentsBars(window, *pos);
}

}  // namespace orv::gui
