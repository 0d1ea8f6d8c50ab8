// A lit, textured cube turning in a DX window: the 3D engine in a few lines.
//
// On a desktop: build/examples/spinning_cube. It runs until it is ended (Ctrl+C in its terminal).
// Given a number of frames as its argument, it draws that many, writes "shown" on its standard
// output and ends at the next line on its standard input; scripts/test takes a screenshot of the
// screen meanwhile.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>

#include "programs/toolkit/program.h"

ORV_PROGRAM_IMAGE(2, 0)

namespace {

// A 64 x 64 checkerboard of two colours, written as a 24-bit BMP file for the texture.
std::string WriteCheckerboard() {
    const std::filesystem::path path = std::filesystem::temp_directory_path() / "orrivane-cube-checkers.bmp";
    constexpr int kSide = 64;
    constexpr std::uint32_t kPixelBytes = kSide * kSide * 3, kHeaderBytes = 54;
    std::ofstream out(path, std::ios::binary);
    auto word = [&](std::uint32_t value, int bytes) {
        for (int i = 0; i < bytes; ++i) out.put(static_cast<char>(value >> (8 * i) & 0xFF));
    };
    out.put('B');
    out.put('M');
    word(kHeaderBytes + kPixelBytes, 4);
    word(0, 4);
    word(kHeaderBytes, 4);
    word(40, 4);  // the info header: size, width, height, planes, bits, no compression, ...
    word(kSide, 4);
    word(kSide, 4);
    word(1, 2);
    word(24, 2);
    for (int i = 0; i < 6; ++i) word(0, 4);
    for (int y = 0; y < kSide; ++y)
        for (int x = 0; x < kSide; ++x) {
            const bool light = ((x / 8) + (y / 8)) % 2 == 0;
            word(light ? 0x30C0F0 : 0x203080, 3);  // blue, green, red
        }
    return path.string();
}

// The frames to draw before waiting for the screenshot; 0 (no argument): until the program is ended.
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
    orv::program::At("cube.tsl", 1);
    const int frames = FramesToShow();
    const std::uintptr_t window = cmd.MakeWindowDX(640, 480, 32, 0, 0, 0);
    cmd.SetWindowTitle(window, "Orrivane: a turning cube");

    orv::program::At("cube.tsl", 2);
    const std::uintptr_t cube = cmd.MakeCube_224(1, 0);
    cmd.PositionEnt(cube, 0, 0, 4, 0);
    const std::uintptr_t texture = cmd.LoadTexture(WriteCheckerboard().c_str(), 1);
    cmd.SetEntTexture(cube, texture, 0, 0);
    const std::uintptr_t light = cmd.MakeLight(1, 0);
    cmd.RotateEnt(light, 35, 30, 0, 0);

    orv::program::At("cube.tsl", 3);
    for (int frame = 1; frames == 0 || frame <= frames; ++frame) {
        cmd.TurnEnt(cube, 0.6f, 1.0f, 0.3f);
        cmd.Sync(1, 0, 0);
    }
    WaitForTheScreenshot();
    cmd.KillWindow(window);
}
