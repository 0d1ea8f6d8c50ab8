// The Direct3D 11 effect: compiling files with their messages in boxes, the input layout against
// EngineVertex, handles by kind, the setters by element, and a pass committed and drawn.
#include "render/d3d11/effect11.h"

#include <cstdio>
#include <fstream>
#include <string>

#include "platform/win/messages/message_box.h"
#include "render/interfaces/engine_vertex.h"
#include "tests/render/d3d11/backend11_fixture.h"

namespace orv::render::d3d11::test {
namespace {

// A vertex stage reading POSITION, TEXCOORD0 and COLOR0 (the diffuse colour); the pixel stage
// draws Tint times element 2 of Scale, times the texture, plus the diffuse colour's red.
const char* const kEffect = R"(cbuffer Values {
    float4 Tint : TINT < string Use = "colour"; >;
    float4 Scale[4];
    float4x4 Frames[3];
};
Texture2D Map;
SamplerState Point { Filter = MIN_MAG_MIP_POINT; };
struct VSIn { float3 p : POSITION; float2 uv : TEXCOORD0; float4 c : COLOR0; };
struct PSIn { float4 p : SV_Position; float2 uv : TEXCOORD0; float4 c : COLOR0; };
PSIn VS(VSIn i) { PSIn o; o.p = float4(i.p, 1); o.uv = i.uv; o.c = i.c; return o; }
float4 PS(PSIn i) : SV_Target {
    return Tint * Scale[2] * Map.Sample(Point, i.uv) + float4(i.c.r, 0, 0, 0);
}
technique11 Main < int Order = 1; > { pass P0 < string Note = "first"; > {
    SetVertexShader(CompileShader(vs_5_0, VS())); SetPixelShader(CompileShader(ps_5_0, PS())); } }
technique11 Other { pass P0 {
    SetVertexShader(CompileShader(vs_5_0, VS())); SetPixelShader(CompileShader(ps_5_0, PS())); } }
)";

// The same with a vertex input that EngineVertex does not hold (a second POSITION).
const char* const kForeignInput = R"(float4 Tint;
float4 VS(float3 p : POSITION0, float3 q : POSITION1) : SV_Position { return float4(p + q * 0, 1); }
float4 PS() : SV_Target { return Tint; }
technique11 T { pass P0 {
    SetVertexShader(CompileShader(vs_5_0, VS())); SetPixelShader(CompileShader(ps_5_0, PS())); } }
)";

// Every effect here is compiled from a real file, so the fixture writes the source to the
// temporary folder, remembers the path and deletes it when the test ends. Create also captures
// stderr, where the message boxes put their text, so a test can check whether a box was shown.
class Effect11Test : public Backend11Test {
 protected:
    void TearDown() override {
        // The result of remove is ignored, so a path whose file was never made or is already gone
        // does not fail the test.
        for (const std::string& path : files_) std::remove(path.c_str());
        // This override hides the base version, so it has to call it, or the base fixture's own
        // cleanup would be skipped.
        Backend11Test::TearDown();
    }
    std::string WriteFile(const std::string& name, const char* text) {
        const std::string path = ::testing::TempDir() + "/" + name;
        // The temporary stream closes at the end of this statement, so the text is on disk before
        // the path is returned and compiled. Binary mode keeps each newline as one byte on
        // Windows.
        std::ofstream(path, std::ios::binary) << text;
        files_.push_back(path);
        return path;
    }
    // Creates the effect from the file; the caller owns it through `resources`.
    Ax::Effect* Create(const std::string& path, bool report, std::string* stderrText = nullptr) {
        ::testing::internal::CaptureStderr();
        // The capture has to end before Create returns, because GoogleTest allows only one stderr
        // capture at a time.
        Ax::Effect* effect = device->CreateEffectFromFile(path.c_str(), report);
        const std::string text = ::testing::internal::GetCapturedStderr();
        // Assigned even when nothing was printed, so a string reused over several calls never
        // keeps the text of an earlier one.
        if (stderrText) *stderrText = text;
        // A failed creation returns null and is not added, so resources holds only real effects.
        if (effect) resources.emplace_back(effect);
        return effect;
    }
    // Paths for TearDown to delete. A test may add a file it did not make through WriteFile, as
    // the log test does.
    std::vector<std::string> files_;
};

