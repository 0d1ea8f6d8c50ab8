#pragma once
// The player's window: a child window of the class "OrvFlashPlayer" that shows a player's current
// frame, advances its frames on a timer of the engine clock (frames missed while no message was
// taken are made up, at most a second's worth at a time), and on a right click, while the player's
// menu is on, opens the menu Play, Loop, Rewind, Forward, Back. The window holds its player; whoever
// else holds it keeps it alive after the window is gone (it then no longer advances).
#include <memory>
#include <string>

#include "platform/swf/flash_player.h"
#include "platform/win/win_types.h"

namespace orv::platform::swf {

inline constexpr const char* kFlashPlayerClass = "OrvFlashPlayer";
// The window's frame timer.
inline constexpr platform::win::UINT_PTR kFrameTimerId = 1;

// Registers the class (once; later calls only answer).
bool RegisterFlashPlayerClass();

// A player window over the rectangle of `parent`'s client area, playing the movie file at `path`
// (a file that cannot be read leaves the player without a movie). Null when no window is made.
platform::win::HWND CreateFlashPlayerWindow(platform::win::HWND parent, const platform::win::RECT& rect,
                                            const std::string& path);

// The player of a player window; null for any other window.
std::shared_ptr<FlashPlayer> FindFlashPlayer(platform::win::HWND window);

}  // namespace orv::platform::swf
