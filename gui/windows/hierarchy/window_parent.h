#pragma once
// A window's place in the window tree: its parent, its children in creation order, and the window
// at the top of a window's children (or of the screen).
#include <cstdint>

namespace orv::gui {

class CQuonWnd;

// Moves the window under a new parent (null: it becomes a top-level window at the end of the
// top-level list), in the system's window tree as in the runtime's lists, with the child style
// added or taken away. Nothing for the same parent, for the window itself, or for one of its
// descendants, which would make the tree a loop.
void SetWindowParent(CQuonWnd& window, CQuonWnd* parent);

std::int32_t GetWindowChildCount(const CQuonWnd& window);
// The child at a 0-based position in creation order; null past the end.
CQuonWnd* GetWindowChild(const CQuonWnd& window, std::int32_t index);

// Null: the foreground window when it is a top-level window of the runtime. A window: its topmost
// system child when that is one of its children. Never a status-bar host; null otherwise.
CQuonWnd* GetWindowAtTop(CQuonWnd* window);

}  // namespace orv::gui
