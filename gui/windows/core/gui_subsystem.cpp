/*
 * Runs GUI start-up and shutdown as fixed sequences, partly through the host's engine hooks;
 * shutdown starts with the windows and frees the ID table last.
 */
#include "gui/windows/core/gui_subsystem.h"

#include "gui/windows/core/gui_cells.h"
#include "gui/windows/core/gui_ids.h"
#include "gui/windows/core/theme_functions.h"
#include "gui/windows/objects/quon_wnd.h"
#include "gui/windows/objects/window_kill.h"
#include "host/app/lifecycle/engine_hooks.h"
#include "host/app/state/host_state.h"
#include "platform/win/system/system_version.h"

namespace orv::gui {

namespace win = platform::win;

void InitGuiSubsystem() {
    ClearEdgeDragGrab();
    InitGuiIdTable();
    host::EngineSubsystems& engine = host::Engine();
    engine.CreateDefaultFonts();
    engine.CreateEditPopupMenu();
    engine.ResetRenderFrameSettings();
    BindThemeFunctions();
    win::OSVERSIONINFO version{};
    // GetVersionEx fails unless the structure's size is filled in first.
    version.dwOSVersionInfoSize = sizeof(version);
    // XP is 5.1, so 5.0 gives false, 5.1 and 6.0 true; a failed call leaves the flag as it was.
    if (win::GetVersionEx(&version))
        Gui().xpOrLater = version.dwMajorVersion > 5 || (version.dwMajorVersion == 5 && version.dwMinorVersion >= 1);
}

void ShutdownGuiSubsystem() {
    KillOtherTopLevelWindows();
    host::EngineSubsystems& engine = host::Engine();
    engine.ReleaseOcclusionRecords();
    engine.ReleaseRenderCore();
    engine.DestroyAllDxWindows();
    engine.ReleaseDirect3D();
    engine.DestroyEditPopupMenu();
    engine.FreeAllMenus();
    engine.FreeAllFonts();
    engine.FreeAllWindowImages();
    FreeGuiIdTable();
}

void UnlinkMainWindow() {
    auto* main = dynamic_cast<CQuonWnd*>(host::Host().mainWindow);
    if (main == nullptr) return;
    auto& list = GetWindowList();
    auto& node = main->windowListNode;
    // The only window in the list has neither neighbour, so list.first has to be checked too;
    // unlinking is skipped for a node in no list.
    if (node.prev != nullptr || node.next != nullptr || list.first == &node) UnlinkListNode(list, &node, false);
}

}  // namespace orv::gui
