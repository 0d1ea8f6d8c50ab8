// Boxes falling onto a floor and coming to rest, with physics: each box is a cube with a box shape
// and a mass, the floor a flat cube with a shape and no mass.
//
// On a desktop: build/examples/falling_boxes. It runs until it is ended (Ctrl+C in its terminal).
// Given a number of frames as its argument, it draws that many, writes "shown" on its standard
// output and ends at the next line on its standard input; scripts/test takes a screenshot of the
// screen meanwhile.
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "programs/toolkit/program.h"

ORV_PROGRAM_IMAGE(2, 0)

namespace {

int FramesToShow() {
    auto cmd = orv::program::Commands();
    char* line = nullptr;
    cmd.ReadCommandLine(&line);
    // The command line is the program's path and its arguments; the count is the last word.
    const char* last = line != nullptr ? std::strrchr(line, ' ') : nullptr;
    const int frames = last != nullptr ? std::atoi(last + 1) : 0;
    cmd.Free(line);
    return frames;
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
    orv::program::At("boxes.tsl", 1);
    const int frames = FramesToShow();
    const std::uintptr_t window = cmd.MakeWindowDX(640, 480, 32, 0, 0, 0);
    cmd.SetWindowTitle(window, "Orrivane: falling boxes");
    const std::uintptr_t camera = cmd.GetDefaultCamera(0);
    cmd.PositionEnt(camera, 0, 5, -12, 0);
    cmd.RotateEnt(camera, 20, 0, 0, 0);
    const std::uintptr_t light = cmd.MakeLight(1, 0);
    cmd.RotateEnt(light, 50, 30, 0, 0);

    // Boxes (group 1) collide with the floor (group 2) and with each other.
    orv::program::At("boxes.tsl", 2);
    cmd.SetCollisions(1, 2, 0, 0, 0);
    cmd.SetCollisions(1, 1, 0, 0, 0);
    const std::uintptr_t floor = cmd.MakeCube_224(1, 0);
    cmd.ScaleMesh(floor, 8, 0.25f, 8);
    cmd.PositionEnt(floor, 0, -1, 0, 0);
    cmd.SetEntColor(floor, 0x606060, 0);
    cmd.AddEntBoxShape(floor, 8, 0.25f, 8, 0);
    cmd.CollisionEnt(floor, 2, 0);

    orv::program::At("boxes.tsl", 3);
    const int colours[] = {0x3050E0, 0x30C050, 0xE07030, 0xC040C0, 0x40C0E0, 0xE0E040};
    for (int i = 0; i < 12; ++i) {
        const std::uintptr_t box = cmd.MakeCube_224(1, 0);
        cmd.ScaleMesh(box, 0.5f, 0.5f, 0.5f);
        cmd.PositionEnt(box, static_cast<float>(i % 4) * 1.3f - 2.0f, 2.0f + static_cast<float>(i) * 0.9f,
                        static_cast<float>(i % 3) * 0.6f - 0.6f, 0);
        cmd.RotateEnt(box, static_cast<float>(i) * 17.0f, static_cast<float>(i) * 29.0f, 0, 0);
        cmd.SetEntColor(box, colours[i % 6], 0);
        cmd.AddEntBoxShape(box, 0.5f, 0.5f, 0.5f, 0);
        cmd.CollisionEnt(box, 1, 0);
        cmd.SetEntMass(box, 1, 0);
    }

    orv::program::At("boxes.tsl", 4);
    for (int frame = 1; frames == 0 || frame <= frames; ++frame) cmd.Sync(1, 0, 0);
    WaitForTheScreenshot();
    cmd.KillWindow(window);
}
