/*
 * Handles the main window's creation and frame, and kills a window left pending for closing.
 */
#include "gui/windows/objects/main_window.h"

#include "gui/windows/core/gui_cells.h"
#include "gui/windows/objects/quon_wnd.h"
#include "gui/windows/objects/window_creation.h"
#include "gui/windows/objects/window_kill.h"
#include "gui/windows/placement/window_frame.h"
#include "host/app/state/host_state.h"

namespace orv::gui {

CQuonWnd* CreateMainWindow() {
    WindowCreationRecord record{};
    record.popup = 1;
    return CreateQuonWindow(&record);
}

void TurnMainWindowFrameOn() {
    // The cast gives null for a missing main window or one of another class, and the frame is then
    // left alone.
    if (auto* main = dynamic_cast<CQuonWnd*>(host::Host().mainWindow)) SetWindowHasFrame(*main, true);
}

void KillPendingCloseWindow() {
    CQuonWnd* window = GetPendingCloseWindow();
    if (window == nullptr) return;
    SetPendingCloseWindow(nullptr);
    KillQuonWindow(window);
}

}  // namespace orv::gui
