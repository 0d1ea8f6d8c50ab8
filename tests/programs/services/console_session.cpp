// A program that talks to the user on its terminal: it waits for a key, reads an edited line and
// shows it, and then runs main-loop steps until the terminal hangs up, which must end it at a step;
// the notice after the loop shows only when it did not.
#include <string>

#include "programs/toolkit/program.h"

ORV_PROGRAM_IMAGE(2, 0)

ORV_PROGRAM_MAIN {
    auto cmd = orv::program::Commands();
    orv::program::At("console.tsl", 1);
    cmd.MakeConsole();
    cmd.WriteConsoleLine("console ready");
    orv::program::At("console.tsl", 2);
    cmd.SetConsoleWaitForKey("press a key: ");
    cmd.WriteConsoleLine("key pressed");
    orv::program::At("console.tsl", 3);
    char* line = nullptr;
    cmd.SetConsoleWaitForInput(&line, "name? ");
    const std::string text = line != nullptr ? "got [" + std::string(line) + "]" : "got no line";
    cmd.Free(line);
    cmd.WriteConsoleLine(text.c_str());
    orv::program::At("console.tsl", 4);
    const std::int32_t start = cmd.Millisecs();
    while (cmd.Millisecs() - start < 20000) cmd.Sync(0, 0, 0);
    orv::program::At("console.tsl", 5);
    cmd.Notice("the hang-up did not end the program", 1, 0, 0, "");
}
