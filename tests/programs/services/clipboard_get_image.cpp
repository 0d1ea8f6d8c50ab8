// A program that takes the image on the user's clipboard, saves it as "back.bmp" in its folder and
// shows its size (0 x 0 without one).
#include <string>

#include "programs/toolkit/program.h"

ORV_PROGRAM_IMAGE(2, 0)

ORV_PROGRAM_MAIN {
    auto cmd = orv::program::Commands();
    orv::program::At("clipboard_image.tsl", 1);
    const std::uintptr_t image = cmd.GetClipboardImage();
    std::string shown = "0 x 0";
    if (image != 0) {
        cmd.SaveWinImage(image, "back.bmp", 0);
        shown = std::to_string(cmd.GetWinImageWidth(image)) + " x " + std::to_string(cmd.GetWinImageHeight(image));
        cmd.KillWinImage(image);
    }
    cmd.Notice(shown.c_str(), 1, 0, 0, "Get");
}
