/*
 * Turns SDL's events into queued events in the window system's terms and feeds them in one per
 * call of Take. Gathering settles at once what depends on the real windows' present state, such as
 * the window handle, the point and the rectangle, and feeding works from that copy. Mouse,
 * activation and placement work goes to the window's own thread, keys and characters are injected
 * directly, and a close is posted. When the queue is empty, control turns round and the display's
 * pointer and focus follow the window system. The two focus fields separate the display's own
 * focus news from answers to requests made here.
 */
#include "platform/desktop/display_input.h"

#include <functional>
#include <iterator>
#include <utility>

#include "platform/win/classes/window_styles.h"
#include "platform/win/input/cursor.h"
#include "platform/win/input/input_injection.h"
#include "platform/win/input/input_messages.h"
#include "platform/win/messages/message_queue.h"
#include "platform/win/messages/window_thread_work.h"
#include "platform/win/placement/window_placement.h"
#include "platform/win/system/latin1_utf8.h"
#include "platform/win/windows/window_activation.h"

namespace orv::platform::desktop {
namespace {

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

// The mouse's input for a window runs on the window's own thread: a window of another thread gets
// it when that thread next looks at its messages, and this thread never waits for it.
template <typename Work>
void ForWindow(win::HWND hwnd, Work work) {
    win::HandToWindowThread(hwnd, std::function<void()>(std::move(work)));
}

}  // namespace

DisplayInput::DisplayInput(const sdl::SdlVideoFunctions& sdl, SDL_Point origin, PresentedWindows& windows,
                           RealCursor& cursor, DisplayPointer& pointer)
    : sdl_(sdl), origin_(origin), windows_(windows), cursor_(cursor), pointer_(pointer) {
    win::SetKeysTypePrintableCharacters(false);
}

DisplayInput::~DisplayInput() { win::SetKeysTypePrintableCharacters(true); }

bool DisplayInput::Presented(Uint32 realId, InputEvent& event, win::RECT* placed) const {
    win::RECT rect{};
    if (!windows_.Find(realId, &event.hwnd, &rect)) return false;
    event.realId = realId;
    if (placed != nullptr) *placed = rect;
    return true;
}

void DisplayInput::GatherPointer(Kind kind, Uint32 realId, int x, int y, int button) {
    InputEvent event{kind};
    // A button over no window uses the display's pointer instead of the event's coordinates, made
    // relative to the origin: a pointer at 1000,500 with the origin at 200,100 gives 800,400.
    if (realId == 0 && kind != Kind::kMove) {
        // Where the pointer is now: it moved there (unreported, outside the window) before this.
        if (!Presented(pointerWindow_, event, nullptr)) return;
        int x = 0, y = 0;
        pointer_.Read(&x, &y);
        event.point = win::POINT{x - origin_.x, y - origin_.y};
        InputEvent move = event;
        move.kind = Kind::kMove;
        events_.push_back(move);
    } else {
        if (!Presented(realId, event, nullptr)) return;
        event.point = windows_.PointOf(realId, x, y);
        pointerWindow_ = realId;
    }
    event.value = button;
    // A move replaces the one before it only when that is the very last event and for the same
    // window. Moves to 10, 20 and 30 in a row leave one move to 30, but a press between two moves
    // keeps both, so the press still happens where it was made.
    std::deque<InputEvent>& events = events_;
    // Only the last of a run of moves matters, but for the move to where the pointer was put,
    // which the putting waits for.
    if (kind == Kind::kMove && !events.empty() && events.back().kind == Kind::kMove &&
        events.back().hwnd == event.hwnd && !cursor_.AwaitedPointerNews(events.back().point)) {
        events.back().point = event.point;
        return;
    }
    events.push_back(event);
}

// Only releases stamped with the current move's number match, so a key that the person really let
// go earlier keeps its release. A release that was already fed is no longer in the queue; the
// result is then false and the press is queued as usual.
bool DisplayInput::DropFocusRelease(const ScanCode& scan) {
    for (auto event = events_.rbegin(); event != events_.rend(); ++event)
        if (event->kind == Kind::kKeyUp && event->focusMove == focusMove_.number && event->value == scan.code &&
            event->extended == scan.extended) {
            // The base of a reverse iterator points one element past the one it names, so it is
            // advanced first to erase the matched release itself.
            events_.erase(std::next(event).base());
            return true;
        }
    return false;
}

void DisplayInput::GatherKey(const SDL_KeyboardEvent& sdlKey) {
    const ScanCode scan = ScanCodeOf(sdlKey.keysym.scancode);
    // A key without a scan code adds nothing to the queue, so it must not count in the run of
    // releases, which stands for the queue's last events.
    if (scan.code == 0) return;
    const bool down = sdlKey.type == SDL_KEYDOWN;
    FocusMove& move = focusMove_;
    if (down && move.step == FocusMove::Step::kGained && DropFocusRelease(scan)) return;
    move.releasesRun = down ? 0 : move.releasesRun + 1;
    InputEvent key{down ? Kind::kKeyDown : Kind::kKeyUp};
    key.value = scan.code;
    key.extended = scan.extended;
    events_.push_back(key);
}

// Runs the steps from loss to gain, which must follow each other directly, since any other event
// between them resets the step. With Alt held, its release makes a run of 1, the loss stamps that
// release with the move's number, the gain sets kGained, and the new press of Alt then finds the
// stamped release and both vanish.
void DisplayInput::FollowFocusMove(const SDL_Event& event) {
    FocusMove& move = focusMove_;
    const FocusMove::Step step = std::exchange(move.step, FocusMove::Step::kNone);
    if (event.type == SDL_KEYDOWN || event.type == SDL_KEYUP) {
        if (step == FocusMove::Step::kGained) move.step = step;  // the presses after a gain belong to it
        return;
    }
    // An event that is not a key ends the run, because only releases directly before the loss
    // belong to it.
    const std::size_t releasesRun = std::exchange(move.releasesRun, 0);
    if (event.type != SDL_WINDOWEVENT) return;
    const bool lost = event.window.event == SDL_WINDOWEVENT_FOCUS_LOST;
    // Serves only to look the window up and is never queued, so its kind has no meaning here.
    InputEvent window{Kind::kClose};
    if ((!lost && event.window.event != SDL_WINDOWEVENT_FOCUS_GAINED) ||
        !Presented(event.window.windowID, window, nullptr))
        return;
    if (lost) {
        move.step = FocusMove::Step::kLost;
        if (++move.number == 0) move.number = 1;  // 0 marks no move
        // Walks back from the queue's end over the run. The size bound is needed because releases
        // gathered earlier may already have been fed, leaving fewer events than the run counted.
        for (std::size_t i = 0; i < releasesRun && i < events_.size(); ++i)
            events_[events_.size() - 1 - i].focusMove = move.number;
    } else if (step == FocusMove::Step::kLost) {
        move.step = FocusMove::Step::kGained;
    }
}

void DisplayInput::GatherPlacement(const SDL_WindowEvent& window) {
    InputEvent event{Kind::kPlaced};
    win::RECT placed{};
    if (!Presented(window.windowID, event, &placed) || windows_.Covering(window.windowID)) return;
    win::RECT rect = placed;
    if (window.event == SDL_WINDOWEVENT_MOVED) {
        // A move reports display coordinates and keeps the size: with the origin at 100,50, a
        // window moved to 300,250 lands at 200,200. A size change reports width and height and
        // keeps the top left corner.
        const win::LONG x = window.data1 - origin_.x, y = window.data2 - origin_.y;
        rect = win::RECT{x, y, x + (RectWidth(placed)), y + (RectHeight(placed))};
    } else {
        rect.right = rect.left + window.data1;
        rect.bottom = rect.top + window.data2;
    }
    if (rect == placed) return;  // where the presenter put it
    event.rect = rect;
    // Holds the real window at this place until Feed has handed the new rectangle to the window's
    // thread and releases it.
    windows_.HoldAt(window.windowID, rect);
    events_.push_back(event);
}

void DisplayInput::GatherWindowEvent(const SDL_WindowEvent& window) {
    InputEvent event{Kind::kClose};
    switch (window.event) {
        case SDL_WINDOWEVENT_EXPOSED:
            windows_.ShowAgain(window.windowID);
            return;
        case SDL_WINDOWEVENT_LEAVE: {
            // SDL reports the pointer's leaving as a move to the window's edge, where it is not: the
            // pointer over no window of the program is read from the display (real_cursor.h).
            std::deque<InputEvent>& events = events_;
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
    if (Presented(window.windowID, event, nullptr)) events_.push_back(event);
}

void DisplayInput::GatherEvent(const SDL_Event& event) {
    // Must come before the event itself is gathered: the releases to stamp have to be the queue's
    // last events when a loss arrives, and GatherKey reads the step left here.
    FollowFocusMove(event);
    switch (event.type) {
        case SDL_MOUSEMOTION:
            // SDL also makes mouse events out of touches, under this device id; they are ignored
            // here, as they are for buttons and the wheel.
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
            // A flipped wheel reports the opposite sign, so a y of 2 becomes -2 notches. A purely
            // horizontal turn has a y of 0 and queues nothing.
            const int notches = event.wheel.direction == SDL_MOUSEWHEEL_FLIPPED ? -event.wheel.y : event.wheel.y;
            wheel.value = notches * win::WHEEL_DELTA;
            if (notches != 0 && event.wheel.which != SDL_TOUCH_MOUSEID &&
                Presented(event.wheel.windowID, wheel, nullptr))
                events_.push_back(wheel);
            break;
        }
        case SDL_KEYDOWN:
        case SDL_KEYUP:
            GatherKey(event.key);
            break;
        case SDL_TEXTINPUT:
            for (const char character : win::Latin1OfUtf8(event.text.text)) {
                InputEvent typed{Kind::kCharacter};
                // The cast keeps characters above 127 positive: 0xE9 is stored as 233, where a
                // signed char would give -23.
                typed.value = static_cast<unsigned char>(character);
                events_.push_back(typed);
            }
            break;
        case SDL_WINDOWEVENT:
            GatherWindowEvent(event.window);
            break;
        default:
            break;
    }
}

void DisplayInput::FocusGained(win::HWND hwnd) {
    // While a request is pending, a gain of another window changes nothing, and a gain of the
    // requested one only ends the wait, since focused_ was set when the request was made.
    if (focusAsked_ != nullptr) {
        if (hwnd == focusAsked_) focusAsked_ = nullptr;
        return;
    }
    // Recorded before the activation, so that FollowActivation sees no change once the window is
    // active and does not ask the display for focus it has just given.
    focused_ = hwnd;
    if (win::GetActiveWindow() != hwnd) ForWindow(hwnd, [hwnd] { win::SetActiveWindow(hwnd); });
}

void DisplayInput::FocusLost(win::HWND hwnd) {
    if (focusAsked_ != nullptr || win::GetActiveWindow() != hwnd) return;
    // Another window of the program gains it next: that activation deactivates this one.
    if (!events_.empty() && events_.front().kind == Kind::kFocusGained) return;
    // With no window recorded, the next active window that is shown counts as a change and gets
    // the display's focus.
    focused_ = nullptr;
    ForWindow(hwnd, [] { win::SetActiveWindow(nullptr); });
}

void DisplayInput::Feed(const InputEvent& event) {
    const win::POINT point = event.point;
    switch (event.kind) {
        case Kind::kMove:
        case Kind::kPress:
        case Kind::kRelease: {
            // The cursor is where the pointer is at once; the window's own thread makes the messages.
            // Where the pointer was before the program put it elsewhere moves the cursor no more.
            win::POINT before{}, cursor{};
            win::GetCursorPos(&before);
            if (cursor_.PointerNewsCounts(point, event.kind == Kind::kMove)) win::SetCursorPos(point.x, point.y);
            win::GetCursorPos(&cursor);  // kept inside the clip rectangle
            // Compares real cursor positions, not the event's point, since the news may not count
            // or the cursor may be clipped. A press that shifts the cursor from 40,60 to 50,60 is
            // preceded by a move to 50,60; one that shifts nothing sends the button alone.
            const bool moved = before != cursor;
            if (event.kind == Kind::kMove) {
                ForWindow(event.hwnd, [cursor] { win::RouteMouseMove(cursor); });
                break;
            }
            const int button = event.value;
            const bool down = event.kind == Kind::kPress;
            // The values are captured by copy because the window's thread may run this after the
            // event is gone.
            ForWindow(event.hwnd, [cursor, moved, button, down] {
                if (moved) win::RouteMouseMove(cursor);
                win::RouteMouseButton(button, down, cursor);
            });
            break;
        }
        case Kind::kWheel: {
            const int delta = event.value;
            win::POINT cursor{};
            // The queued wheel event has no point of its own, so the turn applies where the cursor
            // is now.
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
                // Only place and size follow the display; stacking order and activation stay as
                // they are.
                win::SetWindowPos(hwnd, nullptr, rect.left, rect.top, RectWidth(rect), RectHeight(rect),
                                  win::SWP_NOZORDER | win::SWP_NOACTIVATE);
            });
            windows_.Release(event.realId);
            break;
        }
    }
}

