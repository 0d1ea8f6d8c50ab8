#pragma once
// The desktop presenter: mirrors the window system's top-level windows (platform/win), DX windows'
// frames included, onto a real display through SDL2's video, one borderless real window per shown
// window, pixel for pixel. The window system stays the truth: the presenter only reads its snapshot
// (screen_windows.h) and copies the pixels of the windows whose version changed, whenever a message
// retrieval of the thread that started it finds nothing to take (the display port's idle, which
// the runtime's start installs through running_presenter.h). The real keyboard and mouse come in
// through the window system's own input path (display_input.h, the display port's input). While it
// runs, the screen's size and the display's modes are the real display's (display_modes.h).
//
// One object owns every part, made when it starts and ended in the reverse order when it stops:
// SDL's video, the display's modes, the withdrawal of real windows by other threads
// (any_thread_withdrawal.h, shared with those threads while it runs), the real windows
// (presented_windows.h), the reader of the pointer (display_pointer.h), the real cursor
// (real_cursor.h) and the display's input. Calls go one way: the presenter calls its parts, and a
// part reaches another part it was handed, never the presenter. The thread that started it only.
#include <SDL.h>

#include <memory>
#include <string>

#include "platform/desktop/any_thread_withdrawal.h"
#include "platform/desktop/display_input.h"
#include "platform/desktop/display_modes.h"
#include "platform/desktop/display_pointer.h"
#include "platform/desktop/presented_windows.h"
#include "platform/desktop/real_cursor.h"
#include "platform/sdl/sdl_video_functions.h"

namespace orv::platform::desktop {

class Presenter {
 public:
    // Opens SDL's video on the calling thread (X11 first, then Wayland, unless SDL_VIDEODRIVER names
    // a driver) and makes the display's desktop the stand-in's screen. Null when the library or the
    // display cannot be opened: one line on standard error says so, and the run goes on headless.
    static std::unique_ptr<Presenter> Start();
    // Stops: every real window closed, the display's own cursor back, SDL's video closed.
    ~Presenter() = default;
    Presenter(const Presenter&) = delete;
    Presenter& operator=(const Presenter&) = delete;

    // Shows what changed on the display (the display port's idle).
    void PresentChanges();

    // Takes the real windows of the windows that no longer show (hidden, minimised, being
    // destroyed) off the display at once (the display port's withdraw).
    void WithdrawEnded();

    // What a thread other than the presenter's takes its windows' real windows off the display
    // with (the display port's withdraw on that thread).
    std::shared_ptr<AnyThreadWithdrawal> Withdrawal() const { return withdrawal_; }

    // Feeds the display's next input event into the window system; false when there was none (the
    // display port's input).
    bool TakeInput();

    // The desktop's clipboard (desktop_clipboard.h): text offered to it, and its text read.
    bool OfferText(const std::string& text);
    bool ReadText(std::string* text);

 private:
    // SDL's video, open for the presenter's life: closed after every other part is gone.
    struct OpenVideo {
        const sdl::SdlVideoFunctions& sdl;
        ~OpenVideo() { sdl.QuitSubSystem(SDL_INIT_VIDEO); }
    };

    // `origin`: where the stand-in's screen starts on the display.
    Presenter(const sdl::SdlVideoFunctions& sdl, SDL_Point origin);

    // Made in this order, ended in the reverse one.
    OpenVideo video_;
    DisplayModes modes_;
    std::shared_ptr<AnyThreadWithdrawal> withdrawal_;
    PresentedWindows windows_;
    DisplayPointer pointer_;
    RealCursor cursor_;
    DisplayInput input_;
};

}  // namespace orv::platform::desktop
