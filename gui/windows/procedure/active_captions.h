#pragma once

// Which skinned captions are drawn active: the chain of top children from the foreground window
// down. Each window of the chain has kCaptionActive in its caption state; every change repaints
// that window's skinned frame.
namespace orv::gui {

class CQuonWnd;

// The window's top child: the first of its system child windows, from the top of the Z order,
// that is one of its children and no status-bar or tool-bar host. For null: the foreground window
// when it is a window of the top-level list. Null when there is none.
CQuonWnd* TopChild(CQuonWnd* window);

// Clears the bit on every child of the window (every top-level window for null) that has it and,
// below each of those, on their children likewise.
void ClearActiveCaptions(CQuonWnd* window);

// Marks the chain of top children below the window (from the foreground window for null) as
// active after clearing the marks below the window; nothing when the top child is marked already;
// with no top child, every mark goes.
void UpdateActiveCaptions(CQuonWnd* window);

}  // namespace orv::gui
