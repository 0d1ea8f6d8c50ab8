/*
 * Keeps the window tree in step in two places: the runtime's parent pointers and lists, and the
 * system's own parent links. SetWindowParent takes a window out of its old list before it appends
 * it to the new parent's children or to the top-level list. The child queries walk the runtime
 * lists, and GetWindowAtTop matches the system's answer against them.
 */
#include "gui/windows/hierarchy/window_parent.h"

#include "gui/windows/core/gui_cells.h"
#include "gui/windows/objects/quon_wnd.h"
#include "gui/windows/objects/window_list.h"
#include "platform/win/classes/window_styles.h"
#include "platform/win/placement/window_placement.h"
#include "platform/win/windows/window_activation.h"
#include "platform/win/windows/window_relations.h"

namespace orv::gui {

namespace win = platform::win;

namespace {

// A list's only node has no neighbours, so list.first decides for it.
bool IsLinked(const IntrusiveList<CQuonWnd>& list, const ListNode<CQuonWnd>& node) {
    return node.prev != nullptr || node.next != nullptr || list.first == &node;
}

// Starts at the candidate itself, so a window counts as within itself; a null candidate gives
// false.
bool IsWithin(const CQuonWnd* candidate, const CQuonWnd& window) {
    for (const CQuonWnd* w = candidate; w != nullptr; w = w->parent)
        if (w == &window) return true;
    return false;
}

}  // namespace

void SetWindowParent(CQuonWnd& window, CQuonWnd* parent) {
    if (parent == window.parent || IsWithin(parent, window)) return;
    if (CQuonWnd* old = window.parent) {
        UnlinkListNode(old->children, &window.childNode, false);
        // A docked bar leaves its old parent's bars too, so that no list keeps it after it goes.
        if (IsLinked(old->bars, window.barNode)) UnlinkListNode(old->bars, &window.barNode, false);
    } else if (IsLinked(GetWindowList(), window.windowListNode)) {
        UnlinkListNode(GetWindowList(), &window.windowListNode, false);
    }
    // Set only now, since the old parent's lists were reached through this pointer.
    window.parent = parent;
    win::SetParent(window.GetSafeHwnd(), parent != nullptr ? parent->GetSafeHwnd() : nullptr);
    if (parent != nullptr) {
        window.flags |= kWindowChild;
        // Appending makes the window the last child, whatever its place was before.
        AppendListNode(parent->children, window.childNode, &window);
        window.ModifyStyle(0, win::WS_CHILD);
    } else {
        window.flags &= static_cast<std::uint16_t>(~kWindowChild);
        AppendListNode(GetWindowList(), window.windowListNode, &window);
        window.ModifyStyle(win::WS_CHILD, 0);
    }
}

std::int32_t GetWindowChildCount(const CQuonWnd& window) {
    std::int32_t count = 0;
    for (auto* node = window.children.first; node != nullptr; node = node->next) ++count;
    return count;
}

CQuonWnd* GetWindowChild(const CQuonWnd& window, std::int32_t index) {
    if (index < 0) return nullptr;
    auto* node = window.children.first;
    // Stops early at the list's end: index 3 of three children leaves node null.
    for (std::int32_t i = 0; node != nullptr && i < index; ++i) node = node->next;
    return node != nullptr ? node->owner : nullptr;
}

CQuonWnd* GetWindowAtTop(CQuonWnd* window) {
    CQuonWnd* found = window == nullptr
                          ? ListedWindow(GetWindowList(), win::GetForegroundWindow())
                          : ListedWindow(window->children, win::GetWindow(window->GetSafeHwnd(), win::GW_CHILD));
    // There is no search for the next window down: a status bar on top gives null.
    if (found != nullptr && found->gadgetKind == GadgetKind::StatusBar) return nullptr;
    return found;
}

}  // namespace orv::gui
