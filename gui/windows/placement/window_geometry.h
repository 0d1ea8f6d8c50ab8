#pragma once
// Position and size of windows, as outer values (the whole window) or client values (the client
// area). Positions are in the parent's client coordinates, on the screen for a top-level window.
#include <cstdint>

#include "platform/win/win_types.h"

namespace orv::gui {

class CQuonWnd;

// The frame around the client area that the window's style gives: how far the outer rectangle
// reaches beyond the client rectangle on each side.
struct FrameWidths {
    int left = 0;
    int top = 0;
    int right = 0;
    int bottom = 0;
};
FrameWidths GetFrameWidths(const CQuonWnd& window);
// The frame the window's style and extended style give, without a menu bar.
FrameWidths GetStyleFrameWidths(const CQuonWnd& window);

// The client rectangle inside an outer rectangle with that frame, and the outer rectangle around
// a client rectangle.
platform::win::RECT ClientFromOuter(const platform::win::RECT& outer, const FrameWidths& frame);
platform::win::RECT OuterFromClient(const platform::win::RECT& client, const FrameWidths& frame);

// The outer rectangle; client: moved in by the frame, then the top moved down by the tool bar and
// the bottom up by the status bar. False for a window that has no system window.
bool GetWindowRectangle(const CQuonWnd& window, platform::win::RECT& rect, bool client);

// Edges and sizes: outer, or client (the client area's left and top edge, its width, and its height
// less the docked tool bar and status bar). 0 for a window that has no system window.
std::int32_t GetWindowPosX(const CQuonWnd& window, bool client);
std::int32_t GetWindowPosY(const CQuonWnd& window, bool client);
std::int32_t GetWindowWidth(const CQuonWnd& window, bool client);
std::int32_t GetWindowHeight(const CQuonWnd& window, bool client);

// These bring the window to the top of its siblings too, and never activate it. Sizing goes
// through even where the window forbids the user to resize it.
void SetWindowPosX(CQuonWnd& window, std::int32_t x, bool client);
void SetWindowPosY(CQuonWnd& window, std::int32_t y, bool client);
void SetWindowWidth(CQuonWnd& window, std::int32_t width, bool client);
void SetWindowHeight(CQuonWnd& window, std::int32_t height, bool client);
void SetWindowRectangle(CQuonWnd& window, const platform::win::RECT& rect, bool client);

}  // namespace orv::gui
