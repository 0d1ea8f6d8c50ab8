#pragma once
// The cells that every window, gadget and menu shares.
#include <cstdint>

#include "base/intrusive_list.h"
#include "platform/win/win_types.h"

namespace orv::gui {

class CQuonWnd;

struct GuiCells {
    // Every window without a parent, in creation order, the main window first.
    IntrusiveList<CQuonWnd> windowList;
    // The window whose skinned close button was released; the main-loop step kills it.
    CQuonWnd* pendingClose = nullptr;
    // The window whose skin system menu opened last, and the command IDs of its positions 0, 3, 4, 6.
    CQuonWnd* systemMenuWindow = nullptr;
    std::uint32_t systemMenuIds[4] = {};
    // The caption-button tracker's last cursor position (screen); (-1, -1) after every creation.
    std::int32_t captionTrackX = -1;
    std::int32_t captionTrackY = -1;
    // The window whose skinned caption buttons hold the mouse capture.
    CQuonWnd* captionCapture = nullptr;
    // The frameless edge-drag grab: cursor and client rectangle at the grab, and the edge stops
    // (shrink and grow for left, top, right, bottom; -1 when not set); the area-drag offset.
    platform::win::POINT grabCursor{};
    platform::win::RECT grabClient{};
    std::int32_t edgeStops[8] = {-1, -1, -1, -1, -1, -1, -1, -1};
    platform::win::POINT dragOffset{};
    // Whether the system is Windows XP or later.
    bool xpOrLater = false;
};

GuiCells& Gui();

IntrusiveList<CQuonWnd>& GetWindowList();
CQuonWnd* GetPendingCloseWindow();
void SetPendingCloseWindow(CQuonWnd* window);
std::int32_t GetCaptionTrackMouseX();
std::int32_t GetCaptionTrackMouseY();

// Clears the edge-drag grab and sets the eight edge stops to -1.
void ClearEdgeDragGrab();

}  // namespace orv::gui
