// The drag-area commands: each forwards to the window's drag areas; a handle that names no window
// does nothing and reads 0.

#include "gen/commands/windows.h"
#include "gui/windows/objects/quon_wnd.h"
#include "gui/windows/placement/drag_area.h"

namespace orv::cmd {

using namespace orv::gui;

void AddWindowDragArea(std::uintptr_t window, std::int32_t x, std::int32_t y, std::int32_t width, std::int32_t height) {
    if (CQuonWnd* found = WindowFromHandle(window)) AddDragArea(*found, x, y, width, height);
}

// 0 can mean a window without areas or an unknown handle.
std::int32_t GetWindowDragAreaCount(std::uintptr_t window) {
    const CQuonWnd* found = WindowFromHandle(window);
    return found != nullptr ? GetDragAreaCount(*found) : 0;
}

void GetWindowDragAreaRect(std::uintptr_t window, std::int32_t index, void* rect) {
    // An unknown handle, an unknown index or a null address leaves the program's memory as it was.
    // On success the left, top, right and bottom edges are written there.
    if (const CQuonWnd* found = WindowFromHandle(window))
        GetDragAreaRect(*found, index, static_cast<platform::win::RECT*>(rect));
}

std::int32_t GetWindowDragAreaX(std::uintptr_t window, std::int32_t index) {
    const CQuonWnd* found = WindowFromHandle(window);
    return found != nullptr ? GetDragAreaX(*found, index) : 0;
}

std::int32_t GetWindowDragAreaY(std::uintptr_t window, std::int32_t index) {
    // The value is counted from below the tool bar, as AddWindowDragArea takes it, so it can be
    // passed back unchanged.
    const CQuonWnd* found = WindowFromHandle(window);
    return found != nullptr ? GetDragAreaY(*found, index) : 0;
}

std::int32_t GetWindowDragAreaWidth(std::uintptr_t window, std::int32_t index) {
    const CQuonWnd* found = WindowFromHandle(window);
    return found != nullptr ? GetDragAreaWidth(*found, index) : 0;
}

std::int32_t GetWindowDragAreaHeight(std::uintptr_t window, std::int32_t index) {
    // The tool-bar height is taken off both top and bottom, so it cancels out of the height.
    const CQuonWnd* found = WindowFromHandle(window);
    return found != nullptr ? GetDragAreaHeight(*found, index) : 0;
}

void RemoveWindowDragArea(std::uintptr_t window, std::int32_t index) {
    // Later areas move down by one: after removing index 1 of three, the former index 2 answers to
    // 1. To remove several, go from the highest index down.
    if (CQuonWnd* found = WindowFromHandle(window)) RemoveDragArea(*found, index);
}

void SetWindowDragAreaCursor(std::uintptr_t window, std::int32_t index, std::uintptr_t image) {
    // The number is taken as the address of a WinImage; 0 takes the area's cursor image away.
    if (CQuonWnd* found = WindowFromHandle(window))
        SetDragAreaCursor(*found, index, reinterpret_cast<WinImage*>(image));
}

}  // namespace orv::cmd
