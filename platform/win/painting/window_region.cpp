/*
 * Attaches a region to a window as its shape and copies that shape out again. SetWindowRgn swaps
 * the region and repaints what a child uncovers under the mutex, then announces the change through
 * SetWindowPos. GetWindowRgn copies only rectangles, so the handle a window owns is not given out.
 */
#include "platform/win/painting/window_region.h"

#include <mutex>

#include "platform/win/classes/window_styles.h"
#include "platform/win/painting/invalidation_internal.h"
#include "platform/win/painting/region.h"
#include "platform/win/painting/region_internal.h"
#include "platform/win/placement/window_placement.h"
#include "platform/win/system/last_error.h"
#include "platform/win/windows/window_tree_internal.h"

namespace orv::platform::win {

using internal::State;
using internal::TheState;
using internal::Window;

int SetWindowRgn(HWND hwnd, HRGN region, BOOL redraw) {
    {
        State& state = TheState();
        std::lock_guard<std::mutex> lock(state.mutex);
        Window* window = internal::FindWindowOrFail(state, hwnd);
        if (window == nullptr) return 0;
        internal::Region* given = nullptr;
        // Looked up before anything changes, so a bad handle leaves the window with its old
        // region.
        if (region != nullptr && (given = internal::FindProgramRegion(state, region)) == nullptr) return 0;
        const internal::RectList before = internal::ShapeAt(state, *window, window->rect);
        if (window->windowRegion != nullptr) state.regions.erase(window->windowRegion);
        window->windowRegion = region;
        if (given != nullptr) given->ownerWindow = hwnd;
        // A child draws on its top-level window's surface: what the region takes away of it is
        // painted over by what lies there.
        if (redraw && (window->style & WS_VISIBLE) && window->parent != nullptr && !internal::IsTopLevel(*window)) {
            // A visible child 100 wide that gets a region 60 wide uncovers the remaining 40
            // columns, which its parent's side has to repaint.
            const internal::RectList uncovered = internal::CombineRects(
                before, internal::ShapeAt(state, *window, window->rect), internal::SetOperation::kDiff);
            if (!uncovered.empty()) internal::InvalidateUncoveredArea(state, *window->parent, uncovered);
        }
    }
    // Called after the block above has released the mutex, because SetWindowPos locks it again and
    // runs the window procedure. SWP_FRAMECHANGED keeps the request from being dropped as one that
    // changes nothing.
    SetWindowPos(
        hwnd, nullptr, 0, 0, 0, 0,
        SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_FRAMECHANGED | (redraw ? 0 : SWP_NOREDRAW));
    return 1;
}

int GetWindowRgn(HWND hwnd, HRGN dest) {
    State& state = TheState();
    std::lock_guard<std::mutex> lock(state.mutex);
    Window* window = internal::FindWindowOrFail(state, hwnd);
    if (window == nullptr) return ERROR;
    internal::Region* target = internal::FindProgramRegion(state, dest);
    // For a window without a region, no error is set here, so ERROR alone does not mean a bad
    // handle.
    if (target == nullptr || window->windowRegion == nullptr) return ERROR;
    target->rects = state.regions.at(window->windowRegion).rects;
    return internal::RegionKind(target->rects);
}

}  // namespace orv::platform::win
