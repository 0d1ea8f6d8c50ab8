/*
 * Works out which pixels of a top-level window's surface a window may draw on, as a set of
 * rectangles. VisibleAreaOf starts from the window's own shape, then climbs to the top-level
 * window, cutting to each parent's client area and taking away higher siblings where the style
 * asks for it, and last removes visible children. Everything is brought to surface coordinates
 * first, by subtracting the top-level window's screen corner, so the sets can be combined
 * directly.
 */
#include "platform/win/classes/window_styles.h"
#include "platform/win/painting/visible_area_internal.h"
#include "platform/win/windows/window_tree_internal.h"

namespace orv::platform::win::internal {
namespace {

// The window's rectangle on the surface of the top-level window at `top` (screen), cut to its own
// window region.
RectList ShapeOf(State& state, const Window& window, POINT top) {
    const RECT screen = ScreenRectOf(window);
    const POINT at{screen.left - top.x, screen.top - top.y};
    RectList shape{RECT{at.x, at.y, at.x + (RectWidth(screen)), at.y + (RectHeight(screen))}};
    if (window.windowRegion != nullptr) {
        auto found = state.regions.find(window.windowRegion);
        if (found != state.regions.end())
            shape = CombineRects(shape, OffsetRects(found->second.rects, at.x, at.y), SetOperation::kAnd);
    }
    return shape;
}

// Takes away the visible siblings stacked above the window.
RectList WithoutSiblingsAbove(State& state, const Window& window, POINT top, RectList area) {
    for (const Window* sibling : window.parent->children) {
        // Siblings are listed topmost first, so those before the window are the ones above it.
        if (sibling == &window) break;
        if (sibling->style & WS_VISIBLE) area = CombineRects(area, ShapeOf(state, *sibling, top), SetOperation::kDiff);
    }
    return area;
}

}  // namespace

DrawingArea VisibleAreaOf(State& state, const Window& window, bool client) {
    const Window* topLevel = TopLevelAncestor(const_cast<Window*>(&window));
    const RECT topScreen = ScreenRectOf(*topLevel);
    const POINT top{topScreen.left, topScreen.top};
    const RECT screen = ScreenRectOf(window);
    DrawingArea result{POINT{screen.left - top.x, screen.top - top.y}, {}};
    RECT own{result.origin.x, result.origin.y, result.origin.x + (RectWidth(screen)),
             result.origin.y + (RectHeight(screen))};
    if (client) {
        const RECT c = ClientRectOf(window);
        own = RECT{result.origin.x + c.left, result.origin.y + c.top, result.origin.x + c.right,
                   result.origin.y + c.bottom};
        // A window at surface point (10, 20) whose client area starts at (3, 25) inside it gets
        // the origin (13, 45).
        result.origin = POINT{own.left, own.top};
    }
    RectList area = CombineRects(RectList{own}, ShapeOf(state, window, top), SetOperation::kAnd);
    // The climb stops at the top-level window, so its own siblings are not taken away: they have
    // surfaces of their own. Its client area still clips, as the parent in the last round.
    for (const Window* w = &window; w != topLevel; w = w->parent) {
        const Window& parent = *w->parent;
        if (w->style & WS_CLIPSIBLINGS) area = WithoutSiblingsAbove(state, *w, top, std::move(area));
        const RECT ps = ScreenRectOf(parent);
        const RECT pc = ClientRectOf(parent);
        const RECT clip{ps.left - top.x + pc.left, ps.top - top.y + pc.top, ps.left - top.x + pc.right,
                        ps.top - top.y + pc.bottom};
        area = CombineRects(area, RectList{clip}, SetOperation::kAnd);
    }
    if (window.style & WS_CLIPCHILDREN)
        for (const Window* child : window.children)
            if (child->style & WS_VISIBLE) area = CombineRects(area, ShapeOf(state, *child, top), SetOperation::kDiff);
    result.area = std::move(area);
    return result;
}

}  // namespace orv::platform::win::internal
