/*
 * Works out where windows lie and how they are stacked, from the records alone and without sending
 * messages. Positions are found by climbing the parent links to the desktop, whose rectangle is
 * already in screen terms. Stacking rests on each parent's list of children, top first, where
 * top-level windows form a topmost band followed by the rest. A restacking is only planned here,
 * as a new order and style for the caller to apply, while linking and unlinking change the list
 * itself.
 */
#include <algorithm>

#include "platform/win/classes/window_styles.h"
#include "platform/win/placement/window_coordinates.h"
#include "platform/win/system/system_metrics_internal.h"
#include "platform/win/windows/window_tree_internal.h"

namespace orv::platform::win::internal {
namespace {

// The count of topmost windows is also the index of the first other window, but only while every
// topmost window stands before the rest.
std::size_t TopmostBandEnd(const std::vector<Window*>& siblings) {
    return static_cast<std::size_t>(std::count_if(siblings.begin(), siblings.end(),
                                                  [](const Window* w) { return (w->exStyle & WS_EX_TOPMOST) != 0; }));
}

}  // namespace

RECT ClientRectOf(const Window& window) {
    if (window.style & WS_MINIMIZE) return RECT{0, 0, 0, 0};
    const LONG width = RectWidth(window.rect);
    const LONG height = RectHeight(window.rect);
    const RECT& insets = window.frame;
    RECT client{};
    // A 100 by 50 window with insets 4, 23, 4, 4 has the client area 4, 23, 96, 46. At a width of
    // 6, left stays 4 and right becomes max(4, 2) = 4, so the area is empty instead of inverted.
    client.left = std::min(insets.left, width);
    client.top = std::min(insets.top, height);
    client.right = std::max(client.left, width - insets.right);
    client.bottom = std::max(client.top, height - insets.bottom);
    return client;
}

void RecalculateFrame(Window& window) {
    if (window.parent == nullptr) return;  // the desktop is all client area
    // A child's menu field holds its id, so it must not count as a menu bar.
    const bool menu = !(window.style & WS_CHILD) && window.menu != nullptr;
    window.frame = NonClientInsets(window.style, window.exStyle, menu);
}

RECT ClientRectInParent(const Window& window) {
    const RECT client = ClientRectOf(window);
    return RECT{window.rect.left + client.left, window.rect.top + client.top, window.rect.left + client.right,
                window.rect.top + client.bottom};
}

POINT ClientOriginOf(const Window& window) {
    RECT screen = ScreenRectOf(window);
    RECT client = ClientRectOf(window);
    return POINT{MovedCoordinate(screen.left, client.left), MovedCoordinate(screen.top, client.top)};
}

// A child's rectangle is kept inside the coordinate range in its parent's terms, but its parent may
// lie near an end of the range: the sum is held at that end instead of wrapping round.
RECT ScreenRectOf(const Window& window) {
    if (window.parent == nullptr) return window.rect;
    // ScreenRectOf and ClientOriginOf call each other, one level up each time, until the desktop
    // ends the climb.
    POINT origin = ClientOriginOf(*window.parent);
    return RECT{MovedCoordinate(window.rect.left, origin.x), MovedCoordinate(window.rect.top, origin.y),
                MovedCoordinate(window.rect.right, origin.x), MovedCoordinate(window.rect.bottom, origin.y)};
}

bool IsTopLevel(const Window& window) { return window.parent != nullptr && window.parent->parent == nullptr; }

Window* TopLevelAncestor(Window* window) {
    while (window != nullptr && window->parent != nullptr && !IsTopLevel(*window)) window = window->parent;
    return (window != nullptr && window->parent != nullptr) ? window : nullptr;
}

Restacking PlanRestacking(State& state, Window& window, HWND insertAfter) {
    std::vector<Window*> siblings = window.parent->children;
    // The window is taken out of the copy first, so every index below counts the other siblings
    // only.
    std::erase(siblings, &window);
    DWORD exStyle = window.exStyle;
    std::size_t index = 0;
    if (!IsTopLevel(window)) {
        if (insertAfter == HWND_BOTTOM) {
            index = siblings.size();
        } else if (insertAfter != HWND_TOP && insertAfter != HWND_TOPMOST && insertAfter != HWND_NOTOPMOST) {
            Window* after = FindWindowRecord(state, insertAfter);
            // One past the sibling found, which puts the window directly below it.
            index = static_cast<std::size_t>(std::find(siblings.begin(), siblings.end(), after) - siblings.begin()) + 1;
        }
        siblings.insert(siblings.begin() + static_cast<std::ptrdiff_t>(index), &window);
        return {siblings, exStyle};
    }

    // The window itself is no longer in the list, so this boundary holds whether or not it was
    // topmost.
    const std::size_t bandEnd = TopmostBandEnd(siblings);
    if (insertAfter == HWND_TOPMOST) {
        exStyle |= WS_EX_TOPMOST;
        index = 0;
    } else if (insertAfter == HWND_NOTOPMOST) {
        exStyle &= ~WS_EX_TOPMOST;
        index = bandEnd;
    } else if (insertAfter == HWND_TOP) {
        index = (exStyle & WS_EX_TOPMOST) ? 0 : bandEnd;
    } else if (insertAfter == HWND_BOTTOM) {
        // The bottom lies below the ordinary windows, so a topmost window has to lose its style to
        // go there.
        exStyle &= ~WS_EX_TOPMOST;
        index = siblings.size();
    } else {
        Window* after = FindWindowRecord(state, insertAfter);
        index = static_cast<std::size_t>(std::find(siblings.begin(), siblings.end(), after) - siblings.begin()) + 1;
        const bool afterTopmost = (after->exStyle & WS_EX_TOPMOST) != 0;
        // Placed below an ordinary window, a topmost one leaves its band and keeps the index just
        // found.
        if ((exStyle & WS_EX_TOPMOST) && !afterTopmost) exStyle &= ~WS_EX_TOPMOST;
        // An ordinary window cannot stand among topmost ones. With topmost A and B, then C, a
        // request to follow A gives index 1, which is moved to 2, between B and C.
        if (!(exStyle & WS_EX_TOPMOST) && afterTopmost) index = bandEnd;
    }
    siblings.insert(siblings.begin() + static_cast<std::ptrdiff_t>(index), &window);
    return {siblings, exStyle};
}

void LinkNewWindow(Window& window) {
    // The parent must be set, and the window must not be in the list yet.
    std::vector<Window*>& siblings = window.parent->children;
    if (!IsTopLevel(window)) {
        siblings.push_back(&window);
        return;
    }
    const std::size_t index = (window.exStyle & WS_EX_TOPMOST) ? 0 : TopmostBandEnd(siblings);
    siblings.insert(siblings.begin() + static_cast<std::ptrdiff_t>(index), &window);
}

void UnlinkWindow(Window& window) {
    if (window.parent != nullptr) std::erase(window.parent->children, &window);
}

}  // namespace orv::platform::win::internal
