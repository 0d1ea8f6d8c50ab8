// A program that makes, shows and kills windows and reports the top-level window count on the
// way: the main window counts; killing a parent takes its child; killing the last window sets the
// shutdown flag while shutdown-on-no-windows is off, and ends the program once it is on again.
#include <string>

#include "gui/windows/objects/window_creation.h"
#include "programs/toolkit/program.h"

ORV_PROGRAM_IMAGE(2, 0)

ORV_PROGRAM_MAIN {
    auto cmd = orv::program::Commands();
    orv::program::At("windows.tsl", 1);
    cmd.SetShutdownOnNoWindows(0);
    std::uintptr_t a = cmd.MakeWindow(300, 200, 0, 1, 0);
    std::uintptr_t b = cmd.MakeWindow2(10, 20, 200, 100, a);
    orv::gui::WindowCreationRecord record{};
    record.width = 50;
    record.height = 40;
    record.parent = a;  // dropped: a popup has no parent
    record.centre = 1;
    record.popup = 1;
    std::uintptr_t c = cmd.MakeWindowEx(&record);
    std::uintptr_t main = cmd.GetWindowByIndex(a, 0);
    std::string text = "made " + std::to_string(a != 0) + std::to_string(b != 0) + std::to_string(c != 0) + ", count " +
                       std::to_string(cmd.GetWindowCount(main)) + ", record parent " + std::to_string(record.parent) +
                       " centre " + std::to_string(record.centre) + ", third is c " +
                       std::to_string(cmd.GetWindowByIndex(main, 2) == c);
    cmd.Notice(text.c_str(), 1, 0, 0, "");

    orv::program::At("windows.tsl", 2);
    cmd.ShowAllWindows(0);
    cmd.KillWindow(a);
    text = "after killing a: count " + std::to_string(cmd.GetWindowCount(main)) + ", shutdown " +
           std::to_string(cmd.GetShutdownFlag());
    cmd.Notice(text.c_str(), 1, 0, 0, "");

    orv::program::At("windows.tsl", 3);
    cmd.KillWindow(c);
    text = "after killing c: count " + std::to_string(cmd.GetWindowCount(main)) + ", shutdown " +
           std::to_string(cmd.GetShutdownFlag());
    cmd.Notice(text.c_str(), 1, 0, 0, "");

    orv::program::At("windows.tsl", 4);
    cmd.SetShutdownOnNoWindows(1);
    cmd.KillWindow(cmd.MakeWindow(100, 100, 0, 0, 1));
    cmd.Notice("after the last window", 1, 0, 0, "");
}
