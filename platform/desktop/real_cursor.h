#pragma once
// The real pointer and the stand-in's cursor kept as one: the stand-in's cursor follows the real
// pointer (through the input fed in, and directly while the pointer is over no window of the
// program), and the real pointer follows what the program does to the cursor: its shape, whether
// it shows, a position it sets and the clip rectangle that keeps it (the pointer is put where the
// stand-in's cursor is whenever the two differ). The presenter's thread only.
#include <SDL.h>

#include <chrono>
#include <map>
#include <memory>

#include "platform/desktop/display_pointer.h"
#include "platform/desktop/presented_windows.h"
#include "platform/gdi/surface.h"
#include "platform/sdl/sdl_video_functions.h"
#include "platform/win/win_types.h"

namespace orv::platform::desktop {

class RealCursor {
 public:
    // Puts the stand-in's cursor where the real pointer is. `origin`: where the stand-in's screen
    // starts on the display.
    RealCursor(const sdl::SdlVideoFunctions& sdl, SDL_Point origin, DisplayPointer& pointer,
               const PresentedWindows& windows);
    // Gives the display its own cursor back and frees the cursors made for it.
    ~RealCursor();
    RealCursor(const RealCursor&) = delete;
    RealCursor& operator=(const RealCursor&) = delete;

    // Whether the display's news of the pointer at this point (stand-in screen coordinates;
    // `move`: a move, else a button) count: not while the display still reports where the pointer
    // was before it was last put where the program set the cursor, up to the move that the putting
    // itself makes. A news that counts is where the pointer is now.
    bool PointerNewsCounts(win::POINT point, bool move);

    // Whether a move to this point is the news that the putting of the pointer waits for: such a
    // move is kept apart from the moves after it.
    bool AwaitedPointerNews(win::POINT point) const;

    // While the pointer is over no window of the program, the stand-in's cursor goes where it is
    // (no message goes to a window but a move posted to the window that holds the capture); then
    // the real cursor takes the stand-in's shape, visibility and position.
    void Follow();

 private:
    // A cursor made for the display from a cursor of the stand-in's, with the pictures it was made
    // of (a handle freed and made again names other pictures).
    struct MadeCursor {
        std::shared_ptr<const win::Surface> colour;
        SDL_Cursor* cursor = nullptr;
    };

    // A cursor of the display from a cursor made of pictures: the colour where the mask is black,
    // see-through elsewhere, with its hot spot. Null for a handle that names no pictures.
    SDL_Cursor* CursorOfPictures(win::HCURSOR shape);
    void FollowShape(win::HCURSOR shape);

    const sdl::SdlVideoFunctions& sdl_;
    SDL_Point origin_;
    DisplayPointer& displayPointer_;
    const PresentedWindows& windows_;
    win::POINT pointer_{};  // where the display has the pointer, in the stand-in's screen coordinates
    bool putting_ = false;  // the pointer was put at `pointer_`, and the display's news of it is awaited
    std::chrono::steady_clock::time_point lastRead_{};  // when the display was last asked where the pointer is
    bool showing_ = true;
    win::HCURSOR shape_ = nullptr;  // the stand-in's shape the display shows; null: SDL's own arrow
    std::map<win::WORD, SDL_Cursor*> standard_;
    std::map<win::HCURSOR, MadeCursor> made_;
};

}  // namespace orv::platform::desktop
