// A program that moves, sizes and re-parents windows and reports what the commands read back on
// the way: positions and client sizes, a child taken out to the top level and put back, the
// stacking order among siblings, and the main window at index 0 with its frame on.
#include <string>

#include "programs/toolkit/program.h"

ORV_PROGRAM_IMAGE(2, 0)

namespace {

std::string N(long long value) { return std::to_string(value); }

}  // namespace

ORV_PROGRAM_MAIN {
    auto cmd = orv::program::Commands();
    orv::program::At("arrange.tsl", 1);
    cmd.SetShutdownOnNoWindows(0);
    const std::uintptr_t a = cmd.MakeWindow2(100, 80, 400, 300, 0);
    const std::uintptr_t b = cmd.MakeWindow2(10, 10, 120, 90, a);
    const std::uintptr_t c = cmd.MakeWindow2(40, 40, 120, 90, a);
    cmd.SetWindowPosX(a, 150, 0);
    cmd.SetWindowPosY(a, 60, 1);
    cmd.SetWindowWidth(a, 320, 1);
    cmd.SetWindowHeight(a, 200, 1);
    std::string text = "a at " + N(cmd.GetWindowPosX(a, 0)) + "," + N(cmd.GetWindowPosY(a, 1)) + " client " +
                       N(cmd.GetWindowWidth(a, 1)) + "x" + N(cmd.GetWindowHeight(a, 1)) + ", children " +
                       N(cmd.GetWindowChildCount(a));
    cmd.Notice(text.c_str(), 1, 0, 0, "");

    orv::program::At("arrange.tsl", 2);
    const std::uintptr_t main = cmd.GetWindowByIndex(a, 0);
    const int before = cmd.GetWindowCount(a);
    cmd.SetWindowParent(b, 0);
    text = "b on top level: parent " + N(cmd.GetWindowParent(b)) + ", count " + N(cmd.GetWindowCount(a) - before) +
           " more, last is b " + N(cmd.GetWindowByIndex(a, cmd.GetWindowCount(a) - 1) == b) + ", children of a " +
           N(cmd.GetWindowChildCount(a));
    cmd.Notice(text.c_str(), 1, 0, 0, "");

    orv::program::At("arrange.tsl", 3);
    cmd.SetWindowParent(b, a);
    cmd.SetWindowZ(b, 1000);
    cmd.SetWindowZ(c, 0);
    text = "b back: parent is a " + N(cmd.GetWindowParent(b) == a) + ", second child is b " +
           N(cmd.GetWindowChild(a, 1) == b) + ", z of b " + N(cmd.GetWindowZ(b)) + " of " +
           N(cmd.GetWindowSiblingCount(b)) + ", z of c " + N(cmd.GetWindowZ(c));
    cmd.Notice(text.c_str(), 1, 0, 0, "");

    orv::program::At("arrange.tsl", 4);
    text = "main window: has frame " + N(cmd.GetWindowHasFrame(main)) + ", visible " + N(cmd.GetWindowVisible(main)) +
           ", index 0 is main " + N(main != 0 && main != a);
    cmd.Notice(text.c_str(), 1, 0, 0, "");
    cmd.KillWindow(a);
}
