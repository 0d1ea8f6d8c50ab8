#pragma once
// Painting windows: device contexts of windows, the paint messages and each top-level window's
// pixel surface.
//
// Every top-level window owns a 32-bit surface the size of its window rectangle (made when it is
// first drawn into, and resized, keeping its top-left pixels, when the window's size changes). A
// child draws into its part of its top-level window's surface, clipped to its own window region
// and to the client areas of its ancestors. A window with WS_CLIPCHILDREN does not draw over its
// visible children; one with WS_CLIPSIBLINGS (or below an ancestor with it) does not draw over the
// visible siblings stacked above it (or above that ancestor). Without those styles windows draw
// over each other: a parent's paint covers its children until they paint again (invalidation.h
// invalidates them with it).
//
// The paint messages come from the update regions of invalidation.h (a frame still to be drawn
// asks for a paint by itself, as a client update region does): BeginPaint sends WM_NCPAINT
// when the frame is still to be drawn and WM_ERASEBKGND when the background is still to be erased,
// then validates the update region; UpdateWindow and RedrawWindow with RDW_UPDATENOW send WM_PAINT
// to each window (and descendant) that needs painting; GetMessage and PeekMessage give WM_PAINT,
// after posted messages and before timers, for a window of the thread that needs painting.
#include <cstdint>
#include <memory>
#include <vector>

#include "platform/gdi/surface.h"
#include "platform/win/messages/window_messages.h"  // WM_SETREDRAW
#include "platform/win/win_types.h"

namespace orv::platform::win {

inline constexpr UINT WM_PAINT = 0x000F;
inline constexpr UINT WM_ERASEBKGND = 0x0014;
inline constexpr UINT WM_NCPAINT = 0x0085;

struct PAINTSTRUCT {
    HDC hdc;
    BOOL fErase;   // the background is still to be erased (WM_ERASEBKGND answered 0)
    RECT rcPaint;  // the update region's bounds, client coordinates
};

// A device context for the client area (GetDC) or the whole window (GetWindowDC), in the window's
// client or window coordinates; null for a bad handle. ReleaseDC frees it (1), 0 for anything else.
HDC GetDC(HWND hwnd);
HDC GetWindowDC(HWND hwnd);
int ReleaseDC(HWND hwnd, HDC dc);

// A client device context clipped to the update region, after the frame and background messages
// the update region still asks for; the update region is empty afterwards.
HDC BeginPaint(HWND hwnd, PAINTSTRUCT* paint);
BOOL EndPaint(HWND hwnd, const PAINTSTRUCT* paint);

// The window's top-level surface as it is now (null for a bad handle or a window never drawn
// into): for screenshots and tests.
std::shared_ptr<const Surface> GetWindowSurface(HWND hwnd);

// The pixels of the window's top-level window as they are now, copied into `target`: `width` x
// `height` pixels, rows `pitch` pixels apart, from the surface's top-left corner; what lies beyond
// the surface is 0. The surface is copied under the window system's and the canvas's locks, but
// for where the frames presented to the window and to its descendants show: those are read
// straight into `target` (their words' top byte may be anything) and stay on their windows until
// someone looks at the surface. *version (when not null) gets the pixel version
// (screen_windows.h) that the copy shows at least. False for a bad handle or a window never drawn
// into.
BOOL CopyWindowPixels(HWND hwnd, std::uint32_t* target, int width, int height, int pitch, std::uint64_t* version);

// What a copy of a window's pixels holds, so that the next copy into the same place reads only the
// presented frames when nothing else changed (a 3D window presenting frame after frame).
struct WindowPixelsCopy {
    // The target holds this copy's pixels: set by the copy; the caller clears it when it gives the
    // next copy another target or changed the pixels there.
    bool held = false;
    int width = 0, height = 0, pitch = 0;
    std::uint64_t version = 0;         // the pixel version the copy shows at least
    std::uint64_t surfaceVersion = 0;  // the version of the window's painted pixels it shows
    std::vector<RECT> frameRects;      // where presented frames show in it
    bool framesOnly = false;           // the last copy read only the frames, at frameRects
};

// As CopyWindowPixels, bringing the copy that `copy` describes up to date: when `copy` is held and
// nothing but presented frames changed since (nothing painted, the window's size kept, the frames
// showing in the same places), only the frames are read into `target` and copy->framesOnly is set.
BOOL CopyChangedWindowPixels(HWND hwnd, std::uint32_t* target, int width, int height, int pitch,
                             WindowPixelsCopy* copy);

}  // namespace orv::platform::win
