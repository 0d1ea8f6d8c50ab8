// Effect files loaded through the shader commands on both back-ends (the test's parameter: the
// facade's launch options, 1 Direct3D 9, 0 Direct3D 11), with effect files the tests write: loading
// and its folder, technique validation and choice, the semantic bindings, instances with their
// render targets around a resize and a device reset, texture bindings and the parameter commands.
#include "pipeline/effects/shaders/shader_effects.h"

#include <unistd.h>

#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "geometry/textures/texture_records.h"
#include "pipeline/effects/binding/effect_binding.h"
#include "pipeline/effects/shaders/shader_instances.h"
#include "render/d3d9/native/native_routines.h"
#include "render/facade/device/device_lifecycle.h"
#include "render/facade/device/facade_state.h"
#include "scene/view/viewport_record.h"
#include "tests/geometry/shading/shading_fixture.h"
#include "tests/support/system/disk_files.h"

namespace orv::pipeline::test {
namespace {

// A technique of a fixture: its name, its annotation block (without the brackets) and whether its
// pixel shader is above model 3 (invalid on Direct3D 9).
struct Technique {
    // An empty annotation string makes WriteEffect leave out the angle brackets too. The third
    // argument matters for Direct3D 9 alone.
    Technique(std::string techniqueName, std::string techniqueAnnotations, bool pixelModelFour = false)
        : name(std::move(techniqueName)), annotations(std::move(techniqueAnnotations)), modelFour(pixelModelFour) {}
    std::string name;
    std::string annotations;
    bool modelFour;
};

// Runs every test on both back-ends with the test's own folder as the current one, so that
// relative paths can be tried. WriteEffect makes the source and returns its path, the shader
// commands load it, and the helpers below turn command results into strings or reach the effect
// record behind a shader number.
class ShaderEffects : public geometry::test::ShadingTest, public ::testing::WithParamInterface<std::int32_t> {
 protected:
    void SetUp() override {
        render::facade::Facade().launchOptions = GetParam();
        ShadingTest::SetUp();
        ASSERT_NE(render::facade::Facade().device, nullptr);
        // The program's folder is remembered before it is changed. It belongs to the whole
        // process, so leaving it changed would affect every later test.
        ASSERT_EQ(::getcwd(saved, sizeof saved), saved);
        ASSERT_EQ(::chdir(folder.c_str()), 0);
    }
    void TearDown() override {
        // Deleting all handles must bring the effect count to zero. An effect still counted here
        // has a holder that was not released, such as a brush or a viewport the test forgot. This
        // runs before the base takes its part down.
        DeleteAllShaderHandles();
        EXPECT_EQ(ShaderEffectCount(), 0);
        ASSERT_EQ(::chdir(saved), 0);
        ShadingTest::TearDown();
    }
    bool Native() const { return GetParam() == 1; }

    // An effect file in the test's folder: the parameters, then two shaders and the techniques,
    // in the dialect of the back-end.
    std::string WriteEffect(const std::string& relative, const std::string& parameters,
                            const std::vector<Technique>& techniques) {
        // On Direct3D 11 every pass is compiled for model 5, so a technique marked as model four
        // is written like the others. That is why the tests expect different techniques on the two
        // back-ends from the same list.
        std::string text = parameters + "\n";
        if (Native()) {
            text +=
                "struct VOut { float4 p : POSITION; };\n"
                "VOut VS(float3 p : POSITION) { VOut o; o.p = float4(p, 1); return o; }\n"
                "float4 PS() : COLOR0 { return float4(1, 0, 0, 1); }\n"
                "float4 PS4() : SV_Target { return float4(0, 1, 0, 1); }\n";
        } else {
            text +=
                "struct VOut { float4 p : SV_Position; };\n"
                "VOut VS(float3 p : POSITION) { VOut o; o.p = float4(p, 1); return o; }\n"
                "float4 PS() : SV_Target { return float4(1, 0, 0, 1); }\n";
        }
        for (const Technique& t : techniques) {
            const std::string annotations = t.annotations.empty() ? "" : " < " + t.annotations + " >";
            if (Native()) {
                text += "technique " + t.name + annotations + " { pass P0" +
                        " { VertexShader = compile vs_2_0 VS(); PixelShader = compile " +
                        (t.modelFour ? "ps_4_0 PS4" : "ps_2_0 PS") + "(); } }\n";
            } else {
                text += "technique11 " + t.name + annotations + " { pass P0" +
                        " { SetVertexShader(CompileShader(vs_5_0, VS())); SetPixelShader(CompileShader(ps_5_0, "
                        "PS())); } }\n";
            }
        }
        const std::string path = folder + "/" + relative;
        // Parent folders are made on demand, so a name such as "fx/glow.fx" needs no preparation.
        std::filesystem::create_directories(std::filesystem::path(path).parent_path());
        orv::test::WriteDisk(path, text);
        return path;
    }
    // Strings returned by the commands belong to the caller and are released here, so a pointer
    // must not be used again after this. A null pointer becomes "<null>", which keeps it apart
    // from a real empty string in the comparisons.
    std::string Take(char* text) {
        std::string value = text != nullptr ? text : "<null>";
        if (text != nullptr) cmd.Free(text);
        return value;
    }
    // A shader number is the address of a handle, and several handles can share one effect. There
    // is no check for 0, so a test has to assert that the load worked before calling this.
    static ShaderEffect& E(std::uintptr_t shader) { return *reinterpret_cast<ShaderHandle*>(shader)->effect; }
    std::string Cwd() {
        char now[4096];
        return ::getcwd(now, sizeof now) != nullptr ? now : "";
    }
    std::string TechniqueName(std::uintptr_t shader) {
        // Starting from null makes a command that writes nothing show up as "<null>".
        char* text = nullptr;
        cmd.GetShaderCurrentTechniqueName(&text, shader);
        return Take(text);
    }

