#include "platform/desktop/display_input.h"

#include <SDL.h>

#include <atomic>
#include <deque>
#include <functional>
#include <utility>

#include "platform/desktop/display_pointer.h"
#include "platform/desktop/key_translation.h"
#include "platform/desktop/presented_windows.h"
#include "platform/desktop/real_cursor.h"
#include "platform/win/classes/window_styles.h"
#include "platform/win/input/cursor.h"
#include "platform/win/input/input_injection.h"
#include "platform/win/input/input_messages.h"
#include "platform/win/messages/message_queue.h"
#include "platform/win/messages/window_thread_work.h"
#include "platform/win/placement/window_placement.h"
#include "platform/win/windows/window_activation.h"

namespace orv::platform::desktop {
namespace {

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

// SDL tells a move of the keyboard focus from one real window of the program to another as: the
// releases of every key held (just before the loss), the loss, the gain, and presses of the
// modifier keys that the display says are held (just after the gain). The person's keyboard did not
// change: a key released by the loss and pressed again by the gain stays held, its release and
// press dropped. Fed, they would be a new press of a held key (a held Alt pressed anew closes the
// menu whose opening moved the focus).
struct FocusMove {
    enum class Step { kNone, kLost, kGained };
    Step step = Step::kNone;
    unsigned number = 0;          // the move under way (the gathered releases carry it)
    std::size_t releasesRun = 0;  // key releases gathered last in a row: the queue's last events
};

struct DisplayInput {
    std::deque<InputEvent> events;
    // The real window of the last news of the pointer: a button that the display reports over no
    // window (the pointer left the window while the button was held) belongs there.
    Uint32 pointerWindow = 0;
    // The stand-in window whose real window has the keyboard focus as far as the presenter knows,
    // and the one whose focus change it asked for and whose news has not come back from the
    // display yet: focus news until then are older than the request, not a person's.
    win::HWND focused = nullptr;
    win::HWND focusAsked = nullptr;
    // The last look for input gathered and found nothing: nothing was fed since.
    bool foundNothing = false;
    FocusMove focusMove;
};

DisplayInput g_input;
std::atomic<bool> g_taking{false};

// The stand-in window of an SDL window and where it was put; false for a real window of no one.
bool Presented(Uint32 realId, InputEvent& event, win::RECT* placed) {
    win::RECT rect{};
    if (!FindPresentedWindow(realId, &event.hwnd, &rect)) return false;
    event.realId = realId;
    if (placed != nullptr) *placed = rect;
    return true;
}

void GatherPointer(Kind kind, Uint32 realId, int x, int y, int button) {
    InputEvent event{kind};
    if (realId == 0 && kind != Kind::kMove) {
        // Where the pointer is now: it moved there (unreported, outside the window) before this.
        if (!Presented(g_input.pointerWindow, event, nullptr)) return;
        int x = 0, y = 0;
        ReadDisplayPointer(*PresenterVideo(), &x, &y);
        const SDL_Point origin = PresenterOrigin();
        event.point = win::POINT{x - origin.x, y - origin.y};
        InputEvent move = event;
        move.kind = Kind::kMove;
        g_input.events.push_back(move);
    } else {
        if (!Presented(realId, event, nullptr)) return;
        event.point = PresentedPoint(realId, x, y);
        g_input.pointerWindow = realId;
    }
    event.value = button;
    std::deque<InputEvent>& events = g_input.events;
    // Only the last of a run of moves matters, but for the move to where the pointer was put,
    // which the putting waits for.
    if (kind == Kind::kMove && !events.empty() && events.back().kind == Kind::kMove &&
        events.back().hwnd == event.hwnd && !AwaitedPointerNews(events.back().point)) {
        events.back().point = event.point;
        return;
    }
    events.push_back(event);
}

// A key pressed just after a gain of the focus that the move's loss released: that release leaves
// the queue, and this press does not enter it (the key stays held). False for any other key.
bool DropFocusRelease(const ScanCode& scan) {
    std::deque<InputEvent>& events = g_input.events;
    for (auto event = events.rbegin(); event != events.rend(); ++event)
        if (event->kind == Kind::kKeyUp && event->focusMove == g_input.focusMove.number && event->value == scan.code &&
            event->extended == scan.extended) {
            events.erase(std::next(event).base());
            return true;
        }
    return false;
}

void GatherKey(const SDL_KeyboardEvent& sdlKey) {
    const ScanCode scan = ScanCodeOf(sdlKey.keysym.scancode);
    if (scan.code == 0) return;
    const bool down = sdlKey.type == SDL_KEYDOWN;
    FocusMove& move = g_input.focusMove;
    if (down && move.step == FocusMove::Step::kGained && DropFocusRelease(scan)) return;
    move.releasesRun = down ? 0 : move.releasesRun + 1;
    InputEvent key{down ? Kind::kKeyDown : Kind::kKeyUp};
    key.value = scan.code;
    key.extended = scan.extended;
    g_input.events.push_back(key);
}

// Follows a move of the focus between real windows of the program through the events gathered.
void FollowFocusMove(const SDL_Event& event) {
    FocusMove& move = g_input.focusMove;
    const FocusMove::Step step = std::exchange(move.step, FocusMove::Step::kNone);
    if (event.type == SDL_KEYDOWN || event.type == SDL_KEYUP) {
        if (step == FocusMove::Step::kGained) move.step = step;  // the presses after a gain belong to it
        return;
    }
    const std::size_t releasesRun = std::exchange(move.releasesRun, 0);
    if (event.type != SDL_WINDOWEVENT) return;
    const bool lost = event.window.event == SDL_WINDOWEVENT_FOCUS_LOST;
    InputEvent window{Kind::kClose};
    if ((!lost && event.window.event != SDL_WINDOWEVENT_FOCUS_GAINED) ||
        !Presented(event.window.windowID, window, nullptr))
        return;
    if (lost) {
        move.step = FocusMove::Step::kLost;
        if (++move.number == 0) move.number = 1;  // 0 marks no move
        std::deque<InputEvent>& events = g_input.events;
        for (std::size_t i = 0; i < releasesRun && i < events.size(); ++i)
            events[events.size() - 1 - i].focusMove = move.number;
    } else if (step == FocusMove::Step::kLost) {
        move.step = FocusMove::Step::kGained;
    }
}

// SDL's buttons as the window system numbers them; -1 for the others.
int ButtonOf(Uint8 button) {
    switch (button) {
        case SDL_BUTTON_LEFT:
            return 0;
        case SDL_BUTTON_RIGHT:
            return 1;
        case SDL_BUTTON_MIDDLE:
            return 2;
        default:
            return -1;
    }
}

// The display moved or sized a real window: where it is now, when that is not where the presenter
// put it.
void GatherPlacement(const SDL_WindowEvent& window) {
    InputEvent event{Kind::kPlaced};
    win::RECT placed{};
    if (!Presented(window.windowID, event, &placed) || PresentedCovering(window.windowID)) return;
    win::RECT rect = placed;
    if (window.event == SDL_WINDOWEVENT_MOVED) {
        const SDL_Point origin = PresenterOrigin();
        const win::LONG x = window.data1 - origin.x, y = window.data2 - origin.y;
        rect = win::RECT{x, y, x + (placed.right - placed.left), y + (placed.bottom - placed.top)};
    } else {
        rect.right = rect.left + window.data1;
        rect.bottom = rect.top + window.data2;
    }
    if (rect == placed) return;  // where the presenter put it
    event.rect = rect;
    PlacedByDisplay(window.windowID, rect);
    g_input.events.push_back(event);
}

void GatherWindowEvent(const SDL_WindowEvent& window) {
    InputEvent event{Kind::kClose};
    switch (window.event) {
        case SDL_WINDOWEVENT_EXPOSED:
            ShowPresentedAgain(window.windowID);
            return;
        case SDL_WINDOWEVENT_LEAVE: {
            // SDL reports the pointer's leaving as a move to the window's edge, where it is not: the
            // pointer over no window of the program is read from the display (real_cursor.h).
            std::deque<InputEvent>& events = g_input.events;
            if (!events.empty() && events.back().kind == Kind::kMove && events.back().realId == window.windowID)
                events.pop_back();
            return;
        }
        case SDL_WINDOWEVENT_MOVED:
        case SDL_WINDOWEVENT_SIZE_CHANGED:
            GatherPlacement(window);
            return;
        case SDL_WINDOWEVENT_FOCUS_GAINED:
            event.kind = Kind::kFocusGained;
            break;
        case SDL_WINDOWEVENT_FOCUS_LOST:
            event.kind = Kind::kFocusLost;
            break;
        case SDL_WINDOWEVENT_CLOSE:
            break;
        default:
            return;
    }
    if (Presented(window.windowID, event, nullptr)) g_input.events.push_back(event);
}

void Gather(const SDL_Event& event) {
    FollowFocusMove(event);
    switch (event.type) {
        case SDL_MOUSEMOTION:
            if (event.motion.which != SDL_TOUCH_MOUSEID)
                GatherPointer(Kind::kMove, event.motion.windowID, event.motion.x, event.motion.y, 0);
            break;
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP: {
            const int button = ButtonOf(event.button.button);
            if (button >= 0 && event.button.which != SDL_TOUCH_MOUSEID)
                GatherPointer(event.type == SDL_MOUSEBUTTONDOWN ? Kind::kPress : Kind::kRelease, event.button.windowID,
                              event.button.x, event.button.y, button);
            break;
        }
        case SDL_MOUSEWHEEL: {
            InputEvent wheel{Kind::kWheel};
            const int notches = event.wheel.direction == SDL_MOUSEWHEEL_FLIPPED ? -event.wheel.y : event.wheel.y;
            wheel.value = notches * win::WHEEL_DELTA;
            if (notches != 0 && event.wheel.which != SDL_TOUCH_MOUSEID &&
                Presented(event.wheel.windowID, wheel, nullptr))
                g_input.events.push_back(wheel);
            break;
        }
        case SDL_KEYDOWN:
        case SDL_KEYUP:
            GatherKey(event.key);
            break;
        case SDL_TEXTINPUT:
            for (const char character : Latin1OfUtf8(event.text.text)) {
                InputEvent typed{Kind::kCharacter};
                typed.value = static_cast<unsigned char>(character);
                g_input.events.push_back(typed);
            }
            break;
        case SDL_WINDOWEVENT:
            GatherWindowEvent(event.window);
            break;
        default:
            break;
    }
}

// The mouse's input for a window runs on the window's own thread: a window of another thread gets
// it when that thread next looks at its messages, and this thread never waits for it.
template <typename Work>
void ForWindow(win::HWND hwnd, Work work) {
    win::HandToWindowThread(hwnd, std::function<void()>(std::move(work)));
}

// The display's focus news, unless they are older than the presenter's last request: a person (or
// a window manager) gave a real window the keyboard focus, or took it away from the program.
void FocusGained(win::HWND hwnd) {
    if (g_input.focusAsked != nullptr) {
        if (hwnd == g_input.focusAsked) g_input.focusAsked = nullptr;
        return;
    }
    g_input.focused = hwnd;
    if (win::GetActiveWindow() != hwnd) ForWindow(hwnd, [hwnd] { win::SetActiveWindow(hwnd); });
}

void FocusLost(win::HWND hwnd) {
    if (g_input.focusAsked != nullptr || win::GetActiveWindow() != hwnd) return;
    // Another window of the program gains it next: that activation deactivates this one.
    if (!g_input.events.empty() && g_input.events.front().kind == Kind::kFocusGained) return;
    g_input.focused = nullptr;
    ForWindow(hwnd, [] { win::SetActiveWindow(nullptr); });
}

void Feed(const InputEvent& event) {
    const win::POINT point = event.point;
    switch (event.kind) {
        case Kind::kMove:
        case Kind::kPress:
        case Kind::kRelease: {
            // The cursor is where the pointer is at once; the window's own thread makes the messages.
            // Where the pointer was before the program put it elsewhere moves the cursor no more.
            win::POINT before{}, cursor{};
            win::GetCursorPos(&before);
            if (PointerNewsCounts(point, event.kind == Kind::kMove)) win::SetCursorPos(point.x, point.y);
            win::GetCursorPos(&cursor);  // kept inside the clip rectangle
            const bool moved = before.x != cursor.x || before.y != cursor.y;
            if (event.kind == Kind::kMove) {
                ForWindow(event.hwnd, [cursor] { win::RouteMouseMove(cursor); });
                break;
            }
            const int button = event.value;
            const bool down = event.kind == Kind::kPress;
            ForWindow(event.hwnd, [cursor, moved, button, down] {
                if (moved) win::RouteMouseMove(cursor);
                win::RouteMouseButton(button, down, cursor);
            });
            break;
        }
        case Kind::kWheel: {
            const int delta = event.value;
            win::POINT cursor{};
            win::GetCursorPos(&cursor);
            ForWindow(event.hwnd, [delta, cursor] { win::RouteMouseWheel(delta, cursor); });
            break;
        }
        case Kind::kKeyDown:
            win::InjectKeyDown(event.value, event.extended);
            break;
        case Kind::kKeyUp:
            win::InjectKeyUp(event.value, event.extended);
            break;
        case Kind::kCharacter:
            win::InjectCharacter(static_cast<unsigned>(event.value));
            break;
        case Kind::kFocusGained:
            FocusGained(event.hwnd);
            break;
        case Kind::kFocusLost:
            FocusLost(event.hwnd);
            break;
        case Kind::kClose:
            win::PostMessage(event.hwnd, win::WM_SYSCOMMAND, win::SC_CLOSE, 0);
            break;
        case Kind::kPlaced: {
            const win::RECT rect = event.rect;
            const win::HWND hwnd = event.hwnd;
            ForWindow(hwnd, [hwnd, rect] {
                win::SetWindowPos(hwnd, nullptr, rect.left, rect.top, rect.right - rect.left, rect.bottom - rect.top,
                                  win::SWP_NOZORDER | win::SWP_NOACTIVATE);
            });
            PlacementTaken(event.realId);
            break;
        }
    }
}

// The display's keyboard focus goes to the real window of the stand-in's active window, when that
// changed and the window is shown. The request's news ends when it comes back, or when the display
// says the window has the focus (a window that had it already brings no news).
void FollowActivation(const sdl::SdlVideoFunctions& sdl) {
    if (g_input.focusAsked != nullptr && sdl.GetKeyboardFocus() == RealWindowShowing(g_input.focusAsked))
        g_input.focusAsked = nullptr;
    const win::HWND active = win::GetActiveWindow();
    SDL_Window* real = active != nullptr ? RealWindowShowing(active) : nullptr;
    if (real == nullptr || active == g_input.focused) return;
    sdl.SetWindowInputFocus(real);
    g_input.focused = active;
    g_input.focusAsked = active;
}

}  // namespace

void StartDisplayInput() {
    const sdl::SdlVideoFunctions* sdl = PresenterVideo();
    if (sdl == nullptr) return;
    g_input = DisplayInput{};
    StartRealCursor(*sdl);
    win::SetKeysTypePrintableCharacters(false);
    g_taking = true;
}

void StopDisplayInput() {
    const sdl::SdlVideoFunctions* sdl = PresenterVideo();
    if (sdl == nullptr) return;
    g_taking = false;
    win::SetKeysTypePrintableCharacters(true);
    StopRealCursor(*sdl);
    g_input = DisplayInput{};
}

void GatherDisplayEvents() {
    const sdl::SdlVideoFunctions* sdl = PresenterVideo();
    if (sdl == nullptr) return;
    SDL_Event event;
    while (sdl->PollEvent(&event) != 0) Gather(event);
}

void GatherDisplayEventsAgain() {
    if (std::exchange(g_input.foundNothing, false)) return;
    GatherDisplayEvents();
}

bool TakeDisplayInput() {
    const sdl::SdlVideoFunctions* sdl = PresenterVideo();
    if (sdl == nullptr) return false;  // another thread than the presenter's, or no display
    g_input.foundNothing = false;
    if (g_input.events.empty()) GatherDisplayEvents();
    if (g_input.events.empty()) {
        FollowTheCursor(*sdl);
        FollowActivation(*sdl);
        g_input.foundNothing = true;
        return false;
    }
    // Taken off the queue before it is fed: a modal loop that its messages open (a callback showing a
    // box) takes the events after it from here, as the system's own modal loops take input.
    const InputEvent event = g_input.events.front();
    g_input.events.pop_front();
    Feed(event);
    return true;
}

void FocusAfterShowing() {
    const sdl::SdlVideoFunctions* sdl = PresenterVideo();
    if (sdl == nullptr) return;
    g_input.focused = nullptr;
    FollowActivation(*sdl);
}

bool DisplayIsInteractive() { return g_taking; }

}  // namespace orv::platform::desktop
