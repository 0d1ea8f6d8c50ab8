// A program that opens a DX window, makes 1,000 full-bright squares of which 100 stand in view (a
// 10 x 10 grid ahead of the default camera; the others to the sides, above, below, behind the
// camera and beyond its far range) and lets the main-loop step draw them, first culled, then with
// the frustum test off for every square. It reports, one notice each, the triangles drawn in each
// frame and whether the two presented frames are the same picture. Built twice: for the Direct3D 9
// back-end and, with ORV_D3D11, for the Direct3D 11 one.
#include <cstdio>
#include <string>
#include <vector>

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

constexpr int kWidth = 64;
constexpr int kHeight = 48;

void Report(const char* label, long value) {
    char text[64];
    std::snprintf(text, sizeof text, "%s %ld", label, value);
    orv::program::Commands().Notice(text, 1, 0, 0, "");
}

std::vector<std::uint32_t> Frame(orv::platform::win::HWND hwnd) {
    std::vector<std::uint32_t> pixels;
    for (int y = 0; y < kHeight; ++y)
        for (int x = 0; x < kWidth; ++x) pixels.push_back(orv::test::PresentedPixel(hwnd, x, y));
    return pixels;
}

}  // namespace

ORV_PROGRAM_MAIN {
    auto cmd = orv::program::Commands();
    orv::program::At("grid.tsl", 1);
    cmd.Set3DLaunchOptions(kLaunchOptions);
    const std::uintptr_t window = cmd.MakeWindowDX(kWidth, kHeight, 32, 0, 0, 0);
    auto* hwnd = reinterpret_cast<orv::platform::win::HWND>(cmd.GetWindowHWND(window));
    cmd.Set3DTweening(0);
    cmd.SetViewportColor(cmd.GetDefaultViewport(window), 0x000000);
    std::vector<std::uintptr_t> meshes;
    const float away[][3] = {{60, 0, 10}, {-60, 0, 10}, {0, 60, 10}, {0, -60, 10}, {0, 0, -10}, {0, 0, 4000}};
    for (int i = 0; i < 1000; ++i) {
        const std::uintptr_t mesh = cmd.MakeMesh(0);
        const std::uintptr_t surface = cmd.MakeSurface(mesh, 0);
        const float corners[4][2] = {{-0.3f, 0.3f}, {0.3f, 0.3f}, {0.3f, -0.3f}, {-0.3f, -0.3f}};
        for (const auto& c : corners) cmd.AddSurfaceVertex(surface, c[0], c[1], 0.0f, 0.0f, 0.0f);
        cmd.AddSurfaceTriangle(surface, 0, 1, 2);
        cmd.AddSurfaceTriangle(surface, 0, 2, 3);
        cmd.SetSurfaceColor(surface, static_cast<std::int32_t>(0x102030u * static_cast<std::uint32_t>(i % 7 + 1)));
        cmd.SetEntFullBright(mesh, 1, 0);
        if (i < 100) {
            cmd.PositionEnt(mesh, -4.5f + static_cast<float>(i % 10), -3.6f + 0.8f * static_cast<float>(i / 10), 10.0f,
                            1);
        } else {
            const float* at = away[i % 6];
            cmd.PositionEnt(mesh, at[0] + static_cast<float>(i % 5), at[1], at[2] + static_cast<float>(i % 3), 1);
        }
        meshes.push_back(mesh);
    }

    orv::program::At("grid.tsl", 2);
    cmd.Sync(1, 0, 0);
    Report("culled", cmd.GetTrisRendered());
    const std::vector<std::uint32_t> culled = Frame(hwnd);
    orv::test::SavePresentedFrame(hwnd, std::string(kApi) + "_program_grid_culled.png");

    orv::program::At("grid.tsl", 3);
    for (std::uintptr_t mesh : meshes) cmd.SetEntFrustumTest(mesh, 0, 0);
    cmd.Sync(1, 0, 0);
    Report("unculled", cmd.GetTrisRendered());
    Report("same picture", Frame(hwnd) == culled ? 1 : 0);
    orv::test::SavePresentedFrame(hwnd, std::string(kApi) + "_program_grid_unculled.png");
    cmd.KillWindow(window);
}
