// The window state, flag and callback commands: size state and showing, the close protocol's
// flags, the modal state, the program's callbacks and custom data, and the system window. Each
// forwards to the window; a handle that names no window does nothing and reads 0. Switches count
// by their low byte.

#include "gen/commands/windows.h"
#include "gui/windows/objects/command_access.h"
#include "gui/windows/objects/window_flags.h"
#include "gui/windows/placement/window_visibility.h"
#include "host/app/state/host_state.h"

namespace orv::cmd {

using namespace orv::gui;

// A result of 0 means either that the window is in another size state or that the handle names no
// window; the two cannot be told apart from it.
std::int32_t IsWindowRestored(std::uintptr_t window) {
    return ReadWindow(window, [](CQuonWnd& w) { return SwitchResult(IsWindowRestoredState(w)); });
}
std::int32_t IsWindowMaximized(std::uintptr_t window) {
    return ReadWindow(window, [](CQuonWnd& w) { return SwitchResult(IsWindowMaximizedState(w)); });
}
std::int32_t IsWindowMinimized(std::uintptr_t window) {
    return ReadWindow(window, [](CQuonWnd& w) { return SwitchResult(IsWindowMinimizedState(w)); });
}

void SetWindowRestored(std::uintptr_t window) {
    ChangeWindow(window, [](CQuonWnd& w) { RestoreWindow(w); });
}
void SetWindowMaximized(std::uintptr_t window) {
    ChangeWindow(window, [](CQuonWnd& w) { MaximizeWindow(w); });
}
void SetWindowMinimized(std::uintptr_t window) {
    ChangeWindow(window, [](CQuonWnd& w) { MinimizeWindow(w); });
}

std::int32_t GetWindowVisible(std::uintptr_t window) {
    return ReadWindow(window, [](CQuonWnd& w) { return SwitchResult(w.IsWindowVisible()); });
}
void SetWindowVisible(std::uintptr_t window, std::int32_t visible, std::int32_t activate) {
    // The gui prefix names the window function rather than this command of the same name. By the
    // low-byte rule a value of 256 counts as off and 257 as on, for both switches.
    ChangeWindow(window, [&](CQuonWnd& w) { gui::SetWindowVisible(w, SwitchOn(visible), SwitchOn(activate)); });
}

void SetWindowModal(std::uintptr_t window, std::int32_t on) {
    // The state changes through the gui function, not by writing the flag bit here, while
    // GetWindowModal reads the bit alone.
    ChangeWindow(window, [&](CQuonWnd& w) { gui::SetWindowModal(w, SwitchOn(on)); });
}
std::int32_t GetWindowModal(std::uintptr_t window) {
    // The modal bit is in moreFlags, whereas the terminate, close and auto-close bits are in
    // flags; a mask used on the wrong word would test an unrelated bit.
    return ReadWindow(window, [](CQuonWnd& w) { return SwitchResult(w.moreFlags & kWindowModal); });
}

// This setting belongs to the host state and not to a window: it takes no handle, and one value
// holds for the whole program.
void SetWindowPauseOnSizeMove(std::int32_t on) { host::Host().pauseOnSizeMove = SwitchOn(on); }
std::int32_t GetWindowPauseOnSizeMove() { return SwitchResult(host::Host().pauseOnSizeMove); }

std::int32_t GetWindowTerminateFlag(std::uintptr_t window) {
    // KillQuonWindow sets this flag as well, so finding it set does not prove that the program set
    // it by command.
    return ReadWindow(window, [](CQuonWnd& w) { return SwitchResult(w.flags & kWindowTerminate); });
}
void SetWindowTerminateFlag(std::uintptr_t window, std::int32_t on) {
    ChangeWindow(window, [&](CQuonWnd& w) { SetWindowTerminateFlagState(w, SwitchOn(on)); });
}
std::int32_t GetWindowCloseFlag(std::uintptr_t window) {
    return ReadWindow(window, [](CQuonWnd& w) { return SwitchResult(w.flags & kWindowClose); });
}
void SetWindowCloseFlag(std::uintptr_t window, std::int32_t on) {
    ChangeWindow(window, [&](CQuonWnd& w) { SetWindowCloseFlagState(w, SwitchOn(on)); });
}
void SetWindowAutoCloseFlag(std::uintptr_t window, std::int32_t on) {
    ChangeWindow(window, [&](CQuonWnd& w) { SetWindowAutoCloseFlagState(w, SwitchOn(on)); });
}
std::int32_t GetWindowAutoCloseFlag(std::uintptr_t window) {
    return ReadWindow(window, [](CQuonWnd& w) { return SwitchResult(w.flags & kWindowAutoClose); });
}

// The callbacks are program function addresses kept as they are given.
void SetWindowCloseCallback(std::uintptr_t window, void* function) {
    // Replaces the callback held so far. The cast checks nothing about the function's parameters
    // or calling convention, so a function of the wrong form is accepted here and goes wrong when
    // it is called.
    ChangeWindow(window, [&](CQuonWnd& w) { w.closeCallback = reinterpret_cast<WindowCallback>(function); });
}
std::uintptr_t GetWindowCloseCallback(std::uintptr_t window) {
    // The address comes back at full pointer size, so a program can save the old callback, set
    // another and later put the first one back. 0 stands for no callback or for an unknown handle.
    return ReadWindow(window, [](CQuonWnd& w) { return reinterpret_cast<std::uintptr_t>(w.closeCallback); });
}
void SetWindowRestoreCallback(std::uintptr_t window, void* function) {
    ChangeWindow(window, [&](CQuonWnd& w) { w.restoreCallback = reinterpret_cast<WindowCallback>(function); });
}
std::uintptr_t GetWindowRestoreCallback(std::uintptr_t window) {
    return ReadWindow(window, [](CQuonWnd& w) { return reinterpret_cast<std::uintptr_t>(w.restoreCallback); });
}
void SetWindowMinimizeCallback(std::uintptr_t window, void* function) {
    ChangeWindow(window, [&](CQuonWnd& w) { w.minimiseCallback = reinterpret_cast<WindowCallback>(function); });
}
std::uintptr_t GetWindowMinimizeCallback(std::uintptr_t window) {
    return ReadWindow(window, [](CQuonWnd& w) { return reinterpret_cast<std::uintptr_t>(w.minimiseCallback); });
}
void SetWindowMaximizeCallback(std::uintptr_t window, void* function) {
    ChangeWindow(window, [&](CQuonWnd& w) { w.maximiseCallback = reinterpret_cast<WindowCallback>(function); });
}
std::uintptr_t GetWindowMaximizeCallback(std::uintptr_t window) {
    return ReadWindow(window, [](CQuonWnd& w) { return reinterpret_cast<std::uintptr_t>(w.maximiseCallback); });
}
void SetWindowModifyCallback(std::uintptr_t window, void* function) {
    // The modify callback has a function type of its own, so a function written for the close,
    // restore, minimize or maximize event must not be assumed to fit here.
    ChangeWindow(window, [&](CQuonWnd& w) { w.modifyCallback = reinterpret_cast<WindowModifyCallback>(function); });
}
std::uintptr_t GetWindowModifyCallback(std::uintptr_t window) {
    return ReadWindow(window, [](CQuonWnd& w) { return reinterpret_cast<std::uintptr_t>(w.modifyCallback); });
}

// A pointer-sized word, so that a program may keep an address there.
void SetWindowCustomData(std::uintptr_t window, std::uintptr_t value) {
    // The word is stored without being followed or freed, so whatever an address kept here points
    // to remains the program's to manage.
    ChangeWindow(window, [&](CQuonWnd& w) { w.customData = value; });
}
std::uintptr_t GetWindowCustomData(std::uintptr_t window) {
    // A stored 0 and an unknown handle read alike.
    return ReadWindow(window, [](CQuonWnd& w) { return w.customData; });
}

std::uintptr_t GetWindowHWND(std::uintptr_t window) {
    // This is the system's own window handle, returned at pointer size so that no part of it is
    // lost.
    return ReadWindow(window, [](CQuonWnd& w) { return reinterpret_cast<std::uintptr_t>(w.GetSafeHwnd()); });
}

}  // namespace orv::cmd
