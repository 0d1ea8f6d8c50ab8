/*
 * Walks the global list of top-level windows and the child lists that hang from each window. Walks
 * that just read follow the list nodes directly; the showing walk collects handles first and turns
 * each back into a window right before use, because showing can end windows on the way. The search
 * under the cursor asks the system what lies there and matches the answer against the lists, so
 * its result is a listed window object or null.
 */
#include "gui/windows/objects/window_list.h"

#include "gui/windows/core/gui_cells.h"
#include "gui/windows/objects/quon_wnd.h"
#include "gui/windows/placement/window_visibility.h"
#include "host/app/state/host_state.h"
#include "platform/win/input/cursor.h"
#include "platform/win/placement/window_coordinates.h"
#include "platform/win/windows/window_relations.h"

namespace orv::gui {
namespace {

std::vector<std::uintptr_t> Handles(const IntrusiveList<CQuonWnd>& list) {
    std::vector<std::uintptr_t> handles;
    for (auto* node = list.first; node != nullptr; node = node->next) handles.push_back(node->owner->Handle());
    return handles;
}

// Children before their parent, depth first in list order.
void CollectTree(const CQuonWnd& window, std::vector<std::uintptr_t>& order) {
    for (auto* node = window.children.first; node != nullptr; node = node->next) CollectTree(*node->owner, order);
    order.push_back(window.Handle());
}

}  // namespace

bool IsMainWindow(const CQuonWnd* window) {
    // Without the null test, a null window would count as the main window while the host has none.
    return window != nullptr && static_cast<const platform::mfc::CWnd*>(window) == host::Host().mainWindow;
}

std::vector<std::uintptr_t> TopLevelHandles() { return Handles(GetWindowList()); }
std::vector<std::uintptr_t> ChildHandles(const CQuonWnd& window) { return Handles(window.children); }

std::int32_t CountWindows() {
    std::int32_t count = 0;
    for (auto* node = GetWindowList().first; node != nullptr; node = node->next) ++count;
    return count;
}

CQuonWnd* GetWindowByIndexCore(std::int32_t index) {
    // A negative index would otherwise skip the loop and return the first window.
    if (index < 0) return nullptr;
    auto* node = GetWindowList().first;
    for (std::int32_t i = 0; node != nullptr && i < index; ++i) node = node->next;
    return node != nullptr ? node->owner : nullptr;
}

void ShowWindowTree(CQuonWnd* root) {
    // The whole order first: showing runs window procedures, whose callbacks may end windows.
    std::vector<std::uintptr_t> order;
    if (root != nullptr) {
        CollectTree(*root, order);
    } else {
        for (std::uintptr_t handle : TopLevelHandles())
            if (CQuonWnd* window = WindowFromHandle(handle)) CollectTree(*window, order);
    }
    for (std::uintptr_t handle : order) {
        // A handle whose window has ended gives null here and is passed over. The main window is
        // passed over too, but its children are in the order and do get shown.
        CQuonWnd* window = WindowFromHandle(handle);
        if (window != nullptr && !IsMainWindow(window)) SetWindowVisible(*window, true, true);
    }
}

}  // namespace orv::gui

namespace orv::gui {

CQuonWnd* ListedWindow(const IntrusiveList<CQuonWnd>& list, platform::win::HWND hwnd) {
    for (auto* node = list.first; node != nullptr; node = node->next) {
        auto* window = node->owner;
        if (window->GetSafeHwnd() == hwnd) return window;
    }
    return nullptr;
}

CQuonWnd* FindWindowUnderMouse() {
    namespace win = platform::win;
    win::POINT cursor{};
    win::GetCursorPos(&cursor);
    win::HWND under = win::WindowFromPoint(cursor);
    if (under == nullptr) return nullptr;
    // The system may report a nested window, so the search in the top-level list starts from the
    // root ancestor.
    win::HWND top = win::GetAncestor(under, win::GA_ROOT);
    CQuonWnd* current = ListedWindow(GetWindowList(), top);
    while (current != nullptr) {
        // ScreenToClient rewrites the point in place, so each level starts again from the screen
        // position.
        win::POINT point = cursor;
        win::ScreenToClient(current->GetSafeHwnd(), &point);
        win::HWND child = win::ChildWindowFromPointEx(current->GetSafeHwnd(), point, win::CWP_SKIPINVISIBLE);
        // The system answers with the parent itself when no child lies at the point, and with null
        // when the point is outside it; both end the descent.
        if (child == nullptr || child == current->GetSafeHwnd()) return current;
        CQuonWnd* next = ListedWindow(current->children, child);
        // A system child that has no window object in the list leaves its parent as the innermost
        // answer.
        if (next == nullptr) return current;
        current = next;
    }
    return nullptr;
}

}  // namespace orv::gui
