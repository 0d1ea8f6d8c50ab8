/*
 * Keeps the list of rectangles by which a window can be dragged. Each area is allocated here and
 * linked through the node inside it, in order of adding; that order gives both the index used by
 * the lookups and the priority of the hit test. Rectangles are stored with the tool-bar height
 * included, added on the way in and taken off when they are read back. An area holds a use of its
 * cursor image until the image is replaced or the area is removed.
 */
#include "gui/windows/placement/drag_area.h"

#include <new>

#include "gui/windows/objects/quon_wnd.h"
#include "gui/windows/placement/window_geometry.h"
#include "gui/windows/procedure/window_mouse.h"
#include "gui/windows/window_ports.h"
#include "platform/win/input/cursor.h"
#include "platform/win/placement/window_coordinates.h"

namespace orv::gui {

namespace win = platform::win;

void AddDragArea(CQuonWnd& window, std::int32_t x, std::int32_t y, std::int32_t width, std::int32_t height) {
    // With a tool bar of 30, an area added at (10, 5) and sized 100 by 20 is stored as left 10,
    // top 35, right 110, bottom 55; GetDragAreaRect reports it as 10, 5, 110, 25.
    y += window.GetToolBarHeight();
    win::RECT client{};
    GetWindowRectangle(window, client, true);
    std::int16_t flags = 0;
    if (width <= 0) {
        width = RectWidth(client);
        if (height <= 0 && x <= 0 && y <= 0) flags = kDragAreaWholeClient;
    }
    if (height <= 0) height = RectHeight(client);
    auto* area = new (std::nothrow) DragArea;
    if (area == nullptr) return;
    area->left = x;
    area->top = y;
    area->right = x + width;
    area->bottom = y + height;
    area->flags = flags;
    AppendListNode(window.dragAreas, area->node, area);
}

std::int32_t GetDragAreaCount(const CQuonWnd& window) {
    std::int32_t count = 0;
    for (auto* node = window.dragAreas.first; node != nullptr; node = node->next) ++count;
    return count;
}

DragArea* GetDragArea(const CQuonWnd& window, std::int32_t index) {
    // Just the low 16 bits count: 65537 finds the second area, and -1 becomes 65535, which finds
    // nothing in a shorter list.
    const auto wanted = static_cast<std::uint16_t>(index);
    std::uint16_t position = 0;
    for (auto* node = window.dragAreas.first; node != nullptr; node = node->next, ++position)
        if (position == wanted) return node->owner;
    return nullptr;
}

bool GetDragAreaRect(const CQuonWnd& window, std::int32_t index, win::RECT* rect) {
    const DragArea* area = GetDragArea(window, index);
    if (area == nullptr || rect == nullptr) return false;
    const int toolBar = window.GetToolBarHeight();
    *rect = win::RECT{area->left, area->top - toolBar, area->right, area->bottom - toolBar};
    return true;
}

namespace {

win::RECT AreaRect(const CQuonWnd& window, std::int32_t index) {
    // The rectangle stays zeroed when the lookup fails, which is how the four readers below come
    // to give 0.
    win::RECT rect{};
    GetDragAreaRect(window, index, &rect);
    return rect;
}

}  // namespace

std::int32_t GetDragAreaX(const CQuonWnd& window, std::int32_t index) { return AreaRect(window, index).left; }
std::int32_t GetDragAreaY(const CQuonWnd& window, std::int32_t index) { return AreaRect(window, index).top; }
std::int32_t GetDragAreaWidth(const CQuonWnd& window, std::int32_t index) {
    const win::RECT rect = AreaRect(window, index);
    return RectWidth(rect);
}
std::int32_t GetDragAreaHeight(const CQuonWnd& window, std::int32_t index) {
    const win::RECT rect = AreaRect(window, index);
    return RectHeight(rect);
}

namespace {

void Remove(CQuonWnd& window, DragArea* area) {
    // The drag must not go on with an area that is gone.
    if (window.draggedArea == area) EndAreaDrag(window);
    // The node is part of the area, so it must leave the list before the delete; otherwise the
    // list would point into freed memory.
    UnlinkListNode(window.dragAreas, &area->node, false);
    if (area->cursorImage != nullptr) GetWindowPorts().releaseImage(area->cursorImage);
    delete area;
}

}  // namespace

void SetDragAreaCursor(CQuonWnd& window, std::int32_t index, WinImage* image) {
    DragArea* area = GetDragArea(window, index);
    if (area == nullptr) return;
    const WindowPorts& ports = GetWindowPorts();
    if (area->cursorImage != nullptr) ports.releaseImage(area->cursorImage);
    area->cursorImage = image;
    if (image != nullptr) ports.holdImage(image);
    if (window.draggedArea != area) return;
    // The cursor made from the image may be null as well, and then the arrow shows as it does for
    // no image.
    win::HCURSOR cursor = image != nullptr ? ports.imageCursor(image) : nullptr;
    win::SetCursor(cursor != nullptr ? cursor : win::LoadCursor(nullptr, win::IDC_ARROW));
}

void RemoveDragArea(CQuonWnd& window, std::int32_t index) {
    if (DragArea* area = GetDragArea(window, index)) Remove(window, area);
}

// Takes the first node afresh each time, because Remove frees the one just used; each pass
// shortens the list, so the loop ends.
void RemoveAllDragAreas(CQuonWnd& window) {
    while (auto* node = window.dragAreas.first) Remove(window, node->owner);
}

DragArea* DragAreaAt(const CQuonWnd& window, win::POINT client) {
    for (auto* node = window.dragAreas.first; node != nullptr; node = node->next) {
        DragArea* area = node->owner;
        // All four edges are outside: an area from 10 to 110 takes x from 11 to 109. Where areas
        // overlap, the one added first wins.
        if (client.x > area->left && client.x < area->right && client.y > area->top && client.y < area->bottom)
            return area;
    }
    return nullptr;
}

void FitWholeClientAreas(CQuonWnd& window, std::int32_t clientWidth, std::int32_t clientHeight) {
    for (auto* node = window.dragAreas.first; node != nullptr; node = node->next) {
        DragArea* area = node->owner;
        // Areas with a size of their own are left alone; for the others the far edges move while
        // left and top stay as stored.
        if (!(area->flags & kDragAreaWholeClient)) continue;
        area->right = clientWidth;
        area->bottom = clientHeight;
    }
}

}  // namespace orv::gui
