// A program that opens a DX window, writes an effect file of two techniques into fx/ below its
// folder and runs the shader commands on it: the technique chosen by loading, a technique chosen by
// name in another letter case, names and parameters that do not exist, a missing parameter's text,
// and the walk over the loaded effects. One notice per reading. Built twice: for the Direct3D 9
// back-end and, with ORV_D3D11, for the Direct3D 11 one (each writes the effect in its dialect).
#include <sys/stat.h>

#include <cstdio>
#include <string>

#include "programs/toolkit/program.h"

ORV_PROGRAM_IMAGE(2, 0)

#ifdef ORV_D3D11
constexpr int kLaunchOptions = 0;
constexpr const char* kEffect = R"(float Gain = 2;
string Label = "glow";
struct VOut { float4 p : SV_Position; };
VOut VS(float3 p : POSITION) { VOut o; o.p = float4(p, 1); return o; }
float4 PS() : SV_Target { return float4(Gain, 0, 0, 1); }
technique11 Plain { pass P0 { SetVertexShader(CompileShader(vs_5_0, VS())); SetPixelShader(CompileShader(ps_5_0, PS())); } }
technique11 Fancy { pass P0 { SetVertexShader(CompileShader(vs_5_0, VS())); SetPixelShader(CompileShader(ps_5_0, PS())); } }
)";
#else
constexpr int kLaunchOptions = 1;
constexpr const char* kEffect = R"(float Gain = 2;
string Label = "glow";
struct VOut { float4 p : POSITION; };
VOut VS(float3 p : POSITION) { VOut o; o.p = float4(p, 1); return o; }
float4 PS() : COLOR0 { return float4(Gain, 0, 0, 1); }
technique Plain { pass P0 { VertexShader = compile vs_2_0 VS(); PixelShader = compile ps_2_0 PS(); } }
technique Fancy { pass P0 { VertexShader = compile vs_2_0 VS(); PixelShader = compile ps_2_0 PS(); } }
)";
#endif

namespace {

void Report(const std::string& text) { orv::program::Commands().Notice(text.c_str(), 1, 0, 0, ""); }

std::string Take(char* text) {
    std::string value = text != nullptr ? text : "<none>";
    if (text != nullptr) orv::program::Commands().Free(text);
    return value;
}

std::string TechniqueName(std::uintptr_t shader) {
    char* text = nullptr;
    orv::program::Commands().GetShaderCurrentTechniqueName(&text, shader);
    return Take(text);
}

}  // namespace

ORV_PROGRAM_MAIN {
    auto cmd = orv::program::Commands();
    orv::program::At("shaders.tsl", 1);
    ::mkdir("fx", 0700);
    if (std::FILE* file = std::fopen("fx/glow.fx", "wb")) {
        std::fputs(kEffect, file);
        std::fclose(file);
    }
    cmd.Set3DLaunchOptions(kLaunchOptions);
    const std::uintptr_t window = cmd.MakeWindowDX(64, 48, 32, 0, 0, 0);

    orv::program::At("shaders.tsl", 2);
    const std::uintptr_t glow = cmd.LoadShader("fx/glow.fx", 0);
    Report("loaded " + std::string(glow != 0 ? "yes" : "no") + " technique " + TechniqueName(glow));
    cmd.SetShaderCurrentTechniqueByName(glow, "FANCY");
    Report("by name " + TechniqueName(glow) + " " + std::to_string(cmd.GetShaderCurrentTechnique(glow)));
    cmd.SetShaderCurrentTechniqueByName(glow, "Missing");
    cmd.SetShaderCurrentTechnique(glow, 7);
    Report("missing names " + TechniqueName(glow) + " " + std::to_string(cmd.SetShaderFloat(glow, "NoSuch", 1.0f)) +
           " " + std::to_string(cmd.GetShaderInt(glow, "NoSuch")));
    char* text = nullptr;
    cmd.GetShaderString(&text, glow, "NoSuch");
    const std::string missing = Take(text);
    cmd.GetShaderString(&text, glow, "Label");
    Report("strings [" + missing + "] [" + Take(text) + "]");
    Report("gain " + std::to_string(static_cast<int>(cmd.GetShaderFloat(glow, "Gain"))));

    orv::program::At("shaders.tsl", 3);
    const std::uintptr_t second = cmd.LoadShader("fx/glow.fx", 0);
    int visited = 0;
    bool sawGlow = false;
    for (std::uintptr_t s = cmd.GetFirstShader(); s != 0;) {
        ++visited;
        char* name = nullptr;
        cmd.GetShaderCurrentTechniqueName(&name, s);
        const bool chosen = Take(name) == "Fancy";
        sawGlow = sawGlow || chosen;
        const std::uintptr_t next = cmd.GetNextShader(s);
        cmd.KillShader(s);
        s = next;
    }
    Report("walk " + std::to_string(cmd.GetShaderCount()) + " " + std::to_string(visited) + " " +
           (sawGlow ? "with the chosen technique" : "without it"));
    cmd.KillShader(second);
    cmd.KillShader(glow);
    Report("left " + std::to_string(cmd.GetShaderCount()));
    cmd.KillWindow(window);
}
