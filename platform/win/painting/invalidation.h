#pragma once
// Update regions: which part of each window's client area is out of date, and whether its
// background is still to be erased and its frame still to be drawn.
//
// The paint messages that these regions ask for are delivered as painting.h says; RDW_UPDATENOW
// (and UpdateWindow) sends WM_PAINT at once to the windows that need it. RDW_ERASENOW alone sends
// nothing: the background is erased by BeginPaint.
//
// Only visible windows (WS_VISIBLE on the window and its ancestors) collect an update region, and
// only while neither the window nor an ancestor has its redraw flag cleared: WM_SETREDRAW(FALSE),
// kept by DefWindowProc, stops a window and its descendants from collecting update regions and
// from being painted (an update region they had waits); WM_SETREDRAW(TRUE) lets them again, without
// invalidating anything itself.
// Showing a window makes its whole client area invalid (with erase and frame); hiding it discards
// its update region; growing it makes the new part invalid, or the whole client area when the
// class has CS_HREDRAW (width changed) or CS_VREDRAW (height changed). A child draws on its
// top-level window's surface, so what a child's move, shrinking, hiding or smaller window region
// uncovers of its parent becomes invalid (with erase) in the parent and in the parent's other
// descendants that lie there, and a moved child is invalid all over, as a shown one; a top-level
// window keeps its own pixels and uncovers nothing. SWP_NOREDRAW (or SetWindowRgn without redraw)
// leaves the uncovered part as it was.
#include "platform/win/win_types.h"

namespace orv::platform::win {

inline constexpr UINT RDW_INVALIDATE = 0x0001;
inline constexpr UINT RDW_INTERNALPAINT = 0x0002;
inline constexpr UINT RDW_ERASE = 0x0004;
inline constexpr UINT RDW_VALIDATE = 0x0008;
inline constexpr UINT RDW_NOINTERNALPAINT = 0x0010;
inline constexpr UINT RDW_NOERASE = 0x0020;
inline constexpr UINT RDW_NOCHILDREN = 0x0040;
inline constexpr UINT RDW_ALLCHILDREN = 0x0080;
inline constexpr UINT RDW_UPDATENOW = 0x0100;
inline constexpr UINT RDW_ERASENOW = 0x0200;
inline constexpr UINT RDW_FRAME = 0x0400;
inline constexpr UINT RDW_NOFRAME = 0x0800;

// Changes the update region of the window (null: the desktop) over `update` or `region` (client
// coordinates; the region wins when both are given; neither: the whole client area):
//   RDW_INVALIDATE adds the area (clipped to the client area); with RDW_ERASE the background is to
//   be erased, with RDW_FRAME the frame is to be drawn, RDW_INTERNALPAINT asks for a paint even
//   without an update region.
//   RDW_VALIDATE removes the area; RDW_NOERASE, RDW_NOFRAME and RDW_NOINTERNALPAINT drop those
//   requests. An empty update region needs no erasing.
// Child windows take part with RDW_ALLCHILDREN, not with RDW_NOCHILDREN, and otherwise when the
// window lacks WS_CLIPCHILDREN, each over the part of the area that covers its client area.
// False with ERROR_INVALID_WINDOW_HANDLE or ERROR_INVALID_HANDLE (the region).
BOOL RedrawWindow(HWND hwnd, const RECT* update, HRGN region, UINT flags);

// RedrawWindow with RDW_INVALIDATE (and RDW_ERASE when `erase`); null: every window.
BOOL InvalidateRect(HWND hwnd, const RECT* rect, BOOL erase);

// RedrawWindow with RDW_VALIDATE; null: every window. A window whose update region this leaves
// empty has no frame to draw either: a window that validates what it painted is not asked to paint
// again.
BOOL ValidateRect(HWND hwnd, const RECT* rect);

// The smallest rectangle holding the update region, in client coordinates (all zero when there is
// none; `rect` may be null). Returns whether the update region is not empty. `erase` is accepted;
// the background is erased by BeginPaint.
BOOL GetUpdateRect(HWND hwnd, RECT* rect, BOOL erase);

// Copies the update region into `region`; returns its kind (region.h) or ERROR.
int GetUpdateRgn(HWND hwnd, HRGN region, BOOL erase);

// Sends WM_PAINT to the window and then to each descendant that needs painting (see painting.h).
// False with ERROR_INVALID_WINDOW_HANDLE.
BOOL UpdateWindow(HWND hwnd);

}  // namespace orv::platform::win