TEST_F(Effect11Test, HandlesAreOneNodePerObjectAndChecked) {
    MakeDevice();
    Ax::Effect* effect = Create(WriteFile("fx11_handles.fx", kEffect), true);
    ASSERT_NE(effect, nullptr);
    EXPECT_NE(effect->GetInputLayout(), 0);
    std::uint32_t size = 0;
    EXPECT_NE(effect->IsValid(&size), nullptr);
    EXPECT_GT(size, 0u);
    EXPECT_EQ(effect->GetNative(), nullptr);

    // One object has one handle however it is found, so handles can be compared directly. The
    // semantic is declared as TINT and looked up as "tint", so that lookup ignores case.
    EffectHandle tint = 0, again = 0, bySemantic = 0;
    ASSERT_TRUE(effect->GetParameterByName("Tint", &tint));
    ASSERT_TRUE(effect->GetParameterByName("Tint", &again));
    ASSERT_TRUE(effect->GetParameterBySemantic("tint", &bySemantic));
    EXPECT_EQ(tint, again);
    EXPECT_EQ(tint, bySemantic);
    // A recognisable value, to show that a failed lookup leaves the caller's variable as it was
    // instead of zeroing it.
    EffectHandle untouched = 1234;
    EXPECT_FALSE(effect->GetParameterByName("Missing", &untouched));
    EXPECT_EQ(untouched, 1234u);
    EXPECT_STREQ(effect->GetParameterSemantic(tint), "TINT");
    EXPECT_EQ(effect->GetParameterType(tint), kParameterFloat);
    EffectHandle buffer = 0;
    ASSERT_TRUE(effect->GetParentConstantBuffer(tint, &buffer));
    EffectHandle annotation = 0;
    ASSERT_TRUE(effect->GetAnnotationByName(tint, "Use", &annotation));
    const char* use = nullptr;
    // The last two arguments are the first element and the count, as in the float getters.
    ASSERT_TRUE(effect->GetString(annotation, &use, 0, 1));
    EXPECT_STREQ(use, "colour");

    EffectHandle main = 0, other = 0, pass = 0;
    ASSERT_TRUE(effect->GetTechnique(0, &main));
    ASSERT_TRUE(effect->GetTechniqueByName("Other", &other));
    EXPECT_NE(main, other);
    EffectTechniqueDescription technique;
    ASSERT_TRUE(effect->GetTechniqueDesc(main, technique));
    EXPECT_STREQ(technique.name, "Main");
    EXPECT_EQ(technique.passes, 1u);
    // Only the annotation on the technique itself (Order) counts here; the one on its pass (Note)
    // is counted by the pass description below.
    EXPECT_EQ(technique.annotations, 1u);
    ASSERT_TRUE(effect->GetPassByName(main, "P0", &pass));
    EffectPassDescription passDesc;
    ASSERT_TRUE(effect->GetPassDesc(pass, passDesc));
    EXPECT_EQ(passDesc.annotations, 1u);
    ASSERT_TRUE(effect->GetAnnotation(pass, 0, &annotation)) << "annotations of any kind of object";

    // Kinds are checked: a technique is not a pass, a variable not a technique; 0, -1 and
    // addresses that are no handle of this effect are refused without being read.
    EXPECT_FALSE(effect->SetPass(main));
    EXPECT_FALSE(effect->SetTechnique(tint));
    EXPECT_FALSE(effect->GetPass(pass, 0, &untouched));
    int local = 0;
    // The address of a local is readable memory but no handle, while -1 would fault if it were
    // followed. Refusing both means a handle is looked up among the effect's own before it is
    // used.
    for (EffectHandle bad : {EffectHandle{0}, static_cast<EffectHandle>(-1), reinterpret_cast<EffectHandle>(&local)}) {
        EXPECT_FALSE(effect->SetTechnique(bad));
        EXPECT_EQ(effect->GetParameterType(bad), -1);
        // The semantic of a bad handle is an empty string and not null, so callers can compare it
        // without a null check.
        EXPECT_STREQ(effect->GetParameterSemantic(bad), "");
    }
    // Selection: a technique clears the pass; without a group there are no group techniques.
    EXPECT_EQ(effect->GetTechniqueCount(), 0u);
    // The pass count belongs to the current technique: 0 before one is selected, then 1 for Main.
    EXPECT_EQ(effect->GetPassCount(), 0u);
    ASSERT_TRUE(effect->SetTechnique(main));
    EXPECT_EQ(effect->GetPassCount(), 1u);
    EXPECT_FALSE(effect->GetGroup(0, &untouched));
}

