#pragma once
// The real keyboard and mouse, fed into the window system's own input path (platform/win's
// injection), so that everything built on it (the input commands, gadgets, menus, skins, drag
// areas, callbacks) sees real input exactly as it sees injected input. The display's events are
// gathered from SDL first and fed in afterwards, one at a time, whenever a message retrieval of
// the presenter's thread finds no posted message (the display port's input): a window procedure
// never runs inside SDL, and each event is routed (capture, activation, hit testing) after the
// messages of the one before ran, as the system does. Input for a window of another thread is
// handed to that thread, never sent to it. A move of the display's keyboard focus between real
// windows of the program changes no key held (SDL's releases and presses again of the held keys
// that tell the move are dropped). The presenter's thread only.
#include <SDL.h>

#include <cstddef>
#include <deque>

#include "platform/desktop/display_pointer.h"
#include "platform/desktop/key_translation.h"
#include "platform/desktop/presented_windows.h"
#include "platform/desktop/real_cursor.h"
#include "platform/sdl/sdl_video_functions.h"
#include "platform/win/win_types.h"

namespace orv::platform::desktop {

class DisplayInput {
 public:
    // Starts taking the display's input: keys no longer type printable characters through
    // TranslateMessage, since the display delivers the text typed itself. `origin`: where the
    // stand-in's screen starts on the display.
    DisplayInput(const sdl::SdlVideoFunctions& sdl, SDL_Point origin, PresentedWindows& windows, RealCursor& cursor,
                 DisplayPointer& pointer);
    // Stops taking it: keys type printable characters again.
    ~DisplayInput();
    DisplayInput(const DisplayInput&) = delete;
    DisplayInput& operator=(const DisplayInput&) = delete;

    // Takes SDL's waiting events into the queue, reading each point of the mouse against the
    // rectangle its real window shows at that moment (uncovered windows are shown again at once),
    // unless `Take` has just gathered and found nothing to feed (nothing was fed, and so no window
    // moved, since): the queue's idle look comes right after it.
    void GatherAgain();

    // Feeds the next event into the window system (gathering first when none waits); false when
    // there was none. A message retrieval inside the feeding (a callback that the event raised
    // opens a box) feeds the events after it. With none left, the display follows the stand-in: the
    // real pointer its cursor (real_cursor.h), and the display's keyboard focus its active window.
    bool Take();

    // Real windows were shown, which may have moved the display's keyboard focus (without a
    // window manager SDL gives a window it shows the focus): the focus goes back to the real
    // window of the stand-in's active window, and the display's news of the moves are nobody's
    // choice.
    void FocusAfterShowing();

 private:
    enum class Kind {
        kMove,
        kPress,
        kRelease,
        kWheel,
        kKeyDown,
        kKeyUp,
        kCharacter,
        kFocusGained,
        kFocusLost,
        kClose,
        kPlaced,
    };

    // One event of the display in the stand-in's terms.
    struct InputEvent {
        Kind kind;
        win::HWND hwnd = nullptr;  // the stand-in window the event's real window shows
        Uint32 realId = 0;
        win::POINT point{};  // kMove, kPress, kRelease: stand-in screen coordinates
        int value = 0;       // the button (0 left, 1 right, 2 middle), the wheel's turn, the scan code, the character
        bool extended = false;
        win::RECT rect{};        // kPlaced
        unsigned focusMove = 0;  // kKeyUp: the move of the focus whose loss released the key (0: none)
    };

    // SDL tells a move of the keyboard focus from one real window of the program to another as:
    // the releases of every key held (just before the loss), the loss, the gain, and presses of the
    // modifier keys that the display says are held (just after the gain). The person's keyboard did
    // not change: a key released by the loss and pressed again by the gain stays held, its release
    // and press dropped. Fed, they would be a new press of a held key (a held Alt pressed anew
    // closes the menu whose opening moved the focus).
    struct FocusMove {
        enum class Step { kNone, kLost, kGained };
        Step step = Step::kNone;
        unsigned number = 0;          // the move under way (the gathered releases carry it)
        std::size_t releasesRun = 0;  // key releases gathered last in a row: the queue's last events
    };

    // Takes SDL's waiting events into the queue.
    void Gather();
    // The stand-in window of an SDL window and where it was put; false for a real window of no one.
    bool Presented(Uint32 realId, InputEvent& event, win::RECT* placed) const;
    void GatherEvent(const SDL_Event& event);
    void GatherPointer(Kind kind, Uint32 realId, int x, int y, int button);
    // A key pressed just after a gain of the focus that the move's loss released: that release
    // leaves the queue, and this press does not enter it (the key stays held). False for any other
    // key.
    bool DropFocusRelease(const ScanCode& scan);
    void GatherKey(const SDL_KeyboardEvent& sdlKey);
    // Follows a move of the focus between real windows of the program through the events gathered.
    void FollowFocusMove(const SDL_Event& event);
    // The display moved or sized a real window: where it is now, when that is not where the
    // presenter put it.
    void GatherPlacement(const SDL_WindowEvent& window);
    void GatherWindowEvent(const SDL_WindowEvent& window);
    void Feed(const InputEvent& event);
    // The display's focus news, unless they are older than the last request: a person (or a
    // window manager) gave a real window the keyboard focus, or took it away from the program.
    void FocusGained(win::HWND hwnd);
    void FocusLost(win::HWND hwnd);
    // The display's keyboard focus goes to the real window of the stand-in's active window, when
    // that changed and the window is shown. The request's news ends when it comes back, or when the
    // display says the window has the focus (a window that had it already brings no news).
    void FollowActivation();

    const sdl::SdlVideoFunctions& sdl_;
    SDL_Point origin_;
    PresentedWindows& windows_;
    RealCursor& cursor_;
    DisplayPointer& pointer_;
    std::deque<InputEvent> events_;
    // The real window of the last news of the pointer: a button that the display reports over no
    // window (the pointer left the window while the button was held) belongs there.
    Uint32 pointerWindow_ = 0;
    // The stand-in window whose real window has the keyboard focus as far as the presenter knows,
    // and the one whose focus change it asked for and whose news has not come back from the
    // display yet: focus news until then are older than the request, not a person's.
    win::HWND focused_ = nullptr;
    win::HWND focusAsked_ = nullptr;
    // The last look for input gathered and found nothing: nothing was fed since.
    bool foundNothing_ = false;
    FocusMove focusMove_;
};

}  // namespace orv::platform::desktop
