#pragma once
// The caption buttons of skinned windows at work: hot while the cursor is over them, pressed from
// a left press over them until the release, which minimises, maximises, restores or asks for the
// window to be closed at the next main-loop step. The same tracker keeps every window's hover mark
// (the cursor is over the window or one of its descendants). Main thread only.
#include <cstdint>

namespace orv::gui {

class CQuonWnd;

enum CaptionTrackKind : std::int32_t { kTrackMove = 0, kTrackPress = 1, kTrackRelease = 2 };

// The window procedure's call: kTrackMove for mouse moves in and outside the client area,
// kTrackPress for a left press in a frame (before the window handles it), kTrackRelease for the
// left button's release.
void TrackCaptionButtons(std::int32_t kind);

// The main-loop step's call: tracks a move when the cursor is not where it was last tracked.
void TrackCaptionButtonsIfMoved();

// Frame repaint of a skinned window; the next paint draws the whole frame even when only its
// buttons were asked for before.
void RequestSkinFrameRepaint(CQuonWnd& window);

}  // namespace orv::gui
