// A program that shows the text on the user's clipboard, in brackets so that an empty text shows.
#include <string>

#include "programs/toolkit/program.h"

ORV_PROGRAM_IMAGE(2, 0)

ORV_PROGRAM_MAIN {
    auto cmd = orv::program::Commands();
    orv::program::At("clipboard.tsl", 1);
    char* text = nullptr;
    cmd.GetClipboardString(&text);
    const std::string shown = "[" + std::string(text ? text : "<no result>") + "]";
    cmd.Free(text);
    cmd.Notice(shown.c_str(), 1, 0, 0, "Get");
}