TEST_F(Effect11Test, SettersWorkByElement) {
    MakeDevice();
    Ax::Effect* effect = Create(WriteFile("fx11_setters.fx", kEffect), false);
    ASSERT_NE(effect, nullptr);
    EffectHandle scale = 0, frames = 0, map = 0;
    ASSERT_TRUE(effect->GetParameterByName("Scale", &scale));
    ASSERT_TRUE(effect->GetParameterByName("Frames", &frames));
    ASSERT_TRUE(effect->GetParameterByName("Map", &map));
    EffectParameterDescription desc;
    ASSERT_TRUE(effect->GetParameterDesc(scale, desc));
    EXPECT_EQ(desc.elements, 4u);
    // Four float4 elements of 16 bytes each make 64 bytes, with no padding between them.
    EXPECT_EQ(desc.packedSize, 64u);
    EXPECT_EQ(desc.stride, 16u);

    // Elements 2 and 3 from two separate vectors.
    const float a[4] = {1, 2, 3, 4}, b[4] = {5, 6, 7, 8};
    // The setter takes an array of pointers, so the source vectors need not lie next to each other
    // in memory.
    const float* vectors[2] = {a, b};
    // The arguments are first element, then count: a goes to element 2 and b to element 3.
    ASSERT_TRUE(effect->SetVector(scale, vectors, 2, 2));
    float read[16] = {};
    // Four elements of four floats fill read exactly. Element e, component c lands at read[4 * e +
    // c], so b's last value, 8, is at index 15.
    ASSERT_TRUE(effect->GetFloat(scale, read, 0, 4));
    EXPECT_EQ(read[4 * 2 + 0], 1.0f);
    EXPECT_EQ(read[4 * 3 + 3], 8.0f);
    // Element 1 was not written and has no initialiser in the source, so it still reads as zero.
    EXPECT_EQ(read[4 * 1 + 0], 0.0f);
    // Elements 3 and 4 are asked for, but the last index is 3. The whole call is refused, not
    // shortened to the part that fits.
    EXPECT_FALSE(effect->SetVector(scale, vectors, 3, 2)) << "past the last element";

    // Matrices transposed each at its own element.
    float m[16];
    // Each entry equals its own index, so a value read back tells which source cell it came from.
    for (int i = 0; i < 16; ++i) m[i] = static_cast<float>(i);
    const float* matrices[2] = {m, m};
    // The same matrix goes into elements 1 and 2, and element 0 is left alone to show where the
    // write begins.
    ASSERT_TRUE(effect->SetMatrix(frames, matrices, 1, 2, true));
    float frame[48] = {};
    // The count is in elements, not floats: three matrices of 16 floats fill all 48 entries.
    ASSERT_TRUE(effect->GetFloat(frames, frame, 0, 3));
    EXPECT_EQ(frame[16 + 1], 4.0f) << "row 0, column 1 of element 1 is m's row 1, column 0";
    // Index 36 is row 1, column 0 of element 2, which after transposing holds m's row 0, column 1,
    // the value 1.
    EXPECT_EQ(frame[32 + 4], 1.0f);
    EXPECT_EQ(frame[1], 0.0f) << "element 0 untouched";
    // These two getters take no element index, and both refuse a parameter that is an array.
    EXPECT_FALSE(effect->GetMatrix(frames, frame, false));
    EXPECT_FALSE(effect->GetVector(scale, read));

    // Textures: null binds the white texture; first + count past 16 is refused.
    Ax::Texture* none[2] = {nullptr, nullptr};
    EXPECT_TRUE(effect->SetTexture(map, none, 0, 1));
    // 15 + 2 is 17, one past the limit of 16, although neither number is too large by itself.
    EXPECT_FALSE(effect->SetTexture(map, none, 15, 2));
    EXPECT_FALSE(effect->SetTexture(scale, none, 0, 1)) << "not a texture";
    // Raw bytes in and out.
    const float raw[2] = {0.5f, 0.25f};
    // The offset and size are in bytes. Bytes 4 to 11 are the second and third components of
    // element 0, so a raw write may start inside an element.
    ASSERT_TRUE(effect->SetValue(scale, raw, 4, sizeof raw));
    float back[2] = {};
    ASSERT_TRUE(effect->GetValue(scale, back, 4, sizeof back));
    EXPECT_EQ(back[1], 0.25f);
    // 60 + 8 is 68, past the 64 bytes of the array.
    EXPECT_FALSE(effect->SetValue(scale, raw, 60, sizeof raw)) << "past the end";
}

