// A form of the window layer: a window with a menu, buttons, a list, an edit box and a status
// bar, each a gadget of its own, used with the mouse and the keyboard: a colour chosen in the list
// shows in the status bar, text is typed into the edit box, and File > Quit ends it.
//
// On a desktop: build/examples/gui_form. It runs until its window is closed or Quit is chosen (or
// Ctrl+C in its terminal). Given a number of main-loop steps as its argument, it runs that many, writes "shown"
// on its standard output and ends at the next line on its standard input; scripts/test takes a
// screenshot of the screen meanwhile.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <initializer_list>

#include "programs/toolkit/program.h"

ORV_PROGRAM_IMAGE(2, 0)

namespace {

int StepsToShow() {
    auto cmd = orv::program::Commands();
    char* line = nullptr;
    cmd.ReadCommandLine(&line);
    // The command line is the program's path and its arguments; the count is the last word.
    const char* last = line != nullptr ? std::strrchr(line, ' ') : nullptr;
    const int steps = last != nullptr ? std::atoi(last + 1) : 0;
    cmd.Free(line);
    return steps;
}

std::uintptr_t g_status = 0;
bool g_quit = false;

void QuitChosen(std::uintptr_t) { g_quit = true; }

// The colour chosen in the list shows in the status bar.
void ColourChosen(std::uintptr_t list) {
    auto cmd = orv::program::Commands();
    char* name = nullptr;
    cmd.GetListBoxItemText(&name, list, cmd.GetSelectedListBoxItem(list));
    cmd.SetStatusItem(g_status, 0, name != nullptr ? name : "");
    cmd.Free(name);
}

void WaitForTheScreenshot() {
    auto cmd = orv::program::Commands();
    cmd.MakeConsole();
    char* line = nullptr;
    cmd.SetConsoleWaitForInput(&line, "shown\n");
    cmd.Free(line);
}

}  // namespace

ORV_PROGRAM_MAIN {
    auto cmd = orv::program::Commands();
    orv::program::At("form.tsl", 1);
    const int steps = StepsToShow();
    cmd.SetShutdownOnNoWindows(0);
    cmd.SetWindowsClientSizeAtCreation(1);
    const std::uintptr_t form = cmd.MakeWindow2(0, 0, 420, 300, 0);
    cmd.SetWindowsCenterAtCreation(0);  // the gadgets go where the program puts them
    cmd.SetWindowTitle(form, "Orrivane: a form");
    cmd.SetWindowAutoCloseFlag(form, 0);  // closed, it stays until the program lets it go

    orv::program::At("form.tsl", 2);
    const std::uintptr_t menu = cmd.MakeMenu();
    const std::uintptr_t file = cmd.MakeMenuItem(menu, "&File", 0);  // Alt+F opens it
    cmd.MakeMenuItem(file, "&Open", 0);
    cmd.SetMenuItemCallback(cmd.MakeMenuItem(file, "&Quit", 0), reinterpret_cast<void*>(&QuitChosen));
    const std::uintptr_t help = cmd.MakeMenuItem(menu, "&Help", 0);
    cmd.MakeMenuItem(help, "&About", 0);
    cmd.SetWindowMenu(form, menu);

    orv::program::At("form.tsl", 3);
    const std::uintptr_t name = cmd.MakeEdit(240, 24, form, 0x400);  // one line, no scroll bar
    cmd.SetWindowHasFrame(name, 0);
    cmd.AddEditText(name, "Choose a colour");
    cmd.SetWindowPosX(name, 12, 1);
    cmd.SetWindowPosY(name, 12, 1);
    // Its border, a grey line round it on the form, tells it from a label.
    cmd.MakeWindowSquare(form, 11, 11, 242, 26, 0x7A7A7A, 0xFFFFFF, 1);
    const std::uintptr_t list = cmd.MakeListBoxWindow(240, 150, form, 0);
    cmd.SetWindowHasFrame(list, 0);
    cmd.SetWindowPosX(list, 12, 1);
    cmd.SetWindowPosY(list, 48, 1);
    for (const char* item : {"Red", "Green", "Blue", "Cyan", "Magenta", "Yellow"}) cmd.MakeListBoxItem(list, item);
    cmd.SetSelectedListBoxItem(list, 2);
    cmd.SetListBoxCallback(list, reinterpret_cast<void*>(&ColourChosen));
    const std::uintptr_t ok = cmd.MakeButtonWindow(120, 30, form, 0);
    cmd.SetWindowHasFrame(ok, 0);
    cmd.SetButtonText(ok, "OK");
    cmd.SetWindowPosX(ok, 276, 1);
    cmd.SetWindowPosY(ok, 12, 1);
    const std::uintptr_t cancel = cmd.MakeButtonWindow(120, 30, form, 0);
    cmd.SetWindowHasFrame(cancel, 0);
    cmd.SetButtonText(cancel, "Cancel");
    cmd.SetWindowPosX(cancel, 276, 1);
    cmd.SetWindowPosY(cancel, 52, 1);
    g_status = cmd.MakeStatusBar(form, 0);
    cmd.AddStatusItem(g_status, "Blue");
    cmd.AddStatusItem(g_status, "6 colours");

    orv::program::At("form.tsl", 4);
    for (int step = 1; steps == 0 ? cmd.GetWindowCloseFlag(form) == 0 && !g_quit : step <= steps; ++step) {
        cmd.Sync(0, 0, 0);
        cmd.Pause(16);
    }
    if (steps != 0) WaitForTheScreenshot();
    cmd.KillWindow(form);
}
