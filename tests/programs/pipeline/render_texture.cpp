// A program that makes a render texture cleared blue, binds a second camera to it that looks at a
// red square, shows the texture on a white square in front of the default camera and lets the
// main-loop step draw both; it reads the presented frame and reports the square's centre. Then it
// makes a texture drawn on demand, shows it on the square, and kills it from the window's draw
// callback while the frame has it queued; two more frames draw and the program ends. Built twice:
// for the Direct3D 9 back-end and, with ORV_D3D11, for the Direct3D 11 one.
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

void Report(const char* label, std::uint32_t value) {
    char text[64];
    std::snprintf(text, sizeof text, "%s %06X", label, static_cast<unsigned>(value));
    orv::program::Commands().Notice(text, 1, 0, 0, "");
}

// A full-bright square facing the camera, its texture coordinates from (0, 0) at the top left.
std::uintptr_t Square(float x, float z, float side, std::int32_t colour) {
    auto cmd = orv::program::Commands();
    const std::uintptr_t mesh = cmd.MakeMesh(0);
    const std::uintptr_t surface = cmd.MakeSurface(mesh, 0);
    const float h = side / 2;
    cmd.AddSurfaceVertex(surface, x - h, h, z, 0.0f, 0.0f);
    cmd.AddSurfaceVertex(surface, x + h, h, z, 1.0f, 0.0f);
    cmd.AddSurfaceVertex(surface, x + h, -h, z, 1.0f, 1.0f);
    cmd.AddSurfaceVertex(surface, x - h, -h, z, 0.0f, 1.0f);
    cmd.AddSurfaceTriangle(surface, 0, 1, 2);
    cmd.AddSurfaceTriangle(surface, 0, 2, 3);
    cmd.SetSurfaceColor(surface, colour);
    cmd.SetSurfaceFullBright(surface, 1);
    return surface;
}

std::uintptr_t g_queued = 0;
std::uintptr_t g_shown = 0;
int g_kills = 0;

// Phase 0 comes after the viewport's 3D scene, which used the texture and so queued it.
void KillQueued(std::uintptr_t, std::int32_t phase, std::int32_t) {
    if (phase != 0 || g_queued == 0) return;
    auto cmd = orv::program::Commands();
    cmd.SetSurfaceTexture(g_shown, 0, 0);
    cmd.KillTexture(g_queued);
    g_queued = 0;
    ++g_kills;
}

}  // namespace

ORV_PROGRAM_MAIN {
    auto cmd = orv::program::Commands();
    orv::program::At("mirror.tsl", 1);
    cmd.Set3DLaunchOptions(kLaunchOptions);
    const std::uintptr_t window = cmd.MakeWindowDX(64, 48, 32, 0, 0, 0);
    auto* hwnd = reinterpret_cast<orv::platform::win::HWND>(cmd.GetWindowHWND(window));
    cmd.Set3DTweening(0);
    cmd.SetViewportColor(cmd.GetDefaultViewport(window), 0x000000);
    Square(100.0f, 10.0f, 4.0f, 0x0000FF);
    g_shown = Square(0.0f, 10.0f, 6.0f, 0xFFFFFF);
    const std::uintptr_t texture = cmd.MakeRenderTexture(64, 64, 0);
    const std::uintptr_t viewer = cmd.MakeCamera(0);
    cmd.PositionEnt(viewer, 100.0f, 0.0f, 0.0f, 1);
    cmd.SetRenderTextureCamera(texture, viewer);
    cmd.SetRenderTextureMode(texture, 1);
    cmd.SetRenderTextureColor(texture, 0xFF0000);  // blue around the red square
    cmd.SetSurfaceTexture(g_shown, texture, 0);

    orv::program::At("mirror.tsl", 2);
    cmd.Sync(1, 0, 0);
    Report("centre", orv::test::PresentedPixel(hwnd, 32, 24));
    orv::test::SavePresentedFrame(hwnd, std::string(kApi) + "_program_render_texture.png");

    orv::program::At("mirror.tsl", 3);
    g_queued = cmd.MakeRenderTexture(32, 32, 0);
    cmd.SetRenderTextureCamera(g_queued, viewer);
    cmd.SetSurfaceTexture(g_shown, g_queued, 0);
    cmd.SetWindowDrawCallback(window, reinterpret_cast<void*>(&KillQueued));
    cmd.Sync(1, 0, 0);
    cmd.Sync(1, 0, 0);
    Report("kills", static_cast<std::uint32_t>(g_kills));
    cmd.KillWindow(window);
}
