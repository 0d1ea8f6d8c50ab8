// A program that opens a 640 x 480 DX window, reads the API's name and the 3D size, draws frames
// through the main-loop step and closes the window, which ends it (the main window is left alone).
#include <string>

#include "programs/toolkit/program.h"

ORV_PROGRAM_IMAGE(2, 0)

ORV_PROGRAM_MAIN {
    auto cmd = orv::program::Commands();
    orv::program::At("dx.tsl", 1);
    std::uintptr_t window = cmd.MakeWindowDX(640, 480, 32, 0, 0, 0);
    char* name = nullptr;
    cmd.Get3DApiName(&name);
    std::string text = "window " + std::to_string(window != 0) + ", api " + (name != nullptr ? name : "(none)") +
                       ", size " + std::to_string(cmd.Get3DWidth()) + "x" + std::to_string(cmd.Get3DHeight()) +
                       ", running " + std::to_string(cmd.IsRunningDX());
    cmd.tzFree(name);
    orv::program::At("dx.tsl", 2);
    int steps = 0;
    for (int i = 0; i < 5; ++i) steps += cmd.Sync(1, 1, 1);
    text += ", steps " + std::to_string(steps) + ", tweening " + std::to_string(cmd.Get3DTweening());
    cmd.Notice(text.c_str(), 1, 0, 0, "");
    orv::program::At("dx.tsl", 3);
    cmd.KillWindow(window);
    cmd.Notice("after the last window", 1, 0, 0, "");
}