TEST_F(Effect11Test, CommitsThePassWithItsLayoutAndDraws) {
    MakeDevice();
    Ax::Effect* effect = Create(WriteFile("fx11_draw.fx", kEffect), false);
    ASSERT_NE(effect, nullptr);
    EXPECT_TRUE(effect->CommitChanges()) << "nothing to do without a current pass";
    EffectHandle main = 0, tint = 0, scale = 0;
    ASSERT_TRUE(effect->GetTechnique(0, &main));
    // The technique is selected before the pass because selecting a technique clears the current
    // pass.
    ASSERT_TRUE(effect->SetTechnique(main));
    EffectHandle pass = 0;
    ASSERT_TRUE(effect->GetPass(main, 0, &pass));
    ASSERT_TRUE(effect->SetPass(pass));
    ASSERT_TRUE(effect->GetParameterByName("Tint", &tint));
    ASSERT_TRUE(effect->GetParameterByName("Scale", &scale));
    const float green[4] = {0, 1, 0, 1}, half[4] = {0.5f, 0.5f, 0.5f, 1};
    ASSERT_TRUE(effect->SetFloat(tint, green, 0, 1));
    // The pixel shader reads only Scale[2], so the value must go to element 2; at any other index
    // the green would be multiplied by zero.
    ASSERT_TRUE(effect->SetFloat(scale, half, 2, 1));
    Ax::Texture* white = nullptr;
    EffectHandle map = 0;
    ASSERT_TRUE(effect->GetParameterByName("Map", &map));
    // The null texture stands for white, so the sample multiplies by one and the expected colour
    // depends only on the parameters and the diffuse colour.
    ASSERT_TRUE(effect->SetTexture(map, &white, 0, 1));

    Ax::Texture* target = MakeTarget(16, 16);
    ASSERT_NE(target, nullptr);
    // One triangle over the target in EngineVertex form, diffuse 0xFF800000 (red 0.5).
    EngineVertex vertices[3] = {};
    // These clip-space corners reach past the target. The long edge runs along x + y = 2 and
    // touches the corner (1, 1), so one triangle covers every pixel.
    const float corners[3][2] = {{-1, -1}, {-1, 3}, {3, -1}};
    for (int i = 0; i < 3; ++i) {
        vertices[i].position[0] = corners[i][0];
        vertices[i].position[1] = corners[i][1];
        vertices[i].position[2] = 0.5f;
        vertices[i].diffuse = 0xFF800000u;
    }
    UseVertices(vertices, 3);
    // The parameters and the pass take effect on the context here, so the commit has to come after
    // the setters and before the draw.
    ASSERT_TRUE(effect->CommitChanges());
    device->Draw(3, 0);
    // Checked before the pixels, so a refused draw is reported by its own message and not as a
    // wrong colour.
    ASSERT_EQ(Device().Context()->lastDrawError(), "");
    const std::vector<std::uint32_t> pixels = Pixels(Device(), target);
    ASSERT_EQ(pixels.size(), 256u);
    // Green is 1 * 0.5 * 1, about 0x80; red is 0 plus the diffuse red 0x80; blue stays 0. If red
    // and blue were swapped in the layout, the shader would read red as 0 and the pixel would be
    // 0x008000.
    EXPECT_TRUE(NearRgb(pixels[8 * 16 + 8], 0x808000u));
    SaveScreenshot(Device(), target, "d3d11_effect_draw.png");
}

