#pragma once
// The parent, owner and ancestors of a window, and moving a window to another parent.
#include "platform/win/win_types.h"

namespace orv::platform::win {

// GetAncestor relations.
inline constexpr UINT GA_PARENT = 1;
inline constexpr UINT GA_ROOT = 2;
inline constexpr UINT GA_ROOTOWNER = 3;

// As on Windows: the parent of a WS_CHILD window, the owner of a WS_POPUP window, else null (also
// for an overlapped window that has an owner; GetWindow(GW_OWNER) gives that).
HWND GetParent(HWND hwnd);

// Makes newParent (null: the desktop) the window's parent and returns the old parent (the desktop
// for a top-level window), or null with ERROR_INVALID_WINDOW_HANDLE, or ERROR_INVALID_PARAMETER
// when newParent is the window itself or one of its descendants. The window keeps its position
// numbers, now in the new parent's client coordinates, and its styles (the caller sets WS_CHILD or
// WS_POPUP to match); it loses its owner. A visible window is hidden (ShowWindow(SW_HIDE), with
// the activation and focus moves that brings), moved and shown again at the top of its new
// siblings (SetWindowPos with HWND_TOP and SWP_SHOWWINDOW).
HWND SetParent(HWND hwnd, HWND newParent);

// Whether `hwnd` is a descendant of `parent` through WS_CHILD windows only.
BOOL IsChild(HWND parent, HWND hwnd);

// GA_PARENT: the parent (the desktop for a top-level window; null for the desktop). GA_ROOT: the
// top-level window that contains the window. GA_ROOTOWNER: that window's last owner, following the
// owners of top-level windows. Null with ERROR_INVALID_WINDOW_HANDLE or ERROR_INVALID_PARAMETER.
HWND GetAncestor(HWND hwnd, UINT flags);

}  // namespace orv::platform::win
