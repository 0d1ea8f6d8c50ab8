// The Direct3D 11 view on the Direct3D 11-shaped device (Mesa): the fx_5_0 effect's groups,
// techniques, variables and annotations through handles, and a pass applied and drawn.
#include "platform/effects/d3d11/effect11.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>

#include "platform/effects/d3d11/effect11_entries.h"
#include "tests/platform/d3d11/d3d11_fixture.h"
#include "tests/platform/effects/effect_fixtures.h"
#include "tests/support/system/poll_deadline.h"
#include "tests/support/system/scratch_folder.h"

namespace orv::platform::effects::tests {
namespace {

using d3d11::S_OK;

class Effect11Test : public d3d11::tests::D3D11Test {
 protected:
    void TearDown() override {
        if (effect_ != nullptr) effect_->Release();
        D3D11Test::TearDown();
    }
    // A 1x1 R8G8B8A8 texture of the colour (bytes red, green, blue, alpha from the low byte up).
    d3d11::ShaderResourceView11* SolidTextureView(std::uint32_t rgba) {
        d3d11::Texture2DDesc11 desc;
        desc.Width = desc.Height = 1;
        desc.Format = d3d11::DXGI_FORMAT_R8G8B8A8_UNORM;
        desc.BindFlags = d3d11::D3D11_BIND_SHADER_RESOURCE;
        const d3d11::SubresourceData11 data{&rgba, 4, 4};
        d3d11::Texture11* texture = nullptr;
        d3d11::ShaderResourceView11* view = nullptr;
        EXPECT_EQ(device_->CreateTexture2D(&desc, &data, &texture), S_OK);
        EXPECT_EQ(device_->CreateShaderResourceView(Keep(texture), nullptr, &view), S_OK);
        return Keep(view);
    }
    // Applies the pass and draws one triangle over the whole target with position and texture
    // coordinate 0 (0, 0) at every vertex.
    void DrawFullTarget(Handle11 pass) {
        const std::vector<std::uint8_t>& code = effect_->VertexShaderBytecode(pass);
        const d3d11::InputElementDesc11 elements[] = {
            {"POSITION", 0, d3d11::DXGI_FORMAT_R32G32B32_FLOAT, 0, 0, d3d11::D3D11_INPUT_PER_VERTEX_DATA, 0},
            {"TEXCOORD", 0, d3d11::DXGI_FORMAT_R32G32_FLOAT, 0, 12, d3d11::D3D11_INPUT_PER_VERTEX_DATA, 0}};
        d3d11::InputLayout11* layout = nullptr;
        ASSERT_EQ(device_->CreateInputLayout(elements, 2, code.data(), code.size(), &layout), S_OK);
        context_->IASetInputLayout(Keep(layout));
        context_->IASetPrimitiveTopology(d3d11::D3D11_PRIMITIVE_TOPOLOGY_TRIANGLELIST);
        d3d11::Buffer11* vertices =
            VertexBuffer({{-1, -1, 0.5f, 0, 0, 0, 1}, {-1, 3, 0.5f, 0, 0, 0, 1}, {3, -1, 0.5f, 0, 0, 0, 1}});
        const std::uint32_t stride = sizeof(d3d11::tests::ColourVertex);
        const std::uint32_t offset = 0;
        context_->IASetVertexBuffers(0, 1, &vertices, &stride, &offset);
        ASSERT_EQ(effect_->Apply(pass, context_), S_OK);
        context_->Draw(3, 0);
    }

