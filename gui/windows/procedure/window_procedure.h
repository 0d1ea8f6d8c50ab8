#pragma once
#include <cstdint>

#include "platform/win/messages/window_messages.h"
#include "platform/win/win_types.h"

// The parts of CQuonWnd's window procedure that are more than a line: each returns whether it
// finished the message (then with *result), else the default processing runs.
namespace orv::gui {

class CQuonWnd;

// Keys, characters, buttons, the wheel and moves, recorded for the program's polling.
bool HandleInputMessage(CQuonWnd& window, platform::win::UINT message, platform::win::WPARAM wParam,
                        platform::win::LPARAM lParam, platform::win::LRESULT* result);

// The window that records the input of `window`: itself, except that the main window stands for the
// fullscreen DX window's object (0 when there is none).
std::uintptr_t RecordingWindow(const CQuonWnd& window);

// WM_SIZE: a frameless window's region, the restored, minimised and maximised bits and the
// matching callback.
void HandleSize(CQuonWnd& window, platform::win::WPARAM sizeType, platform::win::LPARAM clientSize);

// WM_WINDOWPOSCHANGING: moving and sizing rules and the modify callback (outer, then client).
void HandlePositionChanging(CQuonWnd& window, platform::win::WINDOWPOS* pos);

// WM_COMMAND of a skin system menu's choice; true when it was one (result 0).
bool HandleSystemMenuCommand(platform::win::WPARAM wParam);

// WM_NCLBUTTONDBLCLK: a double click on the caption icon of a skinned window (or one without a
// system menu) closes that window the way its close button would; true when it did.
bool HandleCaptionIconDoubleClick(CQuonWnd& window, platform::win::LPARAM lParam);

// A scroll-bar request (low word of WM_HSCROLL's and WM_VSCROLL's wParam) applied to a position in
// min..max; `thumb` is the thumb position the request carries.
std::int32_t ScrollRequestPosition(int request, std::int32_t position, std::int32_t min, std::int32_t max,
                                   std::int32_t thumb);

}  // namespace orv::gui
