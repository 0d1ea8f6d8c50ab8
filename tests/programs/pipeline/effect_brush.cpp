// A program that writes an effect file of one constant-colour pass, loads it, sets its colour with
// SetShaderVec, puts it on a brush, paints a square with the brush and lets the main-loop step draw
// it; it reads the presented frame through the window probe and reports what it sees, one notice
// per reading: the square in the effect's colour, the background, and the square drawn plainly
// again once the brush has no effect. Built twice: for the Direct3D 9 back-end and, with ORV_D3D11,
// for the Direct3D 11 one.
#include <cstdio>
#include <string>

#include "programs/toolkit/program.h"
#include "tests/support/screen/presented_frame.h"

ORV_PROGRAM_IMAGE(2, 0)

#ifdef ORV_D3D11
constexpr int kLaunchOptions = 0;
constexpr const char* kApi = "d3d11";
constexpr const char* kEffect =
    "float4x4 WorldViewProj : WORLDVIEWPROJECTION;\n"
    "float4 Tint = {1, 1, 1, 1};\n"
    "float4 VS(float3 p : POSITION) : SV_Position { return mul(float4(p, 1), WorldViewProj); }\n"
    "float4 PS() : SV_Target { return Tint; }\n"
    "technique11 T { pass P0 { SetVertexShader(CompileShader(vs_5_0, VS())); "
    "SetPixelShader(CompileShader(ps_5_0, PS())); } }\n";
#else
constexpr int kLaunchOptions = 1;
constexpr const char* kApi = "d3d9";
constexpr const char* kEffect =
    "float4x4 WorldViewProj : WORLDVIEWPROJECTION;\n"
    "float4 Tint = {1, 1, 1, 1};\n"
    "float4 VS(float3 p : POSITION) : POSITION { return mul(float4(p, 1), WorldViewProj); }\n"
    "float4 PS() : COLOR0 { return Tint; }\n"
    "technique T { pass P0 { VertexShader = compile vs_2_0 VS(); PixelShader = compile ps_2_0 PS(); } }\n";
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
    orv::program::At("effect.tsl", 1);
    if (std::FILE* file = std::fopen("tint.fx", "wb")) {
        std::fputs(kEffect, file);
        std::fclose(file);
    }
    cmd.Set3DLaunchOptions(kLaunchOptions);
    const std::uintptr_t window = cmd.MakeWindowDX(64, 48, 32, 0, 0, 0);
    auto* hwnd = reinterpret_cast<orv::platform::win::HWND>(cmd.GetWindowHWND(window));
    cmd.Set3DTweening(0);
    const std::uintptr_t mesh = cmd.MakeMesh(0);
    const std::uintptr_t surface = cmd.MakeSurface(mesh, 0);
    const float corners[4][2] = {{-2, 2}, {2, 2}, {2, -2}, {-2, -2}};
    for (const auto& c : corners) cmd.AddSurfaceVertex(surface, c[0], c[1], 10.0f, 0.0f, 0.0f);
    cmd.AddSurfaceTriangle(surface, 0, 1, 2);
    cmd.AddSurfaceTriangle(surface, 0, 2, 3);
    cmd.SetViewportColor(cmd.GetDefaultViewport(window), 0x332211);

    orv::program::At("effect.tsl", 2);
    const std::uintptr_t shader = cmd.LoadShader("tint.fx", 0);
    float orange[4] = {1.0f, 0.5f, 0.0f, 1.0f};
    cmd.SetShaderVec(shader, "Tint", orange);
    const std::uintptr_t brush = cmd.MakeBrush();
    cmd.SetBrushShader(brush, shader);
    cmd.SetBrushFullBright(brush, 1);
    cmd.PaintSurface(surface, brush);

    orv::program::At("effect.tsl", 3);
    cmd.Sync(1, 0, 0);
    Report("effect", orv::test::PresentedPixel(hwnd, 32, 24));
    Report("background", orv::test::PresentedPixel(hwnd, 61, 45));
    orv::test::SavePresentedFrame(hwnd, std::string(kApi) + "_program_effect_brush.png");

    orv::program::At("effect.tsl", 4);
    cmd.SetBrushShader(brush, 0);
    cmd.PaintSurface(surface, brush);
    cmd.Sync(1, 0, 0);
    Report("plain", orv::test::PresentedPixel(hwnd, 32, 24));
    cmd.KillShader(shader);
    cmd.KillWindow(window);
}
