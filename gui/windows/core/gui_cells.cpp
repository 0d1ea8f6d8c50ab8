/*
 * Holds the GUI's shared state in one function-local static, built on the first Gui() call; the
 * accessors work on that same object, so a write through one shows in the others.
 */
#include "gui/windows/core/gui_cells.h"

namespace orv::gui {

GuiCells& Gui() {
    static GuiCells cells;
    return cells;
}

IntrusiveList<CQuonWnd>& GetWindowList() { return Gui().windowList; }
CQuonWnd* GetPendingCloseWindow() { return Gui().pendingClose; }
void SetPendingCloseWindow(CQuonWnd* window) { Gui().pendingClose = window; }
std::int32_t GetCaptionTrackMouseX() { return Gui().captionTrackX; }
std::int32_t GetCaptionTrackMouseY() { return Gui().captionTrackY; }

void ClearEdgeDragGrab() {
    GuiCells& gui = Gui();
    gui.grabCursor = {};
    gui.grabClient = {};
    for (std::int32_t& stop : gui.edgeStops) stop = -1;
    gui.dragOffset = {};
}

}  // namespace orv::gui
