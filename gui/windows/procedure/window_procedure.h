#pragma once
// The parts of CQuonWnd's window procedure that are more than a line: each returns whether it
// finished the message (then with *result), else the default processing runs.
#include <cstdint>

#include "platform/win/messages/window_messages.h"
#include "platform/win/win_types.h"

namespace orv::gui {

class CQuonWnd;

// Keys, characters, buttons, the wheel and moves, recorded for the program's polling; each goes on
// to the default processing as well (the system keys open the menu bar from the keyboard).
void RecordInputMessage(CQuonWnd& window, platform::win::UINT message, platform::win::WPARAM wParam,
                        platform::win::LPARAM lParam);

// The window that records the input of `window`: itself, except that the main window stands for the
// fullscreen DX window's object (0 when there is none).
std::uintptr_t RecordingWindow(const CQuonWnd& window);

// WM_SIZE: a frameless window's region, its docked bars moved so that they dock again, the
// restored, minimised and maximised bits and the matching callback.
void HandleSize(CQuonWnd& window, platform::win::WPARAM sizeType, platform::win::LPARAM clientSize);

// WM_WINDOWPOSCHANGING: moving and sizing rules and the modify callback (outer, then client).
void HandlePositionChanging(CQuonWnd& window, platform::win::WINDOWPOS* pos);

}  // namespace orv::gui