    char saved[4096] = {};
};

std::string BackEnd(const ::testing::TestParamInfo<std::int32_t>& info) {
    return info.param == 1 ? "Direct3D9" : "Direct3D11";
}

TEST_P(ShaderEffects, LoadingTable) {
    WriteEffect("fx/glow.fx", "float Glow = 2;", {{"Main", ""}});
    WriteEffect("plain.fx", "float Glow = 2;", {{"Main", ""}});
    // The unfinished expression makes the compiler fail, whereas the next file is refused for
    // having no technique.
    WriteEffect("broken.fx", "static float Oops = 1 +;", {{"Main", ""}});
    orv::test::WriteDisk(folder + "/empty.fx", "float Glow = 2;\nfloat4 PS() : COLOR0 { return 1; }\n");
    struct Case {
        const char* path;
        bool loads;
        bool boxOn11;  // the Direct3D 11 device's compile-error box
    };
    // A folder opens as a stream but reads as nothing: it does not load, like a missing file.
    const Case cases[] = {{"", false, false},         {"fx/glow.fx", true, false}, {"missing.fx", false, true},
                          {"broken.fx", false, true}, {"empty.fx", false, true},   {"fx/../plain.fx", true, false},
                          {"fx", false, true}};
    // Each case loads, compares and kills, and the shader count must be back where it began, so a
    // failed load can't leave a half-made effect in the list.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        const std::int32_t before = cmd.GetShaderCount();
        ::testing::internal::CaptureStderr();
        const std::uintptr_t shader = cmd.LoadShader(c.path, 0);
        // Message boxes appear as text on the standard error stream in these tests, so a box is
        // recognised by its caption there.
        const std::string boxes = ::testing::internal::GetCapturedStderr();
        // The Direct3D 11 device shows its compile errors; nothing else shows a box.
        const bool box = !Native() && c.boxOn11;
        EXPECT_EQ(boxes.find("caption=\"Effect Compilation Error(s)\"") != std::string::npos, box) << boxes;
        EXPECT_EQ(shader != 0, c.loads);
        // Loading makes the effect's folder current for a while. The check covers failed loads as
        // well, where returning to the old folder is easy to miss.
        EXPECT_EQ(Cwd(), folder) << "the previous folder is current again";
        EXPECT_EQ(cmd.GetShaderCount(), before + (c.loads ? 1 : 0));
        if (shader != 0) cmd.KillShader(shader);
        EXPECT_EQ(cmd.GetShaderCount(), before);
    }
    EXPECT_EQ(cmd.LoadShader(nullptr, 0), 0u);

