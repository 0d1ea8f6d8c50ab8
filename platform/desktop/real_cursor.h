#pragma once
// The real pointer and the stand-in's cursor kept as one: the stand-in's cursor follows the real
// pointer (through the input fed in, and directly while the pointer is over no window of the
// program), and the real pointer follows what the program does to the cursor: its shape, whether
// it shows, a position it sets and the clip rectangle that keeps it (the pointer is put where the
// stand-in's cursor is whenever the two differ). The presenter's thread only.
#include "platform/sdl/sdl_video_functions.h"
#include "platform/win/win_types.h"

namespace orv::platform::desktop {

// Puts the stand-in's cursor where the real pointer is.
void StartRealCursor(const sdl::SdlVideoFunctions& sdl);
// Frees the cursors made for the display.
void StopRealCursor(const sdl::SdlVideoFunctions& sdl);

// Whether the display's news of the pointer at this point (stand-in screen coordinates; `move`:
// a move, else a button) count: not while the display still reports where the pointer was before
// the presenter last put it where the program set the cursor, up to the move that the putting
// itself makes. A news that counts is where the pointer is now.
bool PointerNewsCounts(win::POINT point, bool move);

// Whether a move to this point is the news that the putting of the pointer waits for: such a move
// is kept apart from the moves after it.
bool AwaitedPointerNews(win::POINT point);

// While the pointer is over no window of the program, the stand-in's cursor goes where it is (no
// message goes to a window but a move posted to the window that holds the capture); then the real
// cursor takes the stand-in's shape, visibility and position.
void FollowTheCursor(const sdl::SdlVideoFunctions& sdl);

}  // namespace orv::platform::desktop