    Effect11* effect_ = nullptr;
};

// Each of red, green and blue within `tolerance` of the expected 0xRRGGBB.
::testing::AssertionResult Near(std::uint32_t pixel, std::uint32_t expected, int tolerance = 2) {
    for (int shift = 0; shift <= 16; shift += 8) {
        const int a = static_cast<int>((pixel >> shift) & 0xFF);
        const int b = static_cast<int>((expected >> shift) & 0xFF);
        if (std::abs(a - b) > tolerance) {
            return ::testing::AssertionFailure()
                   << std::hex << "pixel 0x" << (pixel & 0xFFFFFF) << ", expected 0x" << expected;
        }
    }
    return ::testing::AssertionSuccess();
}

TEST_F(Effect11Test, ListsGroupsTechniquesVariablesAndAnnotations) {
    std::vector<std::string> messages;
    effect_ = Effect11::Create(device_, kGroupsFx5, "groups.fx", &messages);
    ASSERT_NE(effect_, nullptr) << (messages.empty() ? "" : messages[0]);
    const Handle11 group = effect_->GetGroupByName("Main");
    ASSERT_NE(group, nullptr);
    EXPECT_EQ(effect_->GetGroupByIndex(0), group);
    EXPECT_EQ(effect_->GetCount(group), 2u);
    const char* kind = nullptr;
    ASSERT_EQ(effect_->GetString(effect_->GetAnnotationByName(group, "Kind"), &kind), S_OK);
    EXPECT_STREQ(kind, "scene");
    const Handle11 flat = effect_->GetTechniqueByName(group, "Flat");
    ASSERT_NE(flat, nullptr);
    EXPECT_EQ(effect_->GetTechniqueByIndex(group, 1), flat);
    EXPECT_EQ(effect_->GetTechniqueByIndex(nullptr, 1), flat);
    EXPECT_EQ(effect_->GetCount(flat), 1u);
    EXPECT_STREQ(effect_->GetName(effect_->GetPassByIndex(flat, 0)), "P0");

    // Variables in file order: the cbuffer's two, then the texture, the sampler and the state.
    EXPECT_EQ(effect_->VariableCount(), 5u);
    const Handle11 matrix = effect_->GetVariableBySemantic("worldviewprojection");
    ASSERT_NE(matrix, nullptr);
    EXPECT_EQ(effect_->GetVariableByIndex(0), matrix);
    EXPECT_STREQ(effect_->GetName(effect_->GetParentConstantBuffer(matrix)), "PerFrame");
    const Handle11 tint = effect_->GetVariableByName("Tint");
    VariableDesc11 desc{};
    ASSERT_EQ(effect_->GetVariableDesc(tint, &desc), S_OK);
    EXPECT_STREQ(desc.Name, "Tint");
    EXPECT_EQ(desc.Semantic, nullptr);
    EXPECT_EQ(desc.Annotations, 1u);
    EXPECT_EQ(desc.PackedSize, 16u);
    EXPECT_EQ(desc.UnpackedSize, 16u);
    float values[4] = {};
    ASSERT_EQ(effect_->GetFloatArray(tint, values, 0, 4), S_OK);
    EXPECT_EQ(values[3], 1.0f) << "the default from the file";
    EXPECT_NE(effect_->GetFloatArray(tint, values, 2, 4), S_OK) << "past the variable's end";
    EXPECT_EQ(effect_->GetVariableByName("Missing"), nullptr);
    EXPECT_NE(effect_->SetFloatArray(group, values, 0, 1), S_OK) << "a group is not a variable";
}

TEST_F(Effect11Test, AppliesAPassAndDraws) {
    std::vector<std::string> messages;
    effect_ = Effect11::Create(device_, kGroupsFx5, "groups.fx", &messages);
    ASSERT_NE(effect_, nullptr) << (messages.empty() ? "" : messages[0]);
    d3d11::Texture11* target = nullptr;
    BindTarget(32, 32, &target);
    const float identity[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
    ASSERT_EQ(effect_->SetMatrixArray(effect_->GetVariableByIndex(0), identity, 0, 1, false), S_OK);
    const float red[4] = {1, 0, 0, 1};
    ASSERT_EQ(effect_->SetFloatArray(effect_->GetVariableByName("Tint"), red, 0, 4), S_OK);

    const Handle11 pass = effect_->GetPassByIndex(effect_->GetTechniqueByName(nullptr, "Flat"), 0);
    const std::vector<std::uint8_t>& code = effect_->VertexShaderBytecode(pass);
    ASSERT_FALSE(code.empty());
    const d3d11::InputElementDesc11 elements[] = {
        {"POSITION", 0, d3d11::DXGI_FORMAT_R32G32B32_FLOAT, 0, 0, d3d11::D3D11_INPUT_PER_VERTEX_DATA, 0},
        {"TEXCOORD", 0, d3d11::DXGI_FORMAT_R32G32_FLOAT, 0, 12, d3d11::D3D11_INPUT_PER_VERTEX_DATA, 0}};
    d3d11::InputLayout11* layout = nullptr;
    ASSERT_EQ(device_->CreateInputLayout(elements, 2, code.data(), code.size(), &layout), S_OK);
    context_->IASetInputLayout(Keep(layout));
    context_->IASetPrimitiveTopology(d3d11::D3D11_PRIMITIVE_TOPOLOGY_TRIANGLELIST);
    // One triangle over the whole target.
    d3d11::Buffer11* vertices =
        VertexBuffer({{-1, -1, 0.5f, 0, 0, 0, 1}, {-1, 3, 0.5f, 0, 0, 0, 1}, {3, -1, 0.5f, 0, 0, 0, 1}});
    const std::uint32_t stride = sizeof(d3d11::tests::ColourVertex);
    const std::uint32_t offset = 0;
    context_->IASetVertexBuffers(0, 1, &vertices, &stride, &offset);
    ASSERT_EQ(effect_->Apply(pass, context_), S_OK);
    context_->Draw(3, 0);
    std::vector<std::uint32_t> pixels = Pixels(target);
    ASSERT_EQ(pixels.size(), 32u * 32u);
    EXPECT_EQ(pixels[16 * 32 + 16] & 0xFFFFFF, 0xFF0000u);
    EXPECT_EQ(pixels[0] & 0xFFFFFF, 0xFF0000u);

    // A new value reaches the draw at the next Apply.
    const float blue[4] = {0, 0, 1, 1};
    ASSERT_EQ(effect_->SetFloatArray(effect_->GetVariableByName("Tint"), blue, 0, 4), S_OK);
    ASSERT_EQ(effect_->Apply(pass, context_), S_OK);
    context_->Draw(3, 0);
    pixels = Pixels(target);
    EXPECT_EQ(pixels[16 * 32 + 16] & 0xFFFFFF, 0x0000FFu);
    Save(target, "effect11_flat.png");
}

// An array of structures in a cbuffer: each element's members land at their own offsets, with
// their own types (the int member compares as an int); arrays of textures and samplers bind by
// element.
TEST_F(Effect11Test, ArraysOfStructuresTexturesAndSamplers) {
    std::vector<std::string> messages;
    effect_ = Effect11::Create(device_, kLampsAndStages, "lamps.fx", &messages);
    ASSERT_NE(effect_, nullptr) << (messages.empty() ? "" : messages[0]);
    const Handle11 lamps = effect_->GetVariableByName("gLamp");
    VariableDesc11 desc{};
    ASSERT_EQ(effect_->GetVariableDesc(lamps, &desc), S_OK);
    EXPECT_EQ(desc.Class, ParameterClass::kStruct);
    EXPECT_EQ(desc.Elements, 8u);
    EXPECT_EQ(desc.Members, 6u);
    EXPECT_EQ(desc.PackedSize, 8u * 76u);
    // HLSL packs vPos right after iType in one register, which a GLSL uniform block cannot read:
    // here the elements take std140 places (vPos and every later member on 16 bytes), 96 apart.
    EXPECT_EQ(desc.Stride, 96u);
    const Handle11 diffuse = effect_->GetMemberByName(lamps, "vDiffuse");
    ASSERT_NE(diffuse, nullptr);
    EXPECT_EQ(effect_->GetMemberByIndex(lamps, 4), diffuse);
    EXPECT_STREQ(effect_->GetName(diffuse), "vDiffuse");
    ASSERT_EQ(effect_->GetVariableDesc(diffuse, &desc), S_OK);
    EXPECT_EQ(desc.Columns, 4u);
    EXPECT_EQ(desc.PackedSize, 16u);
    EXPECT_EQ(effect_->GetMemberByIndex(lamps, 6), nullptr);
    EXPECT_EQ(effect_->GetMemberByName(effect_->GetVariableByName("gfScale"), "vDiffuse"), nullptr);

    // Element 3: iType 2 (an int), vDiffuse (0.25, 0, 0.5, 0), in the packed form.
    struct PackedLamp {
        std::int32_t type;
        float position[3], direction[3], ambient[4], diffuse[4], specular[4];
    } lamp{};
    static_assert(sizeof(PackedLamp) == 76);
    lamp.type = 2;
    lamp.diffuse[0] = 0.25f;
    lamp.diffuse[2] = 0.5f;
    ASSERT_EQ(effect_->SetRawValue(lamps, &lamp, 3 * 76, 76), S_OK);
    std::int32_t type = 0;
    ASSERT_EQ(effect_->GetIntArray(lamps, &type, 3 * 19, 1), S_OK);
    EXPECT_EQ(type, 2);
    EXPECT_NE(effect_->SetRawValue(lamps, &lamp, 7 * 76 + 4, 76), S_OK) << "past the last element";
    const float scale = 2.0f;
    ASSERT_EQ(effect_->SetFloatArray(effect_->GetVariableByName("gfScale"), &scale, 2, 1), S_OK);

    // Texture 0 red, texture 1 green: the pass reads texture 1.
    d3d11::ShaderResourceView11* views[2] = {SolidTextureView(0xFF0000FFu), SolidTextureView(0xFF00FF00u)};
    const Handle11 textures = effect_->GetVariableByName("gtexTexture");
    ASSERT_EQ(effect_->SetResourceArray(textures, views, 0, 2), S_OK);
    EXPECT_NE(effect_->SetResourceArray(textures, views, 1, 2), S_OK) << "past the last element";

    d3d11::Texture11* target = nullptr;
    BindTarget(16, 16, &target);
    const Handle11 pass = effect_->GetPassByIndex(effect_->GetTechniqueByIndex(nullptr, 0), 0);
    DrawFullTarget(pass);
    std::vector<std::uint32_t> pixels = Pixels(target);
    ASSERT_EQ(pixels.size(), 16u * 16u);
    EXPECT_TRUE(Near(pixels[8 * 16 + 8], 0x80FFFFu));
    Save(target, "effect11_lamps.png");

    // Another element type: the lamp is not lit.
    lamp.type = 1;
    ASSERT_EQ(effect_->SetRawValue(lamps, &lamp, 3 * 76, 4), S_OK);
    DrawFullTarget(pass);
    pixels = Pixels(target);
    EXPECT_TRUE(Near(pixels[8 * 16 + 8], 0x00FF00u));
}

// A pass's SetBlendState and SetRasterizerState bind the effect's state blocks; NULL binds the
// device's defaults again (no blending, back faces culled).
TEST_F(Effect11Test, APassBindsTheStateBlocksItNames) {
    const char* const kStates = R"(cbuffer PerDraw { float4 Tint; };
BlendState Additive { BlendEnable[0] = TRUE; SrcBlend[0] = ONE; DestBlend[0] = ONE; BlendOp[0] = ADD; };
RasterizerState NoCull { CullMode = NONE; };
DepthStencilState NoDepth { DepthEnable = FALSE; };
float4 VS(float3 p : POSITION) : SV_Position { return float4(p, 1); }
float4 PS() : SV_Target { return Tint; }
technique11 Add { pass P0 {
    SetVertexShader(CompileShader(vs_5_0, VS())); SetPixelShader(CompileShader(ps_5_0, PS()));
    SetBlendState(Additive, float4(0, 0, 0, 0), 0xFFFFFFFF); SetRasterizerState(NoCull);
    SetDepthStencilState(NoDepth, 0); } }
technique11 Plain { pass P0 {
    SetVertexShader(CompileShader(vs_5_0, VS())); SetPixelShader(CompileShader(ps_5_0, PS()));
    SetBlendState(NULL, float4(0, 0, 0, 0), 0xFFFFFFFF); SetRasterizerState(NULL); } }
)";
    std::vector<std::string> messages;
    effect_ = Effect11::Create(device_, kStates, "states.fx", &messages);
    ASSERT_NE(effect_, nullptr) << (messages.empty() ? "" : messages[0]);
    d3d11::Texture11* target = nullptr;
    BindTarget(16, 16, &target);
    const Handle11 add = effect_->GetPassByIndex(effect_->GetTechniqueByName(nullptr, "Add"), 0);
    const Handle11 plain = effect_->GetPassByIndex(effect_->GetTechniqueByName(nullptr, "Plain"), 0);
    const std::vector<std::uint8_t>& code = effect_->VertexShaderBytecode(plain);
    const d3d11::InputElementDesc11 elements[] = {
        {"POSITION", 0, d3d11::DXGI_FORMAT_R32G32B32_FLOAT, 0, 0, d3d11::D3D11_INPUT_PER_VERTEX_DATA, 0}};
    d3d11::InputLayout11* layout = nullptr;
    ASSERT_EQ(device_->CreateInputLayout(elements, 1, code.data(), code.size(), &layout), S_OK);
    context_->IASetInputLayout(Keep(layout));
    context_->IASetPrimitiveTopology(d3d11::D3D11_PRIMITIVE_TOPOLOGY_TRIANGLELIST);
    // The same full-target triangle, front-facing and then back-facing.
    d3d11::Buffer11* front =
        VertexBuffer({{-1, -1, 0.5f, 0, 0, 0, 1}, {-1, 3, 0.5f, 0, 0, 0, 1}, {3, -1, 0.5f, 0, 0, 0, 1}});
    d3d11::Buffer11* back =
        VertexBuffer({{-1, -1, 0.5f, 0, 0, 0, 1}, {3, -1, 0.5f, 0, 0, 0, 1}, {-1, 3, 0.5f, 0, 0, 0, 1}});
    const std::uint32_t stride = sizeof(d3d11::tests::ColourVertex);
    const std::uint32_t offset = 0;
    const Handle11 tint = effect_->GetVariableByName("Tint");
    struct Step {
        Handle11 pass;
        d3d11::Buffer11* vertices;
        float tint[4];
        std::uint32_t expected;  // 0xRRGGBB at the centre afterwards
    };
    const Step steps[] = {
        {plain, front, {1, 0, 0, 1}, 0xFF0000},
        {add, back, {0, 1, 0, 1}, 0xFFFF00},     // not culled, and added
        {plain, back, {0, 0, 1, 1}, 0xFFFF00},   // culled again
        {plain, front, {0, 0, 1, 1}, 0x0000FF},  // drawn without blending
    };
    for (const Step& step : steps) {
        context_->IASetVertexBuffers(0, 1, &step.vertices, &stride, &offset);
        ASSERT_EQ(effect_->SetFloatArray(tint, step.tint, 0, 4), S_OK);
        ASSERT_EQ(effect_->Apply(step.pass, context_), S_OK);
        context_->Draw(3, 0);
        const std::vector<std::uint32_t> pixels = Pixels(target);
        ASSERT_EQ(pixels.size(), 16u * 16u);
        EXPECT_EQ(pixels[8 * 16 + 8] & 0xFFFFFF, step.expected) << &step - steps;
    }
    Save(target, "effect11_states.png");
}

// D3DX11CompileFromFileA and D3DX11CreateEffectFromMemory: a file compiled to effect data, the
// data made into an effect; errors from the compile call; data that is cut short is refused.
TEST_F(Effect11Test, CompilesFilesToEffectDataAndCreatesEffectsFromIt) {
    const orv::test::ScratchFolder scratch;  // goes with the file when the test ends, passed or failed
    const std::string path = scratch.File("effects_entry_groups.fx");
    {
        std::ofstream out(path, std::ios::binary);
        out << kGroupsFx5;
    }
    d3d11::Blob11* data = nullptr;
    d3d11::Blob11* errors = nullptr;
    ASSERT_EQ(D3DX11CompileFromFileA(path.c_str(), nullptr, nullptr, "", "fx_5_0", 0xD000, 0, nullptr, &data, &errors,
                                     nullptr),
              S_OK);
    ASSERT_NE(data, nullptr);
    EXPECT_EQ(errors, nullptr);
    ASSERT_EQ(D3DX11CreateEffectFromMemory(data->GetBufferPointer(), data->GetBufferSize(), 0, device_, &effect_),
              S_OK);
    ASSERT_NE(effect_, nullptr);
    EXPECT_EQ(effect_->GetCount(effect_->GetGroupByName("Main")), 2u);
    // Cut short by one byte, or one byte too long: refused.
    Effect11* other = nullptr;
    EXPECT_EQ(D3DX11CreateEffectFromMemory(data->GetBufferPointer(), data->GetBufferSize() - 1, 0, device_, &other),
              d3d11::E_INVALIDARG);
    std::string longer(static_cast<const char*>(data->GetBufferPointer()), data->GetBufferSize());
    longer += 'x';
    EXPECT_EQ(D3DX11CreateEffectFromMemory(longer.data(), longer.size(), 0, device_, &other), d3d11::E_INVALIDARG);
    EXPECT_EQ(other, nullptr);
    data->Release();
    // Effect text as it is (the built-in effects' form).
    ASSERT_EQ(D3DX11CreateEffectFromMemory(kGroupsFx5, std::strlen(kGroupsFx5), 0, device_, &other), S_OK);
    other->Release();

    // A compile error: E_FAIL and the messages, one a line.
    {
        std::ofstream out(path, std::ios::binary);
        out << kUndeclaredName;
    }
    EXPECT_EQ(
        D3DX11CompileFromFileA(path.c_str(), nullptr, nullptr, "", "fx_5_0", 0, 0, nullptr, &data, &errors, nullptr),
        d3d11::E_FAIL);
    EXPECT_EQ(data, nullptr);
    ASSERT_NE(errors, nullptr);
    const std::string text(static_cast<const char*>(errors->GetBufferPointer()), errors->GetBufferSize());
    EXPECT_EQ(text.rfind(path + "(6): error: ", 0), 0u) << text;
    errors->Release();
    // Only effects are compiled here.
    EXPECT_EQ(
        D3DX11CompileFromFileA(path.c_str(), nullptr, nullptr, "PS", "ps_5_0", 0, 0, nullptr, &data, nullptr, nullptr),
        d3d11::E_INVALIDARG);
}

// A pass with hull and domain shaders: applied, it binds both stages with the effect's constant
// buffers, and a clockwise triangle drawn as a three-point patch is split `Level` times per edge
// (the pipeline statistics count the split triangles), keeps its winding (the default rasterizer
// culls counter-clockwise ones) and takes `Tint` from the domain stage. A pass without them
// unbinds both.
TEST_F(Effect11Test, APassWithHullAndDomainShadersTessellates) {
    std::vector<std::string> messages;
    effect_ = Effect11::Create(device_, kTessellatedFx5, "tessellated.fx", &messages);
    ASSERT_NE(effect_, nullptr) << (messages.empty() ? "" : messages[0]);
    d3d11::Texture11* target = nullptr;
    BindTarget(32, 32, &target);
    const Handle11 tessellated = effect_->GetPassByIndex(effect_->GetTechniqueByName(nullptr, "Tessellated"), 0);
    const Handle11 flat = effect_->GetPassByIndex(effect_->GetTechniqueByName(nullptr, "Flat"), 0);
    ASSERT_NE(tessellated, nullptr);
    ASSERT_NE(flat, nullptr);
    const float level = 4;
    const float green[4] = {0, 1, 0, 1};
    ASSERT_EQ(effect_->SetFloatArray(effect_->GetVariableByName("Level"), &level, 0, 1), S_OK);
    ASSERT_EQ(effect_->SetFloatArray(effect_->GetVariableByName("Tint"), green, 0, 4), S_OK);
    const std::vector<std::uint8_t>& code = effect_->VertexShaderBytecode(tessellated);
    const d3d11::InputElementDesc11 element{
        "POSITION", 0, d3d11::DXGI_FORMAT_R32G32B32_FLOAT, 0, 0, d3d11::D3D11_INPUT_PER_VERTEX_DATA, 0};
    d3d11::InputLayout11* layout = nullptr;
    ASSERT_EQ(device_->CreateInputLayout(&element, 1, code.data(), code.size(), &layout), S_OK);
    context_->IASetInputLayout(Keep(layout));
    // Clockwise on the target (y up in clip space): over the whole target.
    d3d11::Buffer11* vertices =
        VertexBuffer({{-1, -1, 0.5f, 0, 0, 0, 1}, {-1, 3, 0.5f, 0, 0, 0, 1}, {3, -1, 0.5f, 0, 0, 0, 1}});
    const std::uint32_t stride = sizeof(d3d11::tests::ColourVertex), offset = 0;
    context_->IASetVertexBuffers(0, 1, &vertices, &stride, &offset);
    context_->IASetPrimitiveTopology(d3d11::D3D11_PRIMITIVE_TOPOLOGY_3_CONTROL_POINT_PATCHLIST);
    const d3d11::QueryDesc11 statistics{d3d11::D3D11_QUERY_PIPELINE_STATISTICS, 0};
    d3d11::Query11* query = nullptr;
    ASSERT_EQ(device_->CreateQuery(&statistics, &query), S_OK);
    Keep(query);

    ASSERT_EQ(effect_->Apply(tessellated, context_), S_OK);
    d3d11::HullShader11* hull = nullptr;
    d3d11::DomainShader11* domain = nullptr;
    context_->HSGetShader(&hull);
    context_->DSGetShader(&domain);
    EXPECT_NE(hull, nullptr);
    EXPECT_NE(domain, nullptr);
    if (hull) hull->Release();
    if (domain) domain->Release();
    context_->Begin(query);
    context_->Draw(3, 0);
    context_->End(query);
    ASSERT_EQ(context_->lastDrawError(), "");
    d3d11::QueryDataPipelineStatistics11 counts;
    const d3d11::HRESULT answer = orv::test::PollUntilAnswered(
        [&] { return context_->GetData(query, &counts, sizeof counts, 0); }, d3d11::S_FALSE);
    ASSERT_EQ(answer, S_OK);
    EXPECT_EQ(counts.CInvocations, 24u) << "level 4 splits a triangle into 24";
    std::vector<std::uint32_t> pixels = Pixels(target);
    ASSERT_EQ(pixels.size(), 32u * 32u);
    for (std::size_t i : {std::size_t{0}, std::size_t{16 * 32 + 16}, std::size_t{31 * 32 + 31}}) {
        EXPECT_EQ(pixels[i] & 0xFFFFFF, 0x00FF00u) << i;
    }
    Save(target, "effect11_tessellated.png");

    // The pass without tessellation unbinds both stages and draws triangle lists again.
    ASSERT_EQ(effect_->Apply(flat, context_), S_OK);
    context_->HSGetShader(&hull);
    context_->DSGetShader(&domain);
    EXPECT_EQ(hull, nullptr);
    EXPECT_EQ(domain, nullptr);
    context_->Draw(3, 0);
    EXPECT_EQ(context_->lastDrawError(), "a patch list needs a hull and a domain shader")
        << "the patch list is the caller's to change";
    context_->IASetPrimitiveTopology(d3d11::D3D11_PRIMITIVE_TOPOLOGY_TRIANGLELIST);
    context_->Draw(3, 0);
    EXPECT_EQ(context_->lastDrawError(), "");
}

// Tessellation stages come as a pair, with profiles of their own kind and shader model 5.
TEST_F(Effect11Test, RefusesPassesWhoseTessellationStagesDoNotFit) {
    struct Case {
        const char* name;
        const char* hull;    // the pass's SetHullShader argument
        const char* domain;  // and SetDomainShader's
        const char* message;
    };
    const Case cases[] = {
        {"a hull shader alone", "CompileShader(hs_5_0, HS())", "NULL", "needs both a hull and a domain shader"},
        {"a domain shader alone", "NULL", "CompileShader(ds_5_0, DS())", "needs both a hull and a domain shader"},
        {"a vertex profile for the hull", "CompileShader(vs_5_0, HS())", "CompileShader(ds_5_0, DS())",
         "profile 'vs_5_0' does not fit a hull shader"},
        {"shader model 4", "CompileShader(hs_4_0, HS())", "CompileShader(ds_5_0, DS())",
         "profile 'hs_4_0' is not a shader model 5 profile"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::string text = kTessellatedFx5;
        const std::string from =
            "SetHullShader(CompileShader(hs_5_0, HS()));\n        SetDomainShader(CompileShader(ds_5_0, DS()));";
        const std::size_t at = text.find(from);
        ASSERT_NE(at, std::string::npos);
        text.replace(at, from.size(),
                     std::string("SetHullShader(") + c.hull + ");\n        SetDomainShader(" + c.domain + ");");
        std::vector<std::string> messages;
        Effect11* effect = Effect11::Create(device_, text, "bad.fx", &messages);
        EXPECT_EQ(effect, nullptr);
        if (effect) effect->Release();
        ASSERT_FALSE(messages.empty());
        EXPECT_NE(messages[0].find(c.message), std::string::npos) << messages[0];
        EXPECT_EQ(messages[0].rfind("bad.fx(", 0), 0u) << messages[0];
    }
}

}  // namespace
}  // namespace orv::platform::effects::tests
