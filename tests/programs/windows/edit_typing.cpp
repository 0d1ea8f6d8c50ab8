// A program with an edit gadget whose modify callback counts the changes while the user types into
// it: the user's keys and characters come through the window system's input injection (the part
// the presenter plays for a real user), run by the program's Sync like any input.
#include <string>

#include "platform/win/input/input_injection.h"
#include "platform/win/placement/window_coordinates.h"
#include "programs/toolkit/program.h"

ORV_PROGRAM_IMAGE(2, 0)

namespace {

std::uintptr_t g_edit = 0;
int g_changes = 0;
int g_otherHosts = 0;

void Report(const std::string& text) { orv::program::Commands().Notice(text.c_str(), 1, 0, 0, ""); }

void Changed(std::uintptr_t host, std::int32_t zero) {
    ++g_changes;
    if (host != g_edit || zero != 0) ++g_otherHosts;
}

void UserTypes(const std::string& text) {
    for (unsigned char c : text) orv::platform::win::InjectCharacter(c == '\n' ? '\r' : c);
    orv::program::Commands().Sync(0, 0, 0);
}

}  // namespace

ORV_PROGRAM_MAIN {
    auto cmd = orv::program::Commands();
    orv::program::At("edit.tsl", 1);
    cmd.SetShutdownOnNoWindows(0);
    const std::uintptr_t window = cmd.MakeWindow2(100, 100, 400, 300, 0);
    g_edit = cmd.MakeEdit(300, 200, window, 1 | 0x40);
    cmd.SetEditModifyCallback(g_edit, reinterpret_cast<void*>(&Changed));
    // The user clicks into the edit, which takes the keys.
    orv::platform::win::POINT point{20, 20};
    orv::platform::win::ClientToScreen(reinterpret_cast<orv::platform::win::HWND>(cmd.GetWindowHWND(g_edit)), &point);
    orv::platform::win::InjectClick(point.x, point.y);
    cmd.Sync(0, 0, 0);

    orv::program::At("edit.tsl", 2);
    UserTypes("12x-3\n4");
    char* text = nullptr;
    cmd.GetEditRangeText(&text, g_edit, 0, cmd.GetEditCharCount(g_edit));
    Report("changes " + std::to_string(g_changes) + ", other hosts " + std::to_string(g_otherHosts) + ", text " +
           std::string(text != nullptr ? text : ""));
    cmd.Free(text);
    cmd.KillWindow(window);
}
