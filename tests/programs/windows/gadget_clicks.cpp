// A program with a button, a list box and a drop box whose callbacks report what they were called
// with. The user's clicks come through the window system's input injection (the part the presenter
// plays for a real user), run by the program's Sync like any input.
#include <string>

#include "platform/win/input/input_injection.h"
#include "platform/win/placement/window_coordinates.h"
#include "programs/toolkit/program.h"

ORV_PROGRAM_IMAGE(2, 0)

namespace {

std::uintptr_t g_button = 0;
std::uintptr_t g_list = 0;
std::uintptr_t g_drop = 0;

void Report(const std::string& text) { orv::program::Commands().Notice(text.c_str(), 1, 0, 0, ""); }

void ButtonClicked(std::uintptr_t host) {
    Report("button callback, host is the button " + std::to_string(host == g_button));
}
void ListChanged(std::uintptr_t host) {
    auto cmd = orv::program::Commands();
    Report("list callback, host is the list " + std::to_string(host == g_list) + ", selected " +
           std::to_string(cmd.GetSelectedListBoxItem(host)));
}
void DropChanged(std::uintptr_t host) {
    auto cmd = orv::program::Commands();
    Report("drop callback, host is the drop box " + std::to_string(host == g_drop) + ", selected " +
           std::to_string(cmd.GetSelectedDropBoxItem(host)));
}

// The user clicks at a client point of the control a gadget host holds, and the program runs its
// messages.
void UserClicks(std::uintptr_t host, int x, int y) {
    auto cmd = orv::program::Commands();
    auto hwnd = reinterpret_cast<orv::platform::win::HWND>(cmd.GetWindowHWND(host));
    orv::platform::win::POINT point{x, y};
    orv::platform::win::ClientToScreen(hwnd, &point);
    orv::platform::win::InjectClick(point.x, point.y);
    cmd.Sync(0, 0, 0);
}

}  // namespace

ORV_PROGRAM_MAIN {
    auto cmd = orv::program::Commands();
    orv::program::At("gadgets.tsl", 1);
    cmd.SetShutdownOnNoWindows(0);
    cmd.SetWindowsClientSizeAtCreation(1);
    const std::uintptr_t window = cmd.MakeWindow2(100, 100, 400, 300, 0);
    cmd.SetWindowsCenterAtCreation(0);  // the gadgets go where the program puts them
    g_button = cmd.MakeButtonWindow(100, 30, window, 0);
    cmd.SetWindowHasFrame(g_button, 0);
    cmd.SetButtonText(g_button, "OK");
    cmd.SetButtonCallback(g_button, reinterpret_cast<void*>(&ButtonClicked));
    g_list = cmd.MakeListBoxWindow(120, 100, window, 0);
    cmd.SetWindowHasFrame(g_list, 0);
    cmd.SetWindowPosX(g_list, 150, 1);
    for (const char* item : {"one", "two", "three"}) cmd.MakeListBoxItem(g_list, item);
    cmd.SetListBoxCallback(g_list, reinterpret_cast<void*>(&ListChanged));
    g_drop = cmd.MakeDropWindow(120, 40, window, 0);
    cmd.SetWindowHasFrame(g_drop, 0);
    cmd.SetWindowPosY(g_drop, 150, 1);
    for (const char* item : {"red", "green"}) cmd.MakeDropBoxItem(g_drop, item);
    cmd.SetDropBoxCallback(g_drop, reinterpret_cast<void*>(&DropChanged));
    cmd.SetSelectedListBoxItem(g_list, 0);  // the program's own selections call nothing

    orv::program::At("gadgets.tsl", 2);
    UserClicks(g_button, 10, 10);
    UserClicks(g_list, 10, 1 + 16 + 5);
    UserClicks(g_drop, 10, 10);           // opens the list
    UserClicks(g_drop, 10, 21 + 16 + 5);  // picks "green" in the list under the field
    Report("hits " + std::to_string(cmd.GetButtonHit(g_button)));
    cmd.KillWindow(window);
}
