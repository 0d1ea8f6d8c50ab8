#include "platform/desktop/presenter.h"

#include <algorithm>
#include <cstdio>
#include <map>
#include <memory>
#include <optional>
#include <thread>
#include <vector>

#include "platform/desktop/display_input.h"
#include "platform/desktop/display_modes.h"
#include "platform/desktop/presented_windows.h"
#include "platform/desktop/real_window.h"
#include "platform/sdl/sdl_video_functions.h"

namespace orv::platform::desktop {
namespace {

struct Presenter {
    const sdl::SdlVideoFunctions* sdl = nullptr;
    std::thread::id thread;
    SDL_Point origin{0, 0};  // the display's place among the displays
    std::optional<DisplayModes> modes;
    std::map<win::HWND, std::unique_ptr<RealWindow>> windows;
    std::vector<win::HWND> stacking;  // the shown windows, top first, as last put on the display
};

Presenter g_presenter;

void SayHeadless(const std::string& reason) {
    std::fprintf(stderr, "Orrivane: the windows are not shown on the display: %s\n", reason.c_str());
    std::fflush(stderr);
}

// Puts the pixels of every shown window on the display again: after windows were shown, hidden,
// moved, resized or restacked, what they uncovered is drawn anew.
void ShowAllAgain() {
    for (auto& [hwnd, real] : g_presenter.windows) real->ShowAgain();
}

// Whether the display shows the stand-in window: shown, with a non-empty rectangle.
bool Shows(const win::ScreenWindow& shot) {
    return shot.shown && shot.rect.right > shot.rect.left && shot.rect.bottom > shot.rect.top;
}

// The real window of an SDL window ID, or null.
RealWindow* RealWindowOf(Uint32 realId) {
    for (auto& [hwnd, real] : g_presenter.windows)
        if (real->id() == realId) return real.get();
    return nullptr;
}

}  // namespace

bool StartPresenter() {
    std::string error;
    const sdl::SdlVideoFunctions* sdl = sdl::SdlVideo(&error);
    if (sdl == nullptr) {
        SayHeadless(error);
        return false;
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
        return false;
    }
    SDL_Rect bounds{};
    if (sdl->GetDisplayBounds(0, &bounds) == 0) g_presenter.origin = SDL_Point{bounds.x, bounds.y};
    g_presenter.modes.emplace(*sdl);
    g_presenter.sdl = sdl;
    g_presenter.thread = std::this_thread::get_id();
    StartDisplayInput();
    return true;
}

void PresentChanges() {
    Presenter& p = g_presenter;
    if (p.sdl == nullptr || std::this_thread::get_id() != p.thread) return;
    // Taken before any window moves: a point of the mouse is read against where its window was.
    GatherDisplayEventsAgain();
    const std::vector<win::ScreenWindow> shots = win::SnapshotScreenWindows();
    bool arranged = false;  // something was shown, hidden, moved or resized
    bool newlyShown = false;
    std::vector<win::HWND> stacking;
    std::map<win::HWND, std::unique_ptr<RealWindow>> kept;
    for (const win::ScreenWindow& shot : shots) {
        auto found = p.windows.find(shot.hwnd);
        std::unique_ptr<RealWindow> real;
        if (found != p.windows.end()) real = std::move(found->second);
        if (!Shows(shot)) {
            if (real != nullptr && real->shown()) {
                real->Hide();
                arranged = true;
            }
            if (real != nullptr) kept.emplace(shot.hwnd, std::move(real));
            continue;
        }
        if (real == nullptr) {
            real = std::make_unique<RealWindow>(*p.sdl, p.origin, *p.modes);
            if (!real->made()) continue;
        }
        const Uint32 before = real->shown() ? real->id() : 0;
        if (real->Follow(shot)) arranged = true;
        // Not shown before, or made anew as a shaped window.
        if (real->id() != before) newlyShown = true;
        real->ShowPixels(shot, false);
        stacking.push_back(shot.hwnd);
        kept.emplace(shot.hwnd, std::move(real));
    }
    // The windows left over are gone from the window system.
    bool destroyed = false;
    for (auto& [hwnd, real] : p.windows) {
        if (real != nullptr && real->shown()) arranged = true;
        if (real != nullptr) destroyed = true;
    }
    p.windows = std::move(kept);
    if (stacking != p.stacking || arranged) {
        // Bottom to top, each raised above the ones before.
        for (auto it = stacking.rbegin(); it != stacking.rend(); ++it) p.windows[*it]->Raise();
        p.stacking = stacking;
        ShowAllAgain();
    }
    if (newlyShown) FocusAfterShowing();
    // What was asked of the display goes out now, not with the next look at its events: some of
    // SDL's calls (a window's opacity) only queue their requests. Pixels put on the display need
    // nothing more (SDL waits until the display has them).
    bool asked = destroyed;
    for (auto& [hwnd, real] : p.windows) asked = real->TakeRequests() || asked;
    if (asked) p.sdl->PumpEvents();
}

void WithdrawEnded() {
    Presenter& p = g_presenter;
    if (p.sdl == nullptr || std::this_thread::get_id() != p.thread) return;
    const std::vector<win::ScreenWindow> shots = win::SnapshotScreenWindows();
    bool hidden = false;
    for (auto& [hwnd, real] : p.windows) {
        if (!real->shown()) continue;
        const auto shot = std::find_if(shots.begin(), shots.end(),
                                       [hwnd = hwnd](const win::ScreenWindow& s) { return s.hwnd == hwnd; });
        if (shot != shots.end() && Shows(*shot)) continue;
        real->Hide();
        hidden = true;
    }
    // Out to the display now: the program may not look at its messages for a while.
    if (hidden) p.sdl->PumpEvents();
}

win::DisplayPorts PresenterPorts() {
    win::DisplayPorts ports;
    ports.idle = &PresentChanges;
    ports.input = &TakeDisplayInput;
    ports.interactive = &DisplayIsInteractive;
    ports.withdraw = &WithdrawEnded;
    return ports;
}

const sdl::SdlVideoFunctions* PresenterVideo() {
    const Presenter& p = g_presenter;
    return p.sdl != nullptr && std::this_thread::get_id() == p.thread ? p.sdl : nullptr;
}

SDL_Point PresenterOrigin() { return g_presenter.origin; }

bool FindPresentedWindow(Uint32 realId, win::HWND* hwnd, win::RECT* placed) {
    for (auto& [handle, real] : g_presenter.windows) {
        if (real->id() != realId) continue;
        *hwnd = handle;
        *placed = real->placed();
        return true;
    }
    return false;
}

win::POINT PresentedPoint(Uint32 realId, int x, int y) {
    const RealWindow* real = RealWindowOf(realId);
    return real != nullptr ? real->StandInPoint(x, y) : win::POINT{x, y};
}

bool PresentedCovering(Uint32 realId) {
    const RealWindow* real = RealWindowOf(realId);
    return real != nullptr && real->covering();
}

SDL_Window* RealWindowShowing(win::HWND hwnd) {
    auto found = g_presenter.windows.find(hwnd);
    return found != g_presenter.windows.end() && found->second->shown() ? found->second->window() : nullptr;
}

void PlacedByDisplay(Uint32 realId, const win::RECT& rect) {
    if (RealWindow* real = RealWindowOf(realId)) real->HoldAt(rect);
}

void PlacementTaken(Uint32 realId) {
    if (RealWindow* real = RealWindowOf(realId)) real->Release();
}

void ShowPresentedAgain(Uint32 realId) {
    if (RealWindow* real = RealWindowOf(realId)) real->ShowAgain();
}

void StopPresenter() {
    Presenter& p = g_presenter;
    if (p.sdl == nullptr) return;
    StopDisplayInput();
    p.windows.clear();
    p.stacking.clear();
    p.modes.reset();
    p.sdl->QuitSubSystem(SDL_INIT_VIDEO);
    p.sdl = nullptr;
}

}  // namespace orv::platform::desktop
