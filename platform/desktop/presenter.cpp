#include "platform/desktop/presenter.h"

#include <cstdio>
#include <vector>

#include "platform/desktop/desktop_clipboard.h"
#include "platform/win/painting/screen_windows.h"

namespace orv::platform::desktop {
namespace {

void SayHeadless(const std::string& reason) {
    std::fprintf(stderr, "Orrivane: the windows are not shown on the display: %s\n", reason.c_str());
    std::fflush(stderr);
}

}  // namespace

std::unique_ptr<Presenter> Presenter::Start() {
    std::string error;
    const sdl::SdlVideoFunctions* sdl = sdl::SdlVideo(&error);
    if (sdl == nullptr) {
        SayHeadless(error);
        return nullptr;
    }
    sdl->SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    // Window surfaces as plain memory put on the display, never through an OpenGL context of SDL's.
    sdl->SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    sdl->SetHint(SDL_HINT_VIDEO_ALLOW_SCREENSAVER, "1");
    // A click that gives a window the focus is a click too (SDL drops one that comes right after
    // the focus news otherwise, and the events are read in batches).
    sdl->SetHint(SDL_HINT_MOUSE_FOCUS_CLICKTHROUGH, "1");
    // X11 first, then Wayland; never a console driver taking the screen.
    sdl->SetHint(SDL_HINT_VIDEODRIVER, "x11,wayland");
    if (sdl->InitSubSystem(SDL_INIT_VIDEO) != 0) {
        SayHeadless(std::string("the display cannot be opened (") + sdl->GetError() + ")");
        return nullptr;
    }
    SDL_Rect bounds{};
    SDL_Point origin{0, 0};  // the display's place among the displays
    if (sdl->GetDisplayBounds(0, &bounds) == 0) origin = SDL_Point{bounds.x, bounds.y};
    return std::unique_ptr<Presenter>(new Presenter(*sdl, origin));
}

Presenter::Presenter(const sdl::SdlVideoFunctions& sdl, SDL_Point origin)
    : video_{sdl},
      modes_(sdl),
      withdrawal_(std::make_shared<AnyThreadWithdrawal>()),
      windows_(sdl, origin, modes_, *withdrawal_),
      pointer_(sdl),
      cursor_(sdl, origin, pointer_, windows_),
      input_(sdl, origin, windows_, cursor_, pointer_) {}

void Presenter::PresentChanges() {
    // Taken before any window moves: a point of the mouse is read against where its window was.
    input_.GatherAgain();
    if (windows_.Follow(win::SnapshotScreenWindows())) input_.FocusAfterShowing();
    windows_.SendRequests();
}

void Presenter::WithdrawEnded() { windows_.Withdraw(win::SnapshotScreenWindows()); }

bool Presenter::TakeInput() { return input_.Take(); }

bool Presenter::OfferText(const std::string& text) { return OfferDesktopText(video_.sdl, text); }

bool Presenter::ReadText(std::string* text) { return ReadDesktopText(video_.sdl, text); }

}  // namespace orv::platform::desktop
