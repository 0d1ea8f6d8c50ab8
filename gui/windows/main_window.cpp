/*
 * Creates the main window, turns its frame on and carries out a close that was left pending.
 */
#include "gui/windows/main_window.h"

#include "gui/windows/gui_cells.h"
#include "gui/windows/quon_wnd.h"
#include "gui/windows/window_creation.h"
#include "gui/windows/window_frame.h"
#include "gui/windows/window_kill.h"
#include "host/app/host_state.h"

namespace orv::gui {

CQuonWnd* CreateMainWindow() {
    WindowCreationRecord record{};
    record.popup = 1;
    return CreateQuonWindow(&record);
}

void TurnMainWindowFrameOn() {
    if (auto* main = dynamic_cast<CQuonWnd*>(host::Host().mainWindow)) SetWindowHasFrame(*main, true);
}

void KillPendingCloseWindow() {
    CQuonWnd* window = GetPendingCloseWindow();
    if (window == nullptr) return;
    // The cell is emptied before the kill, so code running during it finds no window pending.
    SetPendingCloseWindow(nullptr);
    KillQuonWindow(window);
}

}  // namespace orv::gui
