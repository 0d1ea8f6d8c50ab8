// A program that loads "picture.bmp" from its folder, puts it on the user's clipboard and ends.
#include "programs/toolkit/program.h"

ORV_PROGRAM_IMAGE(2, 0)

ORV_PROGRAM_MAIN {
    auto cmd = orv::program::Commands();
    orv::program::At("clipboard_image.tsl", 1);
    const std::uintptr_t image = cmd.LoadWinImage("picture.bmp");
    cmd.SetClipboardImage(image);
    cmd.Notice(image != 0 ? "set" : "no picture", 1, 0, 0, "Set");
}