TEST_F(Effect11Test, CompileMessagesGoToBoxesOnlyWhenAsked) {
    MakeDevice();
    const std::string missing = ::testing::TempDir() + "/fx11_no_such_file.fx";
    std::string shown;
    EXPECT_EQ(Create(missing, true, &shown), nullptr);
    EXPECT_NE(shown.find("Effect Compilation Error(s)"), std::string::npos) << shown;
    EXPECT_NE(shown.find("fx11_no_such_file.fx"), std::string::npos) << shown;
    // The mask 0xF0 keeps only the icon bits of the box type, so the buttons and other flags do
    // not matter.
    EXPECT_EQ(platform::win::LastMessageBox().type & 0xF0, platform::win::MB_ICONERROR);
    EXPECT_EQ(Create(missing, false, &shown), nullptr);
    EXPECT_EQ(shown, "") << "no box without reports";
    // This file exists but uses an undeclared name, so the failure comes from the compiler and not
    // from opening the file.
    const std::string broken = WriteFile("fx11_broken.fx",
                                         "float4 PS() : SV_Target { return Nothing; }\n"
                                         "technique11 T { pass P {\n"
                                         "SetPixelShader(CompileShader(ps_5_0, PS())); } }\n");
    EXPECT_EQ(Create(broken, true, &shown), nullptr);
    EXPECT_NE(shown.find("Effect Compilation Error(s)"), std::string::npos) << shown;
    // Counted after all three failed creations, so none of them may leave an effect behind.
    EXPECT_EQ(Device().effects().LiveCount(), 0) << "a failed effect is deleted";
}

TEST_F(Effect11Test, AnInputOutsideTheEngineVertexLeavesNoLayout) {
    MakeDevice();
    Ax::Effect* effect = Create(WriteFile("fx11_foreign.fx", kForeignInput), true);
    // An input that EngineVertex lacks does not fail the creation, even with reports on; only the
    // layout stays 0.
    ASSERT_NE(effect, nullptr);
    EXPECT_EQ(effect->GetInputLayout(), 0);
    EffectHandle technique = 0, pass = 0;
    ASSERT_TRUE(effect->GetTechnique(0, &technique));
    ASSERT_TRUE(effect->GetPass(technique, 0, &pass));
    // No technique was selected first: a pass handle is accepted without one.
    ASSERT_TRUE(effect->SetPass(pass));
    EXPECT_TRUE(effect->CommitChanges()) << "the pass is applied without a layout";
}

// The log box appends its line to the log file and shows it captioned "Error".
TEST_F(Effect11Test, TheLogBoxAppendsToTheLogFile) {
    const std::string path = ::testing::TempDir() + "/fx11_debug.log";
    // The box appends to the file, so lines left by an earlier run would break the exact
    // comparison below.
    std::remove(path.c_str());
    files_.push_back(path);
    // The log path is set by a free function and outlives the test's objects, so it is set back to
    // "/Debug.log" after each use.
    SetEffectLogPath(path);
    ::testing::internal::CaptureStderr();
    ShowEffectLogBox("IL: not IsValid()");
    ShowEffectLogBox("second");
    const std::string shown = ::testing::internal::GetCapturedStderr();
    SetEffectLogPath("/Debug.log");
    std::ifstream in(path, std::ios::binary);
    // The extra parentheses around the first iterator keep this from being parsed as a function
    // declaration.
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // The two calls give two lines in order, each ended by one newline, so the second call did not
    // overwrite the first.
    EXPECT_EQ(text, "IL: not IsValid()\nsecond\n");
    EXPECT_NE(shown.find("Error"), std::string::npos);
    EXPECT_NE(shown.find("IL: not IsValid()"), std::string::npos);
    // A file that cannot be opened is skipped; the box still shows.
    SetEffectLogPath(::testing::TempDir() + "/no/such/folder/Debug.log");
    ::testing::internal::CaptureStderr();
    // The folder does not exist, so the log cannot be opened, yet the text must still reach the
    // box.
    ShowEffectLogBox("third");
    EXPECT_NE(::testing::internal::GetCapturedStderr().find("third"), std::string::npos);
    SetEffectLogPath("/Debug.log");
}

}  // namespace
}  // namespace orv::render::d3d11::test
