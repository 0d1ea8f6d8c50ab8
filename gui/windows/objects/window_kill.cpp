#include "gui/windows/objects/window_kill.h"

#include "gui/windows/core/gui_cells.h"
#include "gui/windows/core/theme_functions.h"
#include "gui/windows/look/window_images.h"
#include "gui/windows/objects/quon_wnd.h"
#include "gui/windows/objects/window_callbacks.h"
#include "gui/windows/objects/window_flags.h"
#include "gui/windows/objects/window_list.h"
#include "gui/windows/placement/drag_area.h"
#include "gui/windows/placement/window_visibility.h"
#include "gui/windows/window_ports.h"
#include "host/app/lifecycle/program_end.h"
#include "host/app/state/host_state.h"
#include "platform/win/painting/invalidation.h"
#include "platform/win/placement/window_placement.h"
#include "platform/win/windows/window.h"

namespace orv::gui {

namespace win = platform::win;

void KillOtherTopLevelWindows() {
    for (std::uintptr_t handle : TopLevelHandles()) {
        CQuonWnd* window = WindowFromHandle(handle);
        if (window != nullptr && !IsMainWindow(window)) KillQuonWindow(window);
    }
}

namespace {

// A parent's destruction takes its children with it even while a child is inside its window
// procedure: the child is torn down at once and its object freed when that call returns.
void KillChildren(CQuonWnd& window) {
    for (std::uintptr_t handle : ChildHandles(window)) {
        CQuonWnd* child = WindowFromHandle(handle);
        if (child == nullptr || child->parent != &window) continue;
        child->flags |= kWindowTerminate;
        child->DestroyWindow();
    }
}

void TearDownHostedControl(CQuonWnd& window) {
    if (window.hostedControl == nullptr && window.gadgetKind == GadgetKind::None) return;
    GetWindowPorts().destroyHostedControl(window);
    window.hostedControl = nullptr;
    window.gadgetKind = GadgetKind::None;
}

void Unlink(CQuonWnd& window) {
    if (window.flags & kWindowChild) {
        CQuonWnd* parent = window.parent;
        if (parent != nullptr) {
            UnlinkListNode(parent->children, &window.childNode, false);
            UnlinkListNode(parent->bars, &window.barNode, false);
        }
        // The parent may go before this object does (when a window-procedure call keeps it alive).
        window.parent = nullptr;
    }
    auto& list = GetWindowList();
    if (window.windowListNode.prev != nullptr || window.windowListNode.next != nullptr ||
        list.first == &window.windowListNode)
        UnlinkListNode(list, &window.windowListNode, false);
}

bool OnlyMainWindowLeft() {
    auto* first = GetWindowList().first;
    return first != nullptr && first->next == nullptr && IsMainWindow(first->owner);
}

}  // namespace

bool CQuonWnd::DestroyWindow() {
    SetWindowCloseFlagState(*this, true);
    // A kill the callback asks for is refused: the window counts as busy while its callback runs.
    if (closeCallback != nullptr) GuardedWindowCallback(*this, [&] { closeCallback(Handle()); });
    if (!(flags & kWindowTerminate)) return false;

    header.Release();
    if (themeHandle != nullptr && Themes().CloseThemeData != nullptr) Themes().CloseThemeData(themeHandle);
    themeHandle = nullptr;
    SetWindowVisible(*this, false, false);
    GuiCells& gui = Gui();
    if (gui.pendingClose == this) gui.pendingClose = nullptr;
    if (gui.captionCapture == this) gui.captionCapture = nullptr;
    SetWindowModal(*this, false);
    GetWindowPorts().releaseWindowHoldings(*this);
    ReleaseWindowLook(*this);
    RemoveAllDragAreas(*this);
    const bool killingMain = IsMainWindow(this);
    if (killingMain) {
        host::Host().shutdownOnNoWindows = false;
        KillOtherTopLevelWindows();
    }
    TearDownHostedControl(*this);
    KillChildren(*this);
    GetWindowPorts().killWindowDrawItems(*this);
    // A maximised child's parent shows the area the child covered once it is gone.
    const win::HWND repaintHandle =
        (flags & kWindowChild) && parent != nullptr && IsZoomed() ? parent->GetSafeHwnd() : nullptr;
    Unlink(*this);
    // From here the object may be gone (it is freed with its system window unless a
    // window-procedure call of it still runs); only locals are used.
    if (adoptedHandle != nullptr) {
        // A foreign window's messages never reach this object, so nothing frees it with its window.
        win::HWND foreign = Detach();
        delete this;
        win::DestroyWindow(foreign);
    } else {
        CFrameWnd::DestroyWindow();
    }
    // A program may kill the main window: nothing may reach its object through the host later.
    if (killingMain) host::Host().mainWindow = nullptr;
    if (repaintHandle != nullptr)
        win::RedrawWindow(repaintHandle, nullptr, nullptr, win::RDW_INVALIDATE | win::RDW_ERASE | win::RDW_UPDATENOW);
    if (OnlyMainWindowLeft()) {
        host::HostState& host = host::Host();
        if (host.shutdownOnNoWindows)
            host.endRequested = true;
        else
            host.shutdown = true;
    }
    return true;
}

bool KillQuonWindow(CQuonWnd* window) {
    if (window == nullptr) return false;
    // A window inside its window procedure, or in a callback it raised, is not pulled from under
    // that call: the kill is refused and the program may ask again later.
    if (window->IsBusy()) return true;
    window->flags |= kWindowTerminate;
    const bool result = window->DestroyWindow();
    host::HostState& host = host::Host();
    if (host.endRequested) {
        host.endRequested = false;
        host::EndProgram(true);
    }
    return result;
}

}  // namespace orv::gui
