// The window creation and lifetime commands: each forwards to the window layer.

#include "gen/commands/windows.h"
#include "gui/windows/core/creation_defaults.h"
#include "gui/windows/objects/quon_wnd.h"
#include "gui/windows/objects/window_creation.h"
#include "gui/windows/objects/window_kill.h"
#include "gui/windows/objects/window_list.h"

namespace orv::cmd {

using namespace orv::gui;

namespace {

// A null window becomes handle 0, which is how a refused creation reaches the program.
std::uintptr_t HandleOf(const CQuonWnd* window) { return window != nullptr ? window->Handle() : 0; }

}  // namespace

// A handle that names no live window arrives in ShowWindowTree as null.
void ShowAllWindows(std::uintptr_t window) { ShowWindowTree(WindowFromHandle(window)); }

// These setters change defaults that later creations read; windows already made are not revisited
// here.
void HideWindowsAtCreation(std::int32_t on) { SetCreationHidden(on); }
std::int32_t IsHideWindowsAtCreation() { return GetCreationHidden(); }
void SetWindowsClientSizeAtCreation(std::int32_t on) { SetCreationClientSize(on); }
std::int32_t GetWindowsClientSizeAtCreation() { return GetCreationClientSize(); }
void SetWindowsCenterAtCreation(std::int32_t on) { SetCreationCentred(on); }
std::int32_t GetWindowsCenterAtCreation() { return GetCreationCentred(); }
void SetWindowsCreationXP(std::int32_t on) { SetCreationXP(on); }
std::int32_t GetWindowsCreationXP() { return GetCreationXP(); }
void SetWindowsVisualStylesAtCreation(std::int32_t mode) { SetCreationVisualStyles(mode); }
std::int32_t GetWindowsVisualStylesAtCreation() { return GetCreationVisualStyles(); }

std::uintptr_t MakeWindow(std::int32_t width, std::int32_t height, std::uintptr_t parent, std::int32_t centred,
                          std::int32_t visible) {
    return HandleOf(MakeWindowSimple(width, height, parent, centred, visible));
}

std::uintptr_t MakeWindow2(std::int32_t x, std::int32_t y, std::int32_t width, std::int32_t height,
                           std::uintptr_t parent) {
    return HandleOf(MakeWindowAt(x, y, width, height, parent));
}

// The record is used in place, so a popup's cleared parent and centre switches show up in the
// program's own memory.
std::uintptr_t MakeWindowEx(void* record) {
    return HandleOf(CreateQuonWindow(static_cast<WindowCreationRecord*>(record)));
}

// The result is dropped: the program is not told when a busy window was left standing or when the
// close callback cleared the terminate flag and so kept it.
void KillWindow(std::uintptr_t window) { KillQuonWindow(WindowFromHandle(window)); }

// The window argument exists for the command's signature only; the index alone picks the window.
std::uintptr_t GetWindowByIndex(std::uintptr_t /*window*/, std::int32_t index) {
    return HandleOf(GetWindowByIndexCore(index));
}

std::int32_t GetWindowCount(std::uintptr_t /*window*/) { return CountWindows(); }

}  // namespace orv::cmd