void DisplayInput::FollowActivation() {
    if (focusAsked_ != nullptr && sdl_.GetKeyboardFocus() == windows_.Showing(focusAsked_)) focusAsked_ = nullptr;
    const win::HWND active = win::GetActiveWindow();
    SDL_Window* real = active != nullptr ? windows_.Showing(active) : nullptr;
    // A window that is not shown yet leaves focused_ alone, so a later call tries again.
    if (real == nullptr || active == focused_) return;
    sdl_.SetWindowInputFocus(real);
    // Set at the time of the request, so that the next idle look does not repeat it.
    focused_ = active;
    focusAsked_ = active;
}

void DisplayInput::Gather() {
    SDL_Event event;
    while (sdl_.PollEvent(&event) != 0) GatherEvent(event);
}

void DisplayInput::GatherAgain() {
    // The exchange clears the flag, so one empty look spares only one gathering.
    if (std::exchange(foundNothing_, false)) return;
    Gather();
}

bool DisplayInput::Take() {
    foundNothing_ = false;
    if (events_.empty()) Gather();
    if (events_.empty()) {
        // Done only with nothing left to feed, so the pointer and the focus are not changed ahead
        // of input still waiting in the queue.
        cursor_.Follow();
        FollowActivation();
        foundNothing_ = true;
        return false;
    }
    // Taken off the queue before it is fed: a modal loop that its messages open (a callback showing a
    // box) takes the events after it from here, as the system's own modal loops take input.
    const InputEvent event = events_.front();
    events_.pop_front();
    Feed(event);
    return true;
}

void DisplayInput::FocusAfterShowing() {
    // Forgetting the focused window makes FollowActivation ask again even when the active window
    // is the same as before.
    focused_ = nullptr;
    FollowActivation();
}

}  // namespace orv::platform::desktop
