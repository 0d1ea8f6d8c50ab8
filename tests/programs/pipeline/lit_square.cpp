// A program that opens a DX window, builds a red square vertex by vertex in front of the default
// camera, lights it with the world's default light and lets the main-loop step draw it; it reads the
// presented frame through the window probe and reports what it sees, one notice per reading: the
// lit square, the camera-less corner viewport, the square under a turned light, and after the camera
// moved. Built twice: for the Direct3D 9 back-end and, with ORV_D3D11, for the Direct3D 11 one.
#include <cstdio>
#include <string>

#include "programs/toolkit/program.h"
#include "tests/support/screen/presented_frame.h"

ORV_PROGRAM_IMAGE(2, 0)

#ifdef ORV_D3D11
constexpr int kLaunchOptions = 0;
constexpr const char* kApi = "d3d11";
#else
constexpr int kLaunchOptions = 1;
constexpr const char* kApi = "d3d9";
#endif

namespace {

void Report(const char* label, std::uint32_t pixel) {
    char text[64];
    std::snprintf(text, sizeof text, "%s %06X", label, static_cast<unsigned>(pixel));
    orv::program::Commands().Notice(text, 1, 0, 0, "");
}

}  // namespace

ORV_PROGRAM_MAIN {
    auto cmd = orv::program::Commands();
    orv::program::At("square.tsl", 1);
    cmd.Set3DLaunchOptions(kLaunchOptions);
    const std::uintptr_t window = cmd.MakeWindowDX(64, 48, 32, 0, 0, 0);
    auto* hwnd = reinterpret_cast<orv::platform::win::HWND>(cmd.GetWindowHWND(window));
    // Every step draws a whole frame.
    cmd.Set3DTweening(0);
    const std::uintptr_t mesh = cmd.MakeMesh(0);
    const std::uintptr_t surface = cmd.MakeSurface(mesh, 0);
    const float corners[4][2] = {{-2, 2}, {2, 2}, {2, -2}, {-2, -2}};
    for (const auto& c : corners) cmd.AddSurfaceVertex(surface, c[0], c[1], 10.0f, 0.0f, 0.0f);
    cmd.AddSurfaceTriangle(surface, 0, 1, 2);
    cmd.AddSurfaceTriangle(surface, 0, 2, 3);
    cmd.UpdateSurfaceNormals(surface, 0, 60.0f);
    cmd.SetSurfaceColor(surface, 0x0000FF);
    cmd.SetViewportColor(cmd.GetDefaultViewport(window), 0x332211);
    cmd.MakeViewport(0, 0, 12, 9, window);
    const std::uintptr_t light = cmd.GetDefaultLight(0);
    cmd.RotateEnt(light, 0, 0, 0, 1);

    orv::program::At("square.tsl", 2);
    cmd.Sync(1, 0, 0);
    Report("centre", orv::test::PresentedPixel(hwnd, 32, 24));
    Report("corner", orv::test::PresentedPixel(hwnd, 3, 3));
    Report("background", orv::test::PresentedPixel(hwnd, 61, 45));
    orv::test::SavePresentedFrame(hwnd, std::string(kApi) + "_program_lit_square.png");

    orv::program::At("square.tsl", 3);
    cmd.RotateEnt(light, 0, 60, 0, 1);
    cmd.Sync(1, 0, 0);
    Report("turned", orv::test::PresentedPixel(hwnd, 32, 24));
    orv::test::SavePresentedFrame(hwnd, std::string(kApi) + "_program_turned_light.png");

    orv::program::At("square.tsl", 4);
    cmd.RotateEnt(light, 0, 0, 0, 1);
    cmd.PositionEnt(cmd.GetDefaultCamera(0), 3, 0, 0, 1);
    cmd.Sync(1, 0, 0);
    Report("moved right", orv::test::PresentedPixel(hwnd, 40, 24));
    Report("moved left", orv::test::PresentedPixel(hwnd, 10, 24));
    orv::test::SavePresentedFrame(hwnd, std::string(kApi) + "_program_camera_moved.png");
    cmd.KillWindow(window);
}
