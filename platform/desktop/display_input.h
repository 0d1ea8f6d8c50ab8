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
// that tell the move are dropped).
namespace orv::platform::desktop {

// Starts and stops taking the display's input (with the presenter): while it runs, the stand-in's
// cursor starts where the real pointer is, and keys no longer type printable characters through
// TranslateMessage, since the display delivers the text typed itself.
void StartDisplayInput();
void StopDisplayInput();

// Takes SDL's waiting events into the presenter's own queue, reading each point of the mouse
// against the rectangle its real window shows at that moment. Uncovered windows are shown again at
// once.
void GatherDisplayEvents();

// As GatherDisplayEvents, unless the input port has just gathered and found nothing to feed
// (nothing was fed, and so no window moved, since): the queue's idle look comes right after it.
void GatherDisplayEventsAgain();

// Feeds the next event into the window system (gathering first when none waits); false when there
// was none, or on another thread than the presenter's. A message retrieval inside the feeding (a
// callback that the event raised opens a box) feeds the events after it. With none
// left, the display follows the stand-in: the real pointer its cursor (real_cursor.h), and the
// display's keyboard focus its active window.
bool TakeDisplayInput();

// The presenter showed real windows, which may have moved the display's keyboard focus (without
// a window manager SDL gives a window it shows the focus): the focus goes back to the real window
// of the stand-in's active window, and the display's news of the moves are nobody's choice.
void FocusAfterShowing();

// Whether the presenter takes the display's input (on any thread): a person drives the windows.
bool DisplayIsInteractive();

}  // namespace orv::platform::desktop
