/*
 * Docks a bar in a top-level window by making the control a child of that window and keeping a
 * hidden host in its bar list. CreateDockedGadgetHost makes the host, links it, then has
 * FollowDockedControl copy the control's rectangle to it. The order matters: the host must be
 * linked before it can follow, and must have followed before the tool-bar height is used to move
 * the other children down.
 */
#include "gui/gadgets/hosting/gadget_docking.h"

#include "gui/windows/core/creation_defaults.h"
#include "gui/windows/hierarchy/window_z_order.h"
#include "gui/windows/procedure/active_captions.h"
#include "platform/win/classes/window_styles.h"
#include "platform/win/placement/window_coordinates.h"
#include "platform/win/placement/window_placement.h"
#include "platform/win/windows/window_activation.h"
#include "platform/win/windows/window_relations.h"

namespace orv::gui {

namespace win = platform::win;

namespace {

// A rectangle on the screen in the client coordinates of the window's system parent.
win::RECT InParent(win::HWND hwnd, win::RECT rect) {
    // GetWindowRect answers in screen coordinates, but SetWindowPos places a child in its parent's
    // client coordinates. With the parent's client origin at screen (100, 50), a corner at (110,
    // 90) becomes (10, 40). Without a parent the rectangle stays as it is.
    win::HWND parent = win::GetParent(hwnd);
    win::POINT corners[2] = {{rect.left, rect.top}, {rect.right, rect.bottom}};
    if (parent != nullptr)
        for (win::POINT& corner : corners) win::ScreenToClient(parent, &corner);
    return win::RECT{corners[0].x, corners[0].y, corners[1].x, corners[1].y};
}

// Every child of the parent but its bars and the new host moves down by the tool bar's height.
void MoveChildrenBelowToolBar(CQuonWnd& parent, const CQuonWnd& host) {
    const int height = parent.GetToolBarHeight();
    if (height == 0) return;
    for (auto* node = parent.children.first; node != nullptr; node = node->next) {
        CQuonWnd& child = *node->owner;
        if (&child == &host || child.IsBarHost()) continue;
        win::RECT rect{};
        child.GetWindowRect(&rect);
        // Top and bottom move together, so the size is kept: with a tool bar 28 high, a child at
        // client y 40 ends at y 68.
        rect.top += height;
        rect.bottom += height;
        const win::RECT moved = InParent(child.GetSafeHwnd(), rect);
        win::SetWindowPos(child.GetSafeHwnd(), nullptr, moved.left, moved.top, RectWidth(moved), RectHeight(moved),
                          win::SWP_NOZORDER | win::SWP_NOACTIVATE | win::SWP_NOREDRAW);
    }
}

}  // namespace

CQuonWnd* CreateDockedGadgetHost(const WindowCreationRecord* record, const GadgetClass& gadgetClass, Gadget* gadget) {
    CQuonWnd* parent = record != nullptr ? WindowFromHandle(record->parent) : nullptr;
    if (record == nullptr || gadget == nullptr || parent == nullptr || parent->parent != nullptr) {
        // The gadget is owned here even when the request is refused, so it is deleted on this path
        // too.
        delete gadget;
        return nullptr;
    }
    WindowCreationRecord copy = *record;
    copy.visible = 0;
    const bool skin = GetCreationXP();
    // The skin setting applies to later creations as well, so it is put back right after the host
    // is made, before the failure return.
    SetCreationXP(0);
    CQuonWnd* host = CreateQuonWindow(&copy);
    SetCreationXP(skin ? 1 : 0);
    // The parent is passed as the control's parent, while the client rectangle is still measured
    // from the host.
    if (!LinkGadgetToHost(host, parent, *record, gadgetClass, gadget)) return nullptr;
    AppendListNode(parent->bars, host->barNode, host);
    // DockedWindowProc follows nothing while the gadget has no host, so placements made during
    // creation were missed; this call catches up with them.
    FollowDockedControl(*gadget);
    win::HWND control = gadget->Control().GetSafeHwnd();
    if (record->visible) {
        win::BringWindowToTop(control);
        win::ShowWindow(control, win::SW_SHOWNORMAL);
    }
    // This comes after the tool bar was brought to the top, so the status bars are raised last.
    if (gadgetClass.kind == GadgetKind::ToolBar) RaiseStatusBars(*parent);
    UpdateActiveCaptions(parent);
    if (gadgetClass.kind == GadgetKind::ToolBar) MoveChildrenBelowToolBar(*parent, *host);
    return host;
}

WindowCreationRecord DockedGadgetRecord(std::uintptr_t parent, std::int32_t style) {
    WindowCreationRecord record{};
    record.width = 200;
    record.height = 200;
    record.parent = parent;
    record.visible = 1;
    record.centre = 1;
    record.styleWord = static_cast<std::uint16_t>(style);
    return record;
}

void FollowDockedControl(Gadget& gadget) {
    CQuonWnd* host = gadget.host;
    win::HWND control = gadget.Control().GetSafeHwnd();
    // There is nothing to follow once the host has let go or while the control has no window.
    if (host == nullptr || control == nullptr) return;
    win::RECT rect{};
    win::GetWindowRect(control, &rect);
    const win::RECT placed = InParent(host->GetSafeHwnd(), rect);
    win::SetWindowPos(host->GetSafeHwnd(), nullptr, placed.left, placed.top, RectWidth(placed), RectHeight(placed),
                      win::SWP_NOZORDER | win::SWP_NOACTIVATE | win::SWP_NOREDRAW);
}

}  // namespace orv::gui
