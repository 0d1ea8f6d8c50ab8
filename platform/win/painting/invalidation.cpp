/*
 * Keeps the update region of each window and sends the paints that are asked for at once. Redraw
 * does the central work: it applies the flags to one window and passes the area down to its
 * children in their own coordinates. The public calls and the helpers for showing, resizing and
 * uncovering windows choose an area and flags for it. These changes are made under the state's
 * mutex, but WM_PAINT is sent after its release, because window procedures run then and may change
 * the same state.
 */
#include "platform/win/painting/invalidation.h"

#include <mutex>
#include <vector>

#include "platform/gdi/internal/rect_set.h"
#include "platform/win/classes/window_class.h"
#include "platform/win/classes/window_styles.h"
#include "platform/win/messages/message_queue.h"
#include "platform/win/painting/invalidation_internal.h"
#include "platform/win/painting/painting.h"
#include "platform/win/painting/painting_internal.h"
#include "platform/win/painting/region.h"
#include "platform/win/painting/region_internal.h"
#include "platform/win/system/last_error.h"
#include "platform/win/windows/window_tree_internal.h"

namespace orv::platform::win {

using internal::RectList;
using internal::SetOperation;
using internal::State;
using internal::TheState;
using internal::Window;

namespace {

void PaintNow(HWND hwnd, bool children);

// Visible, and neither the window nor an ancestor has its redraw flag cleared.
bool IsShown(const Window& window) {
    for (const Window* w = &window; w != nullptr; w = w->parent)
        if (!(w->style & WS_VISIBLE) || w->redrawOff) return false;
    return true;
}

RECT ClientBounds(const Window& window) {
    const RECT client = internal::ClientRectOf(window);
    return RECT{0, 0, RectWidth(client), RectHeight(client)};
}

// What validating does to a frame still to be drawn when RDW_NOFRAME is not given.
enum class Frame { kKept, kGoesWithTheUpdateRegion };

// Applies the RDW_ flags to the window over `area` (its client coordinates), then to its children.
void Redraw(Window& window, const RectList& area, UINT flags, Frame frame) {
    // Stops for the whole subtree, and for validation too, so an update region collected earlier
    // stays until the window is shown again.
    if (!IsShown(window)) return;
    if (flags & RDW_INVALIDATE) {
        // Clipped to the client area: -10, -10 to 50, 50 on a 40 x 30 client adds 0, 0 to 40, 30.
        const RectList added = internal::CombineRects(area, RectList{ClientBounds(window)}, SetOperation::kAnd);
        window.invalid = internal::CombineRects(window.invalid, added, SetOperation::kOr);
        // Erasing is asked for when the clipped area is not empty. The frame and internal paint
        // requests do not depend on the area, so an empty area can ask for a frame alone.
        if ((flags & RDW_ERASE) && !added.empty()) window.eraseNeeded = true;
        if (flags & RDW_FRAME) window.frameNeeded = true;
        if (flags & RDW_INTERNALPAINT) window.internalPaint = true;
    }
    // Runs after the invalidation, so an area given with both flags ends up valid.
    if (flags & RDW_VALIDATE) {
        window.invalid = internal::CombineRects(window.invalid, area, SetOperation::kDiff);
        if (flags & RDW_NOERASE) window.eraseNeeded = false;
        if ((flags & RDW_NOFRAME) || (frame == Frame::kGoesWithTheUpdateRegion && window.invalid.empty()))
            window.frameNeeded = false;
        if (flags & RDW_NOINTERNALPAINT) window.internalPaint = false;
    }
    if (window.invalid.empty()) window.eraseNeeded = false;
    // RDW_ALLCHILDREN wins over RDW_NOCHILDREN when both are given; with neither, the window's
    // WS_CLIPCHILDREN style decides.
    const bool children = (flags & RDW_ALLCHILDREN) || (!(flags & RDW_NOCHILDREN) && !(window.style & WS_CLIPCHILDREN));
    if (!children) return;
    for (Window* child : window.children) {
        const RECT placed = internal::ClientRectInParent(*child);
        // Shifts the area by the child's client origin. With that origin at 20, 30, an area of 25,
        // 40 to 60, 70 becomes 5, 10 to 40, 40. The child clips it to its own client area when
        // invalidating.
        Redraw(*child, internal::OffsetRects(area, -placed.left, -placed.top), flags, frame);
    }
}

}  // namespace

namespace internal {

void InvalidateShownWindow(State& /*state*/, Window& window) {
    Redraw(window, RectList{ClientBounds(window)}, RDW_INVALIDATE | RDW_ERASE | RDW_FRAME | RDW_ALLCHILDREN,
           Frame::kKept);
}

// Changes just the flag; update regions already collected stay as they are.
LRESULT SetRedrawFlag(HWND hwnd, bool on) {
    State& state = TheState();
    std::lock_guard<std::mutex> lock(state.mutex);
    if (Window* window = FindWindowRecord(state, hwnd)) window->redrawOff = !on;
    return 0;
}

// Visits all descendants whatever their style or redraw flag, unlike Redraw, so it also works on a
// window that is already hidden.
void DiscardUpdateRegions(Window& window) {
    window.invalid.clear();
    window.eraseNeeded = window.frameNeeded = window.internalPaint = false;
    for (Window* child : window.children) DiscardUpdateRegions(*child);
}

// `before` supplies the old client size; its position is not used. Growing from 100 x 80 to 120 x
// 80 without CS_HREDRAW invalidates the strip 100, 0 to 120, 80. Shrinking without the class
// styles leaves an empty area and so adds nothing. Children are left out either way.
void InvalidateResizedWindow(State& /*state*/, Window& window, const RECT& before) {
    const RECT now = ClientBounds(window);
    const LONG oldWidth = RectWidth(before);
    const LONG oldHeight = RectHeight(before);
    const UINT classStyle = window.windowClass->style;
    const bool whole =
        ((classStyle & CS_HREDRAW) && now.right != oldWidth) || ((classStyle & CS_VREDRAW) && now.bottom != oldHeight);
    RectList area{now};
    if (!whole) area = CombineRects(area, RectList{RECT{0, 0, oldWidth, oldHeight}}, SetOperation::kDiff);
    Redraw(window, area, RDW_INVALIDATE | RDW_ERASE | RDW_NOCHILDREN, Frame::kKept);
}

// The window's region is relative to its top left corner, so it is moved to `rect` and cut to it.
// Without a region, or when its record is gone, the shape is the whole rectangle.
RectList ShapeAt(const State& state, const Window& window, const RECT& rect) {
    RectList shape{rect};
    if (window.windowRegion == nullptr) return shape;
    auto region = state.regions.find(window.windowRegion);
    if (region == state.regions.end()) return shape;
    return CombineRects(shape, OffsetRects(region->second.rects, rect.left, rect.top), SetOperation::kAnd);
}

// `area` is in the client coordinates of `parent`. The recursion, not Redraw, walks the children,
// because each child takes part with its window shape and may need its frame as well.
void InvalidateUncoveredArea(State& state, Window& parent, const RectList& area) {
    Redraw(parent, area, RDW_INVALIDATE | RDW_ERASE | RDW_NOCHILDREN, Frame::kKept);
    for (Window* child : parent.children) {
        if (!(child->style & WS_VISIBLE)) continue;
        const RectList over = CombineRects(area, ShapeAt(state, *child, child->rect), SetOperation::kAnd);
        if (over.empty()) continue;
        const RECT placed = ClientRectInParent(*child);
        // Some of the uncovered area lies outside the child's client area, so its frame was hit.
        // The empty rectangle list sets the frame request without invalidating client pixels.
        if (!CombineRects(over, RectList{placed}, SetOperation::kDiff).empty())
            Redraw(*child, RectList{}, RDW_INVALIDATE | RDW_FRAME | RDW_NOCHILDREN, Frame::kKept);
        InvalidateUncoveredArea(state, *child, OffsetRects(over, -placed.left, -placed.top));
    }
}

}  // namespace internal

namespace {

BOOL RedrawArea(HWND hwnd, const RECT* update, HRGN region, UINT flags, Frame frame) {
    State& state = TheState();
    std::unique_lock<std::mutex> lock(state.mutex);
    Window* window = hwnd == nullptr ? state.desktop : internal::FindWindowOrFail(state, hwnd);
    if (window == nullptr) return 0;
    RectList area{ClientBounds(*window)};
    if (region != nullptr) {
        internal::Region* given = internal::FindProgramRegion(state, region);
        if (given == nullptr) return 0;
        // A region replaces both the default area and `update`.
        area = given->rects;
    } else if (update != nullptr) {
        area = RectList{*update};
    }
    Redraw(*window, area, flags, frame);
    if (!(flags & RDW_UPDATENOW)) return 1;
    // PaintNow locks the same mutex, which is not recursive, so holding it here would deadlock.
    lock.unlock();
    PaintNow(hwnd, !(flags & RDW_NOCHILDREN));
    return 1;
}

}  // namespace

BOOL RedrawWindow(HWND hwnd, const RECT* update, HRGN region, UINT flags) {
    return RedrawArea(hwnd, update, region, flags, Frame::kKept);
}

BOOL InvalidateRect(HWND hwnd, const RECT* rect, BOOL erase) {
    return RedrawWindow(hwnd, rect, nullptr,
                        RDW_INVALIDATE | (erase ? RDW_ERASE : 0) | (hwnd == nullptr ? RDW_ALLCHILDREN : 0));
}

// A window that validates its update region instead of calling BeginPaint has painted it: were the
// frame request left behind, the window would be asked to paint again and again.
BOOL ValidateRect(HWND hwnd, const RECT* rect) {
    return RedrawArea(hwnd, rect, nullptr, RDW_VALIDATE | (hwnd == nullptr ? RDW_ALLCHILDREN : 0),
                      Frame::kGoesWithTheUpdateRegion);
}

BOOL GetUpdateRect(HWND hwnd, RECT* rect, BOOL /*erase*/) {
    State& state = TheState();
    std::lock_guard<std::mutex> lock(state.mutex);
    Window* window = internal::FindWindowOrFail(state, hwnd);
    if (window == nullptr) return 0;
    if (rect != nullptr) *rect = internal::BoundsOfRects(window->invalid);
    return !window->invalid.empty();
}

int GetUpdateRgn(HWND hwnd, HRGN region, BOOL /*erase*/) {
    State& state = TheState();
    std::lock_guard<std::mutex> lock(state.mutex);
    Window* window = internal::FindWindowOrFail(state, hwnd);
    if (window == nullptr) return ERROR;
    internal::Region* target = internal::FindProgramRegion(state, region);
    if (target == nullptr) return ERROR;
    // Replaces whatever the region held before; the window's update region itself is not changed.
    target->rects = window->invalid;
    return internal::RegionKind(target->rects);
}

namespace {

// The window and its descendants, parents first, that need painting now.
void CollectPainting(const Window& window, bool children, std::vector<HWND>* out) {
    // Descends even when this window needs no paint, since a child may still need one.
    if (internal::NeedsPaint(window)) out->push_back(window.handle);
    if (children)
        for (const Window* child : window.children) CollectPainting(*child, true, out);
}

// Sends WM_PAINT to each window that still needs it when its turn comes.
void PaintNow(HWND hwnd, bool children) {
    State& state = TheState();
    // Handles are kept rather than pointers, because a window procedure run by an earlier paint
    // may destroy windows still on the list.
    std::vector<HWND> pending;
    {
        std::lock_guard<std::mutex> lock(state.mutex);
        Window* window = hwnd == nullptr ? state.desktop : internal::FindWindowRecord(state, hwnd);
        if (window == nullptr) return;
        CollectPainting(*window, children, &pending);
    }
    for (HWND target : pending) {
        {
            std::lock_guard<std::mutex> lock(state.mutex);
            Window* window = internal::FindWindowRecord(state, target);
            // Checked again at each turn: an earlier WM_PAINT may have destroyed or validated this
            // window, or cleared its redraw flag.
            if (window == nullptr || !internal::NeedsPaint(*window)) continue;
        }
        SendMessage(target, WM_PAINT, 0, 0);
    }
}

}  // namespace

BOOL UpdateWindow(HWND hwnd) {
    {
        State& state = TheState();
        std::lock_guard<std::mutex> lock(state.mutex);
        // PaintNow returns silently for an unknown window, so the failure has to be found here.
        // The lock ends with this block, before any message is sent.
        if (internal::FindWindowOrFail(state, hwnd) == nullptr) return 0;
    }
    PaintNow(hwnd, true);
    return 1;
}

}  // namespace orv::platform::win
