/*
 * Governs a window's frame and the directions in which it may be sized or moved. The window's flag
 * bits are the record, and the system style and window region are made to follow them. The sizing
 * setter and the frame switch share one style step, because the thick frame depends on both.
 * Taking the frame off puts the client area back in place and clips the rest away with a region;
 * putting it on removes that region again.
 */
#include "gui/windows/placement/window_frame.h"

#include "gui/windows/hierarchy/window_z_order.h"
#include "gui/windows/objects/quon_wnd.h"
#include "gui/windows/placement/window_geometry.h"
#include "platform/win/classes/window_data.h"
#include "platform/win/classes/window_styles.h"
#include "platform/win/painting/invalidation.h"
#include "platform/win/painting/region.h"
#include "platform/win/painting/window_region.h"
#include "platform/win/system/system_metrics.h"

namespace orv::gui {

namespace win = platform::win;

namespace {

// SetWindowHasFrame runs once at a time: the messages its own calls send must not start it again.
bool g_frameChangeRunning = false;

void ApplySizingStyle(CQuonWnd& window) {
    // The thick frame stays while at least one direction may be sized. With just one forbidden,
    // the style does not express the limit; the flag bit alone records it.
    const bool sizable = !(window.flags & kWindowFrameless) &&
                         (window.flags & (kWindowNoSizeX | kWindowNoSizeY)) != (kWindowNoSizeX | kWindowNoSizeY);
    // SWP_FRAMECHANGED makes the system work out the frame again; without it a changed style may
    // not show.
    window.ModifyStyle(sizable ? 0 : win::WS_THICKFRAME, sizable ? win::WS_THICKFRAME : 0,
                       win::SWP_FRAMECHANGED | win::SWP_NOACTIVATE | win::SWP_NOZORDER);
}

}  // namespace

void SetWindowSizingAllowed(CQuonWnd& window, std::int32_t bits) {
    // Permissions are stored inverted, as prohibitions: a value of 1 clears kWindowNoSizeX and
    // sets kWindowNoSizeY. The cast is there because the bit operators work in int.
    window.flags = static_cast<std::uint16_t>((window.flags & ~(kWindowNoSizeX | kWindowNoSizeY)) |
                                              ((bits & 1) ? 0 : kWindowNoSizeX) | ((bits & 2) ? 0 : kWindowNoSizeY));
    ApplySizingStyle(window);
}

std::int32_t GetWindowSizingAllowed(const CQuonWnd& window) {
    return ((window.flags & kWindowNoSizeX) ? 0 : 1) | ((window.flags & kWindowNoSizeY) ? 0 : 2);
}

void SetWindowMovementAllowed(CQuonWnd& window, std::int32_t bits) {
    window.flags = static_cast<std::uint16_t>((window.flags & ~(kWindowNoMoveX | kWindowNoMoveY)) |
                                              ((bits & 1) ? 0 : kWindowNoMoveX) | ((bits & 2) ? 0 : kWindowNoMoveY));
}

std::int32_t GetWindowMovementAllowed(const CQuonWnd& window) {
    return ((window.flags & kWindowNoMoveX) ? 0 : 1) | ((window.flags & kWindowNoMoveY) ? 0 : 2);
}

void SetWindowHasFrame(CQuonWnd& window, bool on) {
    if (GetWindowHasFrame(window) == on || g_frameChangeRunning) return;
    g_frameChangeRunning = true;
    win::RECT client{};
    // Measured before the flag and style change, because this client rectangle is what gets put
    // back afterwards; a later measurement could already have shifted with the frame.
    GetWindowRectangle(window, client, true);
    if (on) {
        window.flags &= static_cast<std::uint16_t>(~kWindowFrameless);
        ApplySizingStyle(window);
        SetWindowRectangle(window, client, true);
        // A null region takes the clip off, so the frame can be seen again.
        win::SetWindowRgn(window.GetSafeHwnd(), nullptr, true);
    } else {
        window.flags |= kWindowFrameless;
        ApplySizingStyle(window);
        SetWindowRectangle(window, client, true);
        CutFrameAway(window, RectWidth(client), RectHeight(client));
    }
    win::RedrawWindow(window.GetSafeHwnd(), nullptr, nullptr,
                      win::RDW_INVALIDATE | win::RDW_ERASE | win::RDW_UPDATENOW);
    g_frameChangeRunning = false;
}

void CutFrameAway(CQuonWnd& window, std::int32_t clientWidth, std::int32_t clientHeight) {
    // The client area in window coordinates: what is left of the window once the frame is cut.
    const FrameWidths frame = GetFrameWidths(window);
    // With a frame of 8 on the left and 31 on top, a client area of 400 by 300 keeps the region
    // from 8, 31 to 408, 331. Once the call succeeds the system owns the region, so it must not be
    // deleted here.
    win::SetWindowRgn(window.GetSafeHwnd(),
                      win::CreateRectRgn(frame.left, frame.top, frame.left + clientWidth, frame.top + clientHeight),
                      true);
}

bool GetWindowHasFrame(const CQuonWnd& window) { return !(window.flags & kWindowFrameless); }

// Drops the mark alone; a region already set on the window stays.
void ClearWindowShape(CQuonWnd& window) { window.moreFlags &= static_cast<std::uint16_t>(~kWindowShaped); }

void SetWindowEmbedStyle(CQuonWnd& window, bool keepClientOrigin) {
    SetWindowHasFrame(window, false);
    SetWindowSizingAllowed(window, 0);
    SetWindowToTopOnClick(window, false);
    win::RECT outer{};
    if (!GetWindowRectangle(window, outer, false)) return;
    SetWindowWidth(window, RectWidth(outer), false);
    if (!keepClientOrigin) return;
    // The outer corner, read before these two moves, is now given as the client position: with the
    // window at 100, 50 the client area lands at 100, 50 and the cut-away frame lies outside it.
    SetWindowPosX(window, outer.left, true);
    SetWindowPosY(window, outer.top, true);
}

}  // namespace orv::gui
