#pragma once
// The system's button control: a child window of the class "Button" whose style picks push
// button, check box, radio button or owner-drawn button (the low four bits, BS_*).
//
// A left press inside the button pushes it and takes the mouse; the release inside the button
// clicks it (outside, nothing happens). Space pressed and released while the button has the
// focus clicks it too, and so does BM_CLICK. A click first changes the check state of the
// automatic kinds (an automatic check box that is clear becomes checked, else clear; an automatic radio
// button becomes checked and clears the automatic radio buttons beside it in the same parent),
// then sends BN_CLICKED to the parent. A disabled button takes no input and BM_CLICK does nothing
// on it. BM_SETCHECK never notifies.
//
// The classic look: a push button is a raised face with its label centred (sunken while pushed);
// check boxes and radio buttons draw a white box or circle with their mark at the left and the
// label beside it; an owner-drawn button sends WM_DRAWITEM to its parent and draws nothing itself.
#include "platform/win/win_types.h"

namespace orv::platform::win {

inline constexpr const char* kButtonClass = "Button";

inline constexpr DWORD BS_PUSHBUTTON = 0x0;
inline constexpr DWORD BS_DEFPUSHBUTTON = 0x1;
inline constexpr DWORD BS_CHECKBOX = 0x2;
inline constexpr DWORD BS_AUTOCHECKBOX = 0x3;
inline constexpr DWORD BS_RADIOBUTTON = 0x4;
inline constexpr DWORD BS_3STATE = 0x5;
inline constexpr DWORD BS_AUTO3STATE = 0x6;
inline constexpr DWORD BS_AUTORADIOBUTTON = 0x9;
inline constexpr DWORD BS_OWNERDRAW = 0xB;
inline constexpr DWORD BS_TYPEMASK = 0xF;

inline constexpr UINT BM_GETCHECK = 0x00F0;
inline constexpr UINT BM_SETCHECK = 0x00F1;  // wParam: BST_* (above 2: checked); ignored by push buttons
inline constexpr UINT BM_GETSTATE = 0x00F2;  // the check state, BST_PUSHED and BST_FOCUS
inline constexpr UINT BM_CLICK = 0x00F5;

inline constexpr WPARAM BST_UNCHECKED = 0;
inline constexpr WPARAM BST_CHECKED = 1;
inline constexpr WPARAM BST_INDETERMINATE = 2;
inline constexpr LRESULT BST_PUSHED = 4;
inline constexpr LRESULT BST_FOCUS = 8;

// DRAWITEMSTRUCT's itemAction and itemState for owner-drawn buttons.
inline constexpr UINT ODA_DRAWENTIRE = 0x1;
inline constexpr UINT ODS_SELECTED = 0x1;
inline constexpr UINT ODS_DISABLED = 0x4;
inline constexpr UINT ODS_FOCUS = 0x10;

}  // namespace orv::platform::win