    // An include resolves against the effect's folder, wherever the program's folder is.
    orv::test::WriteDisk(folder + "/fx/common.fxh", "float Shared = 3;\n");
    // "common.fxh" lies in fx while the current folder is its parent, so the include is found only
    // if it is looked up beside the effect. Reading Shared as 3 proves that its content was
    // compiled in.
    WriteEffect("fx/included.fx", "#include \"common.fxh\"\nfloat Own = 1;", {{"Main", ""}});
    WriteEffect("fx/unresolved.fx", "#include \"nowhere.fxh\"\n", {{"Main", ""}});
    WriteEffect("fx/folder.fx", "#include \"../fx\"\n", {{"Main", ""}});
    const std::uintptr_t included = cmd.LoadShader("fx/included.fx", 0);
    ASSERT_NE(included, 0u);
    EXPECT_FLOAT_EQ(cmd.GetShaderFloat(included, "Shared"), 3.0f);
    EXPECT_EQ(cmd.LoadShader("fx/unresolved.fx", 0), 0u);
    EXPECT_EQ(cmd.LoadShader("fx/folder.fx", 0), 0u) << "an include naming a folder";
    EXPECT_EQ(Cwd(), folder);
    cmd.KillShader(included);

    const std::uintptr_t glow = cmd.LoadShader("fx/glow.fx", 0);
    ASSERT_NE(glow, 0u);
    char* text = nullptr;
    // The name comes without its folder, while the effect record keeps the full path, even though
    // the load was given a relative one.
    cmd.GetShaderFileName(&text, glow);
    EXPECT_EQ(Take(text), "glow.fx");
    EXPECT_EQ(E(glow).absolutePath, folder + "/fx/glow.fx");
    EXPECT_EQ(TechniqueName(glow), "Main") << "loading selects the first valid technique";
    EXPECT_EQ(cmd.IsShaderSupported(glow), 1);
    // Every call loads a new effect.
    const std::uintptr_t again = cmd.LoadShader("fx/glow.fx", 0);
    ASSERT_NE(again, 0u);
    EXPECT_NE(&E(again), &E(glow));
    EXPECT_EQ(cmd.GetShaderCount(), 2);
}

TEST_P(ShaderEffects, TechniqueValidationAndOrder) {
    WriteEffect("none.fx", "", {{"A", "", true}, {"B", "", true}});
    WriteEffect("second.fx", "", {{"A", "", true}, {"B", ""}});
    // The global script names A alone. On Direct3D 9 A is invalid, and although B is valid it
    // isn't taken as a substitute, so the effect ends up with no technique.
    WriteEffect("ordered.fx", "float Script : STANDARDSGLOBAL < string Script = \"Technique=A;\"; > = 0;",
                {{"A", "", true}, {"B", ""}});
    // The script lists Fancy first, so it is chosen on both back-ends although Simple comes first
    // in the file. The postprocess order is also what makes IsCameraShader answer 1 below.
    WriteEffect("fancy.fx",
                "float Script : STANDARDSGLOBAL < string ScriptOrder = \"postprocess\"; "
                "string Script = \"Technique=Technique?Fancy:Simple;\"; > = 0;",
                {{"Simple", ""}, {"Fancy", ""}});
    struct Case {
        const char* file;
        const char* nativeName;  // on Direct3D 9; "" for unsupported
        const char* otherName;   // on Direct3D 11, where every technique is valid
    };
    // For "none.fx" the empty name means that no technique is selected on Direct3D 9. In
    // "second.fx" the choice moves on to B, the first valid one in file order.
    const Case cases[] = {
        {"none.fx", "", "A"}, {"second.fx", "B", "A"}, {"ordered.fx", "", "A"}, {"fancy.fx", "Fancy", "Fancy"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        const std::uintptr_t shader = cmd.LoadShader(c.file, 0);
        ASSERT_NE(shader, 0u) << "an effect without a valid technique still loads";
        const std::string expected = Native() ? c.nativeName : c.otherName;
        EXPECT_EQ(TechniqueName(shader), expected);
        EXPECT_EQ(cmd.IsShaderSupported(shader), expected.empty() ? 0 : 1);
        EXPECT_EQ(cmd.GetShaderTechniqueCount(shader), 2);
        // Technique 0 is the model four one in every file but "fancy.fx", so on Direct3D 9 it is
        // supported in that file alone.
        EXPECT_EQ(cmd.IsShaderTechniqueSupported(shader, 0), Native() && std::string(c.file) != "fancy.fx" ? 0 : 1);
        // Each file has two techniques, so index 2 is one past the end and must answer 0 without
        // reading beyond the list.
        EXPECT_EQ(cmd.IsShaderTechniqueSupported(shader, 2), 0);
        cmd.KillShader(shader);
    }
    std::uintptr_t fancy = cmd.LoadShader("fancy.fx", 0);
    EXPECT_EQ(cmd.IsCameraShader(fancy), 1);
    // A viewport's screen effect holds its own handle and an instance; the shutdown's release of
    // every handle takes it off the viewport first, so the viewport's later release finds none.
    scene::ViewportRecord* viewport = scene::CreateViewport(0, 0, 32, 32, 0);
    ASSERT_NE(viewport, nullptr);
    // Adding the effect gives the viewport a handle of its own and creates an instance of the
    // effect for that viewport.
    cmd.AddViewportShader(reinterpret_cast<std::uintptr_t>(viewport), fancy);
    EXPECT_EQ(cmd.DoesViewportHaveShader(reinterpret_cast<std::uintptr_t>(viewport), fancy), 1);
    EXPECT_NE(viewport->shaderInstances.first, nullptr);
    // A second effect that no viewport uses is loaded as well, so the mass release has to deal
    // with both kinds.
    const std::uintptr_t kept = cmd.LoadShader("fancy.fx", 0);
    DeleteAllShaderHandles();
    EXPECT_EQ(ShaderEffectCount(), 0);
    // Both lists of the viewport must be empty before it is killed, or its own release would touch
    // handles that are already gone.
    EXPECT_EQ(viewport->postShaders.first, nullptr);
    EXPECT_EQ(viewport->shaderInstances.first, nullptr);
    scene::KillViewport(viewport);
    (void)kept;
    fancy = cmd.LoadShader("fancy.fx", 0);
    // Names are matched without regard to case, and the stored spelling is what comes back.
    cmd.SetShaderCurrentTechniqueByName(fancy, "SIMPLE");
    EXPECT_EQ(TechniqueName(fancy), "Simple");
    EXPECT_EQ(cmd.GetShaderCurrentTechnique(fancy), 0);
    // The three calls cover an unknown name, the index just past the end and a negative index.
    // Each must leave the earlier selection in place.
    cmd.SetShaderCurrentTechniqueByName(fancy, "Nothing");
    cmd.SetShaderCurrentTechnique(fancy, 2);
    cmd.SetShaderCurrentTechnique(fancy, -1);
    EXPECT_EQ(TechniqueName(fancy), "Simple") << "missing names and indices change nothing";
    char* text = nullptr;
    cmd.GetShaderTechniqueName(&text, fancy, 1);
    EXPECT_EQ(Take(text), "Fancy");
    // An index out of range gives an empty string that still has to be freed, not a null pointer.
    cmd.GetShaderTechniqueName(&text, fancy, 5);
    EXPECT_EQ(Take(text), "");
}

TEST_P(ShaderEffects, HoldersKeepTheEffectAndTheListIsWalkedOnce) {
    WriteEffect("a.fx", "", {{"T", ""}});
    // The second argument of the load sets flags on the effect: 1 swaps in the transposing matrix
    // setter, and 2 marks the effect as taking no tangents while keeping the plain setter.
    const std::uintptr_t first = cmd.LoadShader("a.fx", 1);
    const std::uintptr_t second = cmd.LoadShader("a.fx", 2);
    ASSERT_NE(first, 0u);
    ASSERT_NE(second, 0u);
    EXPECT_EQ(E(first).flags & kEffectSwappedSetters, kEffectSwappedSetters);
    EXPECT_EQ(E(first).setters[0], &SetEffectMatrixTranspose);
    EXPECT_EQ(E(second).setters[0], &SetEffectMatrix);
    EXPECT_EQ(E(second).flags & (kEffectSwappedSetters | kEffectNoTangents), kEffectNoTangents);

    const std::uintptr_t brush = cmd.MakeBrush();
    cmd.SetBrushShader(brush, first);
    ShaderEffect* effect = &E(first);
    // One reference is the program's handle and one is the brush's.
    EXPECT_EQ(effect->references, 2);
    // Killing the program's handle gives up one reference. The effect lives on through the brush,
    // so the count of effects stays 2.
    cmd.KillShader(first);
    EXPECT_EQ(cmd.GetShaderCount(), 2) << "the brush keeps its own handle";
    EXPECT_EQ(effect->references, 1);
    // The handle from the brush may have another address than the killed one, so the comparison is
    // made on the effect behind it.
    const std::uintptr_t fromBrush = cmd.GetBrushShader(brush);
    ASSERT_NE(fromBrush, 0u);
    EXPECT_EQ(&E(fromBrush), effect);

    std::vector<const ShaderEffect*> seen;
    for (std::uintptr_t s = cmd.GetFirstShader(); s != 0;) {
        seen.push_back(&E(s));
        // The next shader is asked for while the current handle is still alive; after the kill
        // there would be nothing valid to step from.
        const std::uintptr_t next = cmd.GetNextShader(s);
        cmd.KillShader(s);
        s = next;
    }
    // Each effect appears once, in the order of loading, even though the first had several handles
    // during the test.
    EXPECT_EQ(seen, (std::vector<const ShaderEffect*>{effect, &E(second)}));
    // The brush goes last and gives up its hold on the first effect. Without this the count
    // checked in TearDown would not reach zero.
    cmd.KillBrush(brush);
}

TEST_P(ShaderEffects, SemanticBindings) {
    // The semantics are written in mixed case because they are matched without regard to it. Each
    // parameter covers one outcome: a world matrix, a value that is too small, a light's position,
    // a matrix tied to a light, a colour without a semantic, and a time value.
    WriteEffect("bind.fx",
                "float4x4 Wvp : worldviewprojection;\n"
                "float3 Diffuse3 : DIFFUSE;\n"
                "float4 LampPos : POSITION < string Object = \"Light2\"; string Space = \"View\"; >;\n"
                "float4x4 LampView : WORLDVIEW < string Object = \"Light12\"; >;\n"
                "float4 ClearColor = {0, 0, 1, 1};\n"
                "float Seconds : TIME;\n",
                {{"T", ""}});
    const std::uintptr_t shader = cmd.LoadShader("bind.fx", 0);
    ASSERT_NE(shader, 0u);
    const ShaderEffect& e = E(shader);
    // Every list has one chain per semantic index, and several parameters may share a chain. The
    // helper collects the names in chain order, so an unused index gives an empty vector.
    auto names = [&](std::size_t list, std::uint32_t index) {
        std::vector<std::string> out;
        for (auto* n = e.bindings[list][index].first; n != nullptr; n = n->next) {
            out.push_back(n->owner->name);
        }
        return out;
    };
    EXPECT_EQ(names(kWorldList, 15), std::vector<std::string>{"Wvp"});
    // A mask bit tells whether the chain of the same index has entries: bit 15 goes with the world
    // chain 15.
    EXPECT_NE(e.masks[kWorldList] & (1ull << 15), 0u);
    EXPECT_TRUE(names(kGeneralList, 3).empty()) << "a float3 is below DIFFUSE's 16 bytes";
    EXPECT_EQ(names(kLightList, 1), std::vector<std::string>{"LampPos"});
    ASSERT_NE(e.bindings[kLightList][1].first, nullptr);
    const auto* lamp = e.bindings[kLightList][1].first->owner;
    // Light2 is stored as 3, one more than its number, and the View space becomes a flag on the
    // binding.
    EXPECT_EQ(lamp->light, 3u);
    EXPECT_EQ(lamp->flags, kBindingViewSpace);
    // The whole mask is compared here, so a stray binding at another light index would fail the
    // test. Bits 1 and 13 are LampPos and LampView.
    EXPECT_EQ(e.masks[kLightList], (1ull << 1) | (1ull << 13));
    EXPECT_EQ(names(kLightList, 13), std::vector<std::string>{"LampView"});
    // A matrix tied to a light is entered in the light list and in the world list. The index 13 is
    // that of the semantic, not of the light: LampPos sits at index 1 and has light 3.
    EXPECT_EQ(names(kWorldList, 13), std::vector<std::string>{"LampView"});
    EXPECT_EQ(e.bindings[kWorldList][13].first->owner->light, 13u) << "Light12 is light 12";
    EXPECT_EQ(names(kGeneralList, 34), std::vector<std::string>{"Seconds"});
    // ClearColor has no semantic, and still its handle is stored in the effect's state.
    EXPECT_NE(e.state.clearColour, 0u);
}

TEST_P(ShaderEffects, RenderTargetsFollowTheViewportAndTheDevice) {
    // The keyword for a texture parameter differs between the dialects; the rest of the
    // declarations is the same.
    const std::string texture = Native() ? "texture" : "Texture2D";
    // Two of the targets follow the viewport and one has fixed dimensions, which lets the later
    // steps check that a resize touches the first kind and leaves the other alone.
    WriteEffect("targets.fx",
                texture +
                    " SceneMap : RENDERCOLORTARGET < float2 ViewportRatio = {0.5, 0.5}; string Format = "
                    "\"a8r8g8b8\"; >;\n" +
                    texture +
                    " FixedMap : RenderColorTarget < float2 Dimensions = {256, 128}; string Format = "
                    "\"X8R8G8B8\"; >;\n" +
                    texture +
                    " DepthMap : RENDERDEPTHSTENCILTARGET < float2 ViewportRatio = {1, 1}; string Format = "
                    "\"D24S8\"; >;\n",
                {{"T", "string Script = \"RenderColorTarget0=FixedMap; Pass=P0;\";"}});
    WriteEffect("noformat.fx", texture + " SceneMap : RENDERCOLORTARGET < float2 ViewportRatio = {0.5, 0.5}; >;\n",
                {{"T", ""}});
    EXPECT_EQ(cmd.LoadShader("noformat.fx", 0), 0u) << "a render target without a format fails the load";
    const std::uintptr_t shader = cmd.LoadShader("targets.fx", 0);
    ASSERT_NE(shader, 0u);
    ShaderEffect& e = E(shader);
    // The chain at index 8 begins with the first declared colour target. Its texture index counts
    // colour targets from 0, so SceneMap has 0 and FixedMap has 1.
    const auto* scene = e.bindings[kGeneralList][8].first->owner;
    EXPECT_EQ(scene->flags, kBindingViewportRatio);
    EXPECT_EQ(scene->target.format, 21u);
    EXPECT_EQ(scene->textureIndex, 0u);
    // The technique's script found the second colour target.
    const TechniqueRecord& t = e.state.techniques[0];
    ASSERT_NE(t.script, nullptr);
    // Opcode 4 is the command for RenderColorTarget0, and its argument is the position of FixedMap
    // among the colour targets. The cursor still stands on its first node because nothing has
    // stepped the script.
    EXPECT_EQ(t.script->current->opcode, 4u);
    EXPECT_EQ(t.script->current->argument, 1u);

    // The odd size makes the halves end in a fraction: 400.5 by 300.5 must become 400 by 300,
    // truncated and not rounded.
    scene::ViewportRecord* viewport = scene::CreateViewport(0, 0, 801, 601, 0);
    ASSERT_NE(viewport, nullptr);
    ShaderInstance* instance = GetShaderInstance(e, *viewport);
    ASSERT_NE(instance, nullptr);
    // Each array is one longer than its number of targets and closes with a null entry: two colour
    // targets give 3 and one depth target gives 2.
    ASSERT_EQ(instance->colourArray.size(), 3u);
    ASSERT_EQ(instance->depthArray.size(), 2u);
    EXPECT_EQ(instance->colourArray[2], nullptr);
    // Reads the size from the real texture, not from the declaration, and gives "none" when the
    // target or its texture is absent, so a missing texture fails a comparison in place of
    // crashing the test.
    auto size = [](const ShaderRenderTarget* target) {
        render::TextureDescription d{};
        if (target == nullptr || target->texture == nullptr || !target->texture->texture->GetDesc(d, 0))
            return std::string("none");
        return std::to_string(d.width) + "x" + std::to_string(d.height);
    };
    EXPECT_EQ(size(instance->colourArray[0]), "400x300");
    EXPECT_EQ(size(instance->colourArray[1]), "256x128");
    EXPECT_EQ(size(instance->depthArray[0]), "801x601");
    // The address is kept to tell a texture that stayed from one made again at the same size.
    const auto* fixed = instance->colourArray[1]->texture;
    viewport->rect.width = 1024;
    viewport->rect.height = 768;
    // Asking for the instance again is what adapts it to the changed viewport. The instance stays
    // the same object, and half of 1024 by 768 gives 512 by 384.
    EXPECT_EQ(GetShaderInstance(e, *viewport), instance);
    EXPECT_EQ(size(instance->colourArray[0]), "512x384");
    EXPECT_EQ(instance->colourArray[1]->texture, fixed) << "a target of fixed dimensions keeps its texture";

    // A device loss found and recovered by the engine's lifecycle step: the Direct3D 9 device is
    // lost; the step finds it lost and moves it into the holder, releasing nothing, then finds it
    // ready to be reset, releases every device resource, resets it and makes them again. Direct3D 11
    // has no lost state, so there the two halves of a reset run on their own.
    const auto* before = instance->colourArray[0]->texture;
    if (Native()) {
        render::d3d9::GetNativeDirect3DDevice9()->SimulateDeviceLoss(1);
        // The first step answers false, since the device can't be used yet. At this point the
        // facade keeps the lost device in its holder and the targets still have their old
        // textures.
        EXPECT_FALSE(render::facade::EnsureDeviceReady(nullptr));
        EXPECT_NE(render::facade::Facade().lostDevice, nullptr);
        EXPECT_EQ(instance->colourArray[0]->texture, before) << "nothing is released while the device is lost";
        // The reset succeeds only when every default-pool texture is gone, the targets included.
        EXPECT_TRUE(render::facade::EnsureDeviceReady(nullptr));
        EXPECT_EQ(render::facade::Facade().lostDevice, nullptr);
    } else {
        // Releasing clears the textures but keeps the target records and the instance, so the
        // second half can fill them in again through the same pointers.
        render::facade::ReleaseDeviceResources();
        EXPECT_EQ(instance->colourArray[0]->texture, nullptr);
        EXPECT_EQ(instance->depthArray[0]->texture, nullptr);
        render::facade::RecreateDeviceResources();
    }
    // The new textures take the sizes in force before the reset, without another request for the
    // instance. The depth target now has the full size of the enlarged viewport.
    EXPECT_EQ(size(instance->colourArray[0]), "512x384");
    EXPECT_EQ(size(instance->colourArray[1]), "256x128");
    EXPECT_EQ(size(instance->depthArray[0]), "1024x768");

    // The effect is killed while the viewport is alive, so the viewport's list can be checked
    // afterwards. An entry left there would point to a destroyed instance.
    cmd.KillShader(shader);
    EXPECT_EQ(viewport->shaderInstances.first, nullptr) << "the effect's destruction takes its instances along";
    scene::KillViewport(viewport);
}

TEST_P(ShaderEffects, ParametersTexturesAndStrings) {
    const std::string texture = Native() ? "texture" : "Texture2D";
    // "missing.png" is never written and ResourceName2 is a different name, so the texture found
    // below can come only from the last annotation, whose name is in lower case. A first file that
    // can't be loaded must therefore not end the search.
    WriteEffect("fx/params.fx",
                "float Gain = 1.5;\nint Count = 3;\nbool Flag = true;\nfloat4 Tint = {1, 2, 3, 4};\n"
                "string Label = \"hello\";\nstring Empty = \"\";\n" +
                    texture +
                    " DiffuseMap < string ResourceName = \"missing.png\"; string ResourceName2 = \"x\"; "
                    "string resourcename = \"grass.png\"; >;\n" +
                    texture + " DetailMap;\n",
                {{"T", ""}});
    // The picture lies beside the effect and not in the current folder, so the relative name
    // resolves only from the effect's own folder.
    WriteFlatPng("fx/grass.png", 0xFF00FF00);
    WriteFlatPng("stone.png", 0xFF808080);
    const std::uintptr_t shader = cmd.LoadShader("fx/params.fx", 0);
    ASSERT_NE(shader, 0u);
    EXPECT_NE(cmd.GetShaderTexture(shader, "diffusemap"), 0u) << "ResourceName loads from the effect's folder";
    // A texture parameter without a resource name starts with nothing bound and answers 0.
    EXPECT_EQ(cmd.GetShaderTexture(shader, "DetailMap"), 0u);

    EXPECT_FLOAT_EQ(cmd.GetShaderFloat(shader, "Gain"), 1.5f);
    // The setters answer 1 when the parameter exists and 0 when it doesn't. The getters have no
    // such signal: for an unknown name they give 0, the same as a parameter holding 0.
    EXPECT_EQ(cmd.SetShaderFloat(shader, "Gain", 4.0f), 1);
    EXPECT_FLOAT_EQ(cmd.GetShaderFloat(shader, "Gain"), 4.0f);
    EXPECT_EQ(cmd.SetShaderFloat(shader, "NoSuch", 4.0f), 0);
    EXPECT_FLOAT_EQ(cmd.GetShaderFloat(shader, "NoSuch"), 0.0f);
    EXPECT_EQ(cmd.GetShaderInt(shader, "Count"), 3);
    EXPECT_EQ(cmd.GetShaderInt(shader, "NoSuch"), 0);
    EXPECT_EQ(cmd.GetShaderBool(shader, "Flag"), 1);
    // A vector read as one number gives its first. Direct3D 11's render effect reads whole
    // elements, four numbers here, of which the command keeps the first.
    EXPECT_FLOAT_EQ(cmd.GetShaderFloat(shader, "Tint"), 1.0f);
    EXPECT_EQ(cmd.GetShaderInt(shader, "Tint"), 1);
    EXPECT_EQ(cmd.GetShaderBool(shader, "Tint"), 1);
    // The answer 1 says that the parameter was found. The string itself stays as it was, which the
    // loop below confirms by reading "hello" from Label.
    EXPECT_EQ(cmd.SetShaderString(shader, "Label", "x"), 1);
    EXPECT_EQ(cmd.SetShaderString(shader, "NoSuch", "x"), 0);

    struct Text {
        const char* name;
        const char* value;
    };
    // An unknown name and a parameter that is no string both give an empty string, exactly like a
    // string that is empty.
    for (const Text& t : {Text{"Label", "hello"}, Text{"Empty", ""}, Text{"NoSuch", ""}, Text{"Gain", ""}}) {
        // The pointer starts at an address no allocation returns, so a command that leaves it
        // unwritten is told apart from one that writes null.
        char* text = reinterpret_cast<char*>(1);
        cmd.GetShaderString(&text, shader, t.name);
        EXPECT_NE(text, reinterpret_cast<char*>(1)) << t.name << ": the result is always written";
        EXPECT_EQ(Take(text), t.value) << t.name;
    }
    char* text = reinterpret_cast<char*>(1);
    cmd.GetShaderLightName(&text, shader, 0);
    EXPECT_EQ(Take(text), "");

    const std::uintptr_t stone = cmd.LoadTexture((folder + "/stone.png").c_str(), 0);
    ASSERT_NE(stone, 0u);
    // The parameter is named in capitals here and in lower case when read back; both must reach
    // the one binding of DetailMap.
    cmd.SetShaderTexture(shader, "DETAILMAP", stone);
    cmd.KillTexture(stone);
    const std::uintptr_t bound = cmd.GetShaderTexture(shader, "detailmap");
    EXPECT_NE(bound, 0u) << "the binding keeps the texture after the program killed its handle";
    // GetShaderTexture returns a handle that the caller has to kill. If this one were kept, the
    // texture would have a holder too many.
    if (bound != 0) cmd.KillTexture(bound);
    // A second texture on the same name replaces the first in the one binding.
    const std::uintptr_t grass = cmd.LoadTexture((folder + "/fx/grass.png").c_str(), 0);
    // The count on the record tells how many holders the texture has. It is taken with the
    // program's own handle alive, so binding must add exactly one.
    const std::int32_t grassCount = reinterpret_cast<geometry::TextureHandle*>(grass)->record->count;
    cmd.SetShaderTexture(shader, "DetailMap", grass);
    EXPECT_EQ(reinterpret_cast<geometry::TextureHandle*>(grass)->record->count, grassCount + 1);
    int bindings = 0;
    // DiffuseMap was bound by the load and DetailMap by the program. A third entry would mean that
    // the second texture was added beside the first instead of replacing it.
    for (auto* n = E(shader).textureBindings.first; n != nullptr; n = n->next) ++bindings;
    EXPECT_EQ(bindings, 2) << "DiffuseMap and DetailMap";
    // Setting 0 removes the texture from the parameter and gives its reference back, so the count
    // returns to the earlier value.
    cmd.SetShaderTexture(shader, "DetailMap", 0);
    EXPECT_EQ(reinterpret_cast<geometry::TextureHandle*>(grass)->record->count, grassCount);
    EXPECT_EQ(cmd.GetShaderTexture(shader, "DetailMap"), 0u);
    cmd.KillTexture(grass);
    // Gain is a float, so the texture must not be bound to it, although the name exists.
    cmd.SetShaderTexture(shader, "Gain", cmd.LoadTexture((folder + "/stone.png").c_str(), 0));
    EXPECT_EQ(cmd.GetShaderTexture(shader, "Gain"), 0u) << "only texture parameters are bound";
}

// The value 1 selects Direct3D 9 and 0 Direct3D 11, and the name function turns them into readable
// suffixes for the test names.
INSTANTIATE_TEST_SUITE_P(BothBackEnds, ShaderEffects, ::testing::Values(1, 0), BackEnd);

}  // namespace
}  // namespace orv::pipeline::test
