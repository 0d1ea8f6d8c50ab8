#pragma once
// The global list of top-level windows and the walks over the window trees.
#include <cstdint>
#include <vector>

#include "base/intrusive_list.h"
#include "platform/win/win_types.h"

namespace orv::gui {

class CQuonWnd;

// The length of the top-level window list, the main window included.
std::int32_t CountWindows();
// The window at that 0-based position of the top-level list; null past the end.
CQuonWnd* GetWindowByIndexCore(std::int32_t index);

// Shows the window and all its descendants, children before their parent, activating each; the
// main window stays hidden. With null: every tree of the top-level list, in list order.
void ShowWindowTree(CQuonWnd* root);

// The handles of the windows of the top-level list, in order. Walks that may end windows (through
// callbacks of the windows they touch) take this copy first and look each handle up again.
std::vector<std::uintptr_t> TopLevelHandles();
// The handles of the window's children, in list order.
std::vector<std::uintptr_t> ChildHandles(const CQuonWnd& window);

bool IsMainWindow(const CQuonWnd* window);

// The window of a list (the top-level list or a window's children) whose system window that is;
// null when it is none of them.
CQuonWnd* ListedWindow(const IntrusiveList<CQuonWnd>& list, platform::win::HWND hwnd);

}  // namespace orv::gui

namespace orv::gui {

// The innermost window object under the cursor: the top-level window of the list under it, then
// down through its visible children while they are its child window objects; null when the cursor
// is over no window of the list.
CQuonWnd* FindWindowUnderMouse();

}  // namespace orv::gui
