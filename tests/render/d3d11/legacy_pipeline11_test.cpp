// The fixed-function extension on Direct3D 11: the emulation effect's variables and defaults, pass
// selection by tween factor, the last stages, the state objects, clears, and lit, textured,
// fogged draws whose pixels follow the fixed-function formulas.
#include "render/d3d11/legacy_pipeline11.h"

#include <cmath>
#include <functional>

#include "render/interfaces/engine_vertex.h"
#include "tests/render/d3d11/backend11_fixture.h"
#include "tests/support/system/poll_deadline.h"

namespace orv::render::d3d11::test {
namespace {

class LegacyPipeline11Test : public Backend11Test {
 protected:
    HxLegacyPipeline11& Pipeline() {
        auto* pipeline = static_cast<Axe::LegacyPipeline*>(device->GetExtension(kExtensionLegacyPipeline));
        EXPECT_NE(pipeline, nullptr);
        return *static_cast<HxLegacyPipeline11*>(pipeline);
    }
    std::int32_t Int(EmulationVariable v, std::uint32_t element = 0) {
        std::int32_t value = -12345;
        EXPECT_TRUE(Pipeline().Effect().GetInt(Pipeline().Variable(v), &value, element, 1)) << v;
        return value;
    }
    float Float(EmulationVariable v, std::uint32_t element = 0) {
        float value = -12345.0f;
        EXPECT_TRUE(Pipeline().Effect().GetFloat(Pipeline().Variable(v), &value, element, 1)) << v;
        return value;
    }
    // A 1x1 texture of the colour (0xAARRGGBB).
    Ax::Texture* Solid(std::uint32_t argb) {
        TextureDescription description;
        description.width = description.height = 1;
        description.format = 1;
        description.mipLevels = 1;
        description.kind = kResourceTexture2D;
        Ax::Texture* texture = device->CreateTexture(description);
        EXPECT_NE(texture, nullptr);
        if (texture == nullptr) return nullptr;
        resources.emplace_back(texture);
        auto* native = static_cast<HxTexture11*>(texture);
        // Format 1 (A8R8G8B8) keeps blue, green, red, alpha in memory order: the word as it is.
        Device().Context()->UpdateSubresource(native->Native(), 0, nullptr, &argb, 4, 4);
        return texture;
    }
    // One triangle over the whole target, facing the camera (normal -z), at depth `z` in camera
    // space, with the vertex colours and texture coordinate 0 at (0.5, 0.5).
    void DrawFullTarget(float z, std::uint32_t diffuse, std::uint32_t specular, std::uint8_t bone = 0) {
        EngineVertex vertices[3] = {};
        const float corners[3][2] = {{-1, -1}, {-1, 3}, {3, -1}};
        for (int i = 0; i < 3; ++i) {
            vertices[i].position[0] = corners[i][0];
            vertices[i].position[1] = corners[i][1];
            vertices[i].position[2] = z;
            vertices[i].normal[2] = -1;
            vertices[i].diffuse = diffuse;
            vertices[i].specular = specular;
            vertices[i].TexCoord(0)[0] = vertices[i].TexCoord(0)[1] = 0.5f;
            vertices[i].blendWeights[0] = 1;  // all of the first bone
            vertices[i].boneIndices[0] = bone;
        }
        UseVertices(vertices, 3);
        ASSERT_TRUE(Pipeline().CommitState());
        device->Draw(3, 0);
        ASSERT_EQ(Device().Context()->lastDrawError(), "");
    }
    // Camera space is object space; the projection keeps x and y and maps z 0..100 to depth 0..1
    // with w = 1, so a vertex's camera depth is its z.
    void Transforms() {
        const float identity[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
        const float projection[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 0.01f, 0, 0, 0, 0, 1};
        Pipeline().SetWorldTransform(identity);
        Pipeline().SetWorldViewInverseTranspose(identity);
        Pipeline().SetWorldViewProjection(projection);
    }
    std::uint32_t Centre(Ax::Texture* target, std::uint32_t size) {
        const std::vector<std::uint32_t> pixels = Pixels(Device(), target);
        return pixels.size() == size * size ? pixels[(size / 2) * size + size / 2] : 0;
    }
};

// The global ambient colour has no pipeline setter; the renderer's scenes keep the effect's value.
void SetGlobalAmbient(HxLegacyPipeline11& pipeline, const float* rgba) {
    const float* vectors[1] = {rgba};
    ASSERT_TRUE(pipeline.Effect().SetVector(pipeline.Variable(kAmbient), vectors, 0, 1));
}

TEST_F(LegacyPipeline11Test, InitialisesEveryVariableWithItsDefault) {
    MakeDevice();
    HxLegacyPipeline11& pipeline = Pipeline();
    EXPECT_EQ(device->GetExtension(kExtensionLegacyPipeline), static_cast<Axe::LegacyPipeline*>(&pipeline))
        << "made once";
    EXPECT_NE(pipeline.GetInputLayout(), kNoInputLayout);
    EXPECT_TRUE(pipeline.BeginScene());
    for (std::uint32_t v = 0; v < kEmulationVariableCount; ++v) {
        EXPECT_NE(pipeline.Variable(static_cast<EmulationVariable>(v)), 0u) << kEmulationVariableNames[v];
    }
    struct IntDefault {
        EmulationVariable variable;
        std::uint32_t element;
        std::int32_t value;
    };
    for (const IntDefault& d :
         {IntDefault{kDiffuseMaterialSource, 0, 1}, IntDefault{kSpecularMaterialSource, 0, 2},
          IntDefault{kAmbientMaterialSource, 0, 0}, IntDefault{kLighting, 0, 1}, IntDefault{kLocalViewerEnable, 0, 1},
          IntDefault{kSpecularEnable, 0, 0}, IntDefault{kAlphaFunc, 0, 7}, IntDefault{kFogType, 0, 0},
          IntDefault{kTextureColorOp, 0, 8}, IntDefault{kTextureColorOp, 1, 0}, IntDefault{kTextureAlphaOp, 0, 1},
          IntDefault{kTextureAlphaOp, 7, 0}, IntDefault{kTextureColorArgA, 3, 5}, IntDefault{kTextureAlphaArgB, 6, 1},
          IntDefault{kTextureColorArgC, 2, 0}, IntDefault{kTextureCoordIndex, 5, 5},
          IntDefault{kTextureUsesCoord, 4, 1}, IntDefault{kVertexBlend, 0, 0}}) {
        EXPECT_EQ(Int(d.variable, d.element), d.value)
            << kEmulationVariableNames[d.variable] << "[" << d.element << "]";
    }
    EXPECT_EQ(Float(kFogRangeFar), 1.0f);
    EXPECT_EQ(Float(kFogDensity), 1.0f);
    // The lamp structure: 8 elements of 76 packed bytes, members at their own places.
    EffectParameterDescription lamp;
    ASSERT_TRUE(pipeline.Effect().GetParameterDesc(pipeline.Variable(kLamp), lamp));
    EXPECT_EQ(lamp.elements, 8u);
    EXPECT_EQ(lamp.structMembers, 6u);
    EXPECT_EQ(lamp.packedSize, 8u * 76u);
    EffectHandle technique = 0, pass = 0;
    ASSERT_TRUE(pipeline.Effect().GetTechniqueByName("basic11_transformed", &technique));
    ASSERT_TRUE(pipeline.Effect().GetPass(technique, 0, &pass));
    EXPECT_EQ(pipeline.CurrentPass(), pass) << "technique 1's pass to begin with";
}

std::uint32_t Topology(HxRenderDevice11& device) {
    std::uint32_t topology = 12345;
    device.Context()->IAGetPrimitiveTopology(&topology);
    return topology;
}

// Whether the context has a hull shader and a domain shader bound (each counted alone).
std::pair<bool, bool> TessellationBound(HxRenderDevice11& device) {
    native::HullShader11* hull = nullptr;
    native::DomainShader11* domain = nullptr;
    device.Context()->HSGetShader(&hull);
    device.Context()->DSGetShader(&domain);
    const std::pair<bool, bool> bound{hull != nullptr, domain != nullptr};
    if (hull) hull->Release();
    if (domain) domain->Release();
    return bound;
}

// A factor other than 1 selects "basic11" and, when the pass changes, the three-point patch list;
// exactly 1 selects "basic11_transformed", the triangle list and no tessellation stages. Only a
// change of pass touches the topology; every call sets gfTweenFactor.
TEST_F(LegacyPipeline11Test, TweenFactorSelectsThePass) {
    MakeDevice();
    MakeTarget(8, 8);
    HxLegacyPipeline11& pipeline = Pipeline();
    EffectHandle basic = 0, transformed = 0, basicPass = 0, transformedPass = 0;
    ASSERT_TRUE(pipeline.Effect().GetTechniqueByName("basic11", &basic));
    ASSERT_TRUE(pipeline.Effect().GetTechniqueByName("basic11_transformed", &transformed));
    ASSERT_TRUE(pipeline.Effect().GetPass(basic, 0, &basicPass));
    ASSERT_TRUE(pipeline.Effect().GetPass(transformed, 0, &transformedPass));
    device->SetPrimitiveTopology(5);  // a strip: the first 1.0 keeps the pass, so nothing changes
    pipeline.SetTweenFactor(1.0f);
    EXPECT_EQ(pipeline.CurrentPass(), transformedPass);
    EXPECT_EQ(Topology(Device()), 5u);
    EXPECT_EQ(Float(kTweenFactor), 1.0f);

    pipeline.SetTweenFactor(0.5f);
    EXPECT_EQ(pipeline.CurrentPass(), basicPass);
    EXPECT_EQ(Topology(Device()), 35u) << "the three-control-point patch list";
    EXPECT_EQ(Float(kTweenFactor), 0.5f);
    ASSERT_TRUE(pipeline.CommitState());
    EXPECT_EQ(TessellationBound(Device()), std::make_pair(true, true)) << "applying basic11 binds both stages";

    device->SetPrimitiveTopology(4);
    pipeline.SetTweenFactor(0.5f);
    EXPECT_EQ(pipeline.CurrentPass(), basicPass);
    EXPECT_EQ(Topology(Device()), 4u) << "the same pass again leaves the topology alone";
    EXPECT_EQ(TessellationBound(Device()), std::make_pair(true, true));
    pipeline.SetTweenFactor(0.25f);
    EXPECT_EQ(Float(kTweenFactor), 0.25f);

    device->SetPrimitiveTopology(35);
    pipeline.SetTweenFactor(1.0f);
    EXPECT_EQ(pipeline.CurrentPass(), transformedPass);
    EXPECT_EQ(Topology(Device()), 4u);
    EXPECT_EQ(TessellationBound(Device()), std::make_pair(false, false)) << "unbound without a commit";
    EXPECT_EQ(Float(kTweenFactor), 1.0f);
    ASSERT_TRUE(pipeline.CommitState());
    EXPECT_EQ(TessellationBound(Device()), std::make_pair(false, false));
}

// "basic11" really tessellates: a quad of two triangles drawn in wireframe shows the triangles'
// outlines at a tess factor of 1 and a mesh of inner edges at 4, and the pipeline statistics count
// the primitives the tessellator made (24 per triangle at 4, as the tessellator splits evenly).
TEST_F(LegacyPipeline11Test, BasicTechniqueTessellatesByTheTessFactor) {
    constexpr std::uint32_t kSize = 64;
    MakeDevice(kSize, kSize);
    Ax::Texture* target = MakeTarget(kSize, kSize);
    HxLegacyPipeline11& pipeline = Pipeline();
    Transforms();
    pipeline.SetLighting(0);
    ASSERT_TRUE(pipeline.SetRasterizerState(RasterizerDescription{2, 1, 0, 0.0f, 0.0f, kRasterDepthClip}));
    pipeline.SetTweenFactor(0.5f);
    // Two triangles covering the inner square from 8 to 56 pixels, white, clockwise.
    EngineVertex quad[6] = {};
    const float corners[6][2] = {{-0.75f, 0.75f},  {0.75f, 0.75f}, {-0.75f, -0.75f},
                                 {-0.75f, -0.75f}, {0.75f, 0.75f}, {0.75f, -0.75f}};
    for (int i = 0; i < 6; ++i) {
        quad[i].position[0] = corners[i][0];
        quad[i].position[1] = corners[i][1];
        quad[i].position[2] = 50;
        quad[i].diffuse = 0xFFFFFFFFu;
    }
    native::QueryDesc11 desc{native::D3D11_QUERY_PIPELINE_STATISTICS, 0};
    native::Query11* query = nullptr;
    ASSERT_EQ(Device().Native()->CreateQuery(&desc, &query), native::S_OK);
    natives.push_back(query);
    struct Case {
        float factor;
        std::uint64_t clipped;
        const char* screenshot;
    };
    std::vector<std::uint32_t> pixels[2];
    int at = 0;
    for (const Case& c : {Case{1, 2, "basic11_wireframe_factor1.png"}, Case{4, 48, "basic11_wireframe_factor4.png"}}) {
        SCOPED_TRACE(c.factor);
        ASSERT_TRUE(pipeline.Effect().SetFloat(pipeline.Variable(kTessFactor), &c.factor, 0, 1));
        ASSERT_TRUE(pipeline.Clear(1, 0xFF000000u, 1.0f, 0));
        UseVertices(quad, 6);
        device->SetPrimitiveTopology(35);  // as SetTweenFactor left it: UseVertices sets triangles
        ASSERT_TRUE(pipeline.CommitState());
        Device().Context()->Begin(query);
        device->Draw(6, 0);
        Device().Context()->End(query);
        ASSERT_EQ(Device().Context()->lastDrawError(), "");
        native::QueryDataPipelineStatistics11 counts;
        const native::HRESULT answer = orv::test::PollUntilAnswered(
            [&] { return Device().Context()->GetData(query, &counts, sizeof counts, 0); }, native::S_FALSE);
        ASSERT_EQ(answer, native::S_OK);
        EXPECT_EQ(counts.IAPrimitives, 2u);
        EXPECT_EQ(counts.HSInvocations, 2u);
        EXPECT_EQ(counts.CInvocations, c.clipped);
        SaveScreenshot(Device(), target, c.screenshot);
        pixels[at++] = Pixels(Device(), target);
    }
    // Lit pixels strictly inside the upper left triangle, away from its outline (rows and columns
    // 14 to 24 of the square from 8 to 56): none at factor 1, inner edges at 4.
    auto inside = [&](const std::vector<std::uint32_t>& image) {
        int lit = 0;
        for (std::uint32_t y = 14; y < 24; ++y)
            for (std::uint32_t x = 14; x < 24; ++x) lit += (image[y * kSize + x] & 0xFFFFFF) != 0;
        return lit;
    };
    ASSERT_EQ(pixels[0].size(), kSize * kSize);
    ASSERT_EQ(pixels[1].size(), kSize * kSize);
    EXPECT_EQ(inside(pixels[0]), 0);
    EXPECT_GT(inside(pixels[1]), 10);
}

TEST_F(LegacyPipeline11Test, LastStagesFollowTexturesAndOperations) {
    MakeDevice();
    HxLegacyPipeline11& pipeline = Pipeline();
    Ax::Texture* texture = Solid(0xFFFFFFFFu);
    ASSERT_EQ(pipeline.SetTexture(0, texture), 0);
    pipeline.SetTextureStageState(0, 0, 4 - 1);  // colour: modulate
    pipeline.SetTextureStageState(0, 3, 2 - 1);  // alpha: select argument 1
    ASSERT_TRUE(pipeline.CommitState());
    EXPECT_EQ(Int(kLastColor), 1);
    EXPECT_EQ(Int(kLastAlpha), 1);
    pipeline.SetTextureStageState(2, 0, 4 - 1);
    ASSERT_EQ(pipeline.SetTexture(2, texture), 0);
    ASSERT_TRUE(pipeline.CommitState());
    EXPECT_EQ(Int(kLastColor), 3);
    EXPECT_EQ(Int(kLastAlpha), 1);
    ASSERT_EQ(pipeline.SetTexture(2, nullptr), 0);
    ASSERT_TRUE(pipeline.CommitState());
    EXPECT_EQ(Int(kLastColor), 1);
    // Blend-diffuse-alpha has no code: it reaches the effect as disabled.
    pipeline.SetTextureStageState(1, 0, 12 - 1);
    EXPECT_EQ(Int(kTextureColorOp, 1), 0);
    // Arguments and the constant colour.
    pipeline.SetTextureStageState(1, 1, static_cast<std::uint32_t>(0 - 1));  // diffuse
    EXPECT_EQ(Int(kTextureColorArgA, 1), 2);
    pipeline.SetTextureStageState(1, 17, 0x80FF0000u);
    float constant[4] = {};
    ASSERT_TRUE(pipeline.Effect().GetFloat(pipeline.Variable(kTextureConstant), constant, 1, 1));
    EXPECT_NEAR(constant[0], 1.0f, 1e-5);
    EXPECT_NEAR(constant[3], 128 * 0.003921569f, 1e-5);
    // Alpha functions: 6 (not equal) and 0 (not a comparison) both become 5.
    pipeline.SetAlphaFunc(6);
    EXPECT_EQ(Int(kAlphaFunc), 5);
    pipeline.SetAlphaFunc(0);
    EXPECT_EQ(Int(kAlphaFunc), 5);
}

TEST_F(LegacyPipeline11Test, StateObjectsAndClears) {
    MakeDevice();
    HxLegacyPipeline11& pipeline = Pipeline();
    SamplerDescription samplers[9];
    for (SamplerDescription& s : samplers) s = SamplerDescription{0, 1, 1, 1, 1, 1, 0.0f, 1, 0, {}};
    EXPECT_FALSE(pipeline.SetSamplerStates(0, 9, samplers)) << "more than 8 samplers";
    EXPECT_FALSE(pipeline.SetSamplerStates(8, 8, samplers));
    EXPECT_TRUE(pipeline.SetSamplerStates(0, 8, samplers));
    EXPECT_TRUE(pipeline.SetSamplerStates(2, 4, samplers));
    samplers[3].addressU = 0;  // no such address mode: the sampler cannot be made
    EXPECT_FALSE(pipeline.SetSamplerStates(2, 4, samplers));
    BlendDescription blend;
    for (BlendTargetDescription& target : blend.targets) target = {1, 5, 6, 1, 2, 1, 1, 0xF};
    const float factor[4] = {1, 1, 1, 1};
    EXPECT_TRUE(pipeline.SetBlendState(blend, factor, 0xFFFFFFFFu));
    EXPECT_TRUE(pipeline.SetRasterizerState(RasterizerDescription{3, 1, 0, 0.0f, 0.0f, kRasterDepthClip}));
    EXPECT_FALSE(pipeline.SetRasterizerState(RasterizerDescription{7, 1, 0, 0.0f, 0.0f, 0})) << "no such fill mode";
    EXPECT_TRUE(pipeline.SetRasterizerState(RasterizerDescription{3, 1, 0, 0.0f, 0.0f, kRasterDepthClip}));
    EXPECT_TRUE(
        pipeline.SetDepthStencilState(DepthStencilDescription{1, 1, 4, 0, 0xFF, 0xFF, {1, 1, 1, 8}, {1, 1, 1, 8}}, 0));

    Ax::Texture* target = MakeTarget(8, 8);
    ASSERT_NE(target, nullptr);
    // Depth and stencil without a depth view: nothing is cleared, and the answer is true.
    ASSERT_TRUE(target->GetRenderTargetView()->Clear(0xFF102030u));
    EXPECT_TRUE(pipeline.Clear(kClearDepth | kClearStencil, 0xFFFFFFFFu, 1.0f, 0));
    EXPECT_EQ(Centre(target, 8) & 0xFFFFFF, 0x102030u);
    EXPECT_TRUE(pipeline.Clear(kClearTarget, 0xFF405060u, 1.0f, 0));
    EXPECT_EQ(Centre(target, 8) & 0xFFFFFF, 0x405060u);
}

// Lit and unlit, textured, fogged and alpha-tested draws: the centre pixel against the
// fixed-function formulas worked out by hand.
TEST_F(LegacyPipeline11Test, DrawsFollowTheFixedFunctionFormulas) {
    MakeDevice();
    HxLegacyPipeline11& pipeline = Pipeline();
    Ax::Texture* target = MakeTarget(16, 16);
    ASSERT_NE(target, nullptr);
    Transforms();
    pipeline.SetMaterialSources(1);  // every colour from the material
    const float diffuse[4] = {0.5f, 1.0f, 0.25f, 1}, ambient[4] = {1, 1, 1, 1}, none[4] = {0, 0, 0, 0};
    pipeline.SetMaterialDiffuse(diffuse);
    pipeline.SetMaterialAmbient(ambient);
    pipeline.SetMaterialEmissive(none);
    // A directional light shining along +z (into the screen) at half strength: n.l = 1.
    LightRecord light;
    light.type = 3;
    light.direction[2] = 1;
    light.diffuse[0] = light.diffuse[1] = light.diffuse[2] = 0.5f;
    ASSERT_EQ(pipeline.SetLight(0, light), 0);
    struct Step {
        const char* name;
        std::function<void()> change;
        std::uint32_t expected;
    };
    Ax::Texture* grey = Solid(0xFF808080u);
    const Step steps[] = {
        {"directional light", [] {}, 0x408020},
        {"ambient added",
         [&] {
             const float a[4] = {0.25f, 0.25f, 0.25f, 0};
             SetGlobalAmbient(pipeline, a);
         },
         0x80C060},
        {"modulated by a grey texture",
         [&] {
             pipeline.SetTexture(0, grey);
             pipeline.SetTextureStageState(0, 0, 4 - 1);
             pipeline.SetTextureStageState(0, 1, 2 - 1);  // texture
             pipeline.SetTextureStageState(0, 2, 0 - 1);  // diffuse... as the current colour
         },
         0x406030},
        {"linear fog half way to white",
         [&] {
             pipeline.SetFogEnable(1);
             pipeline.SetFogType(3);
             const float range[2] = {0.0f, 100.0f};
             pipeline.SetFogRange(range);
             const float white[3] = {1, 1, 1};
             pipeline.SetFogColor(white);
         },
         0xA0B098},
        {"unlit: the vertex colour",
         [&] {
             pipeline.SetFogEnable(0);
             pipeline.SetLighting(0);
         },
         0x202020},
        {"a light of type 0 is off",
         [&] {
             pipeline.SetLighting(1);
             pipeline.SetTexture(0, nullptr);
             LightRecord off = light;
             off.type = 0;
             pipeline.SetLight(0, off);
             const float a[4] = {0, 0, 0, 0};
             SetGlobalAmbient(pipeline, a);
         },
         0x000000},
    };
    for (const Step& step : steps) {
        step.change();
        ASSERT_TRUE(target->GetRenderTargetView()->Clear(0xFF0000FFu));
        DrawFullTarget(50.0f, 0xFF404040u, 0xFF000000u);
        EXPECT_TRUE(NearRgb(Centre(target, 16), step.expected)) << step.name;
    }
    SaveScreenshot(Device(), target, "d3d11_emulation_steps.png");

    // The alpha test drops pixels below the reference.
    pipeline.SetLighting(0);
    pipeline.SetAlphaRef(0.5f);
    pipeline.SetAlphaFunc(7);  // greater-equal
    ASSERT_TRUE(target->GetRenderTargetView()->Clear(0xFF0000FFu));
    DrawFullTarget(50.0f, 0x40FF0000u, 0);  // alpha 0x40: dropped
    EXPECT_EQ(Centre(target, 16) & 0xFFFFFF, 0x0000FFu);
    DrawFullTarget(50.0f, 0xC0FF0000u, 0);  // alpha 0xC0: drawn
    EXPECT_TRUE(NearRgb(Centre(target, 16), 0xFF0000u));
}

// Vertex blending: with it on, each vertex goes through the bone palette entry its first index
// names (weight 1); bone 5 moves the triangle away to the right, bone 6 leaves it in place.
TEST_F(LegacyPipeline11Test, VertexBlendingUsesTheBonePalette) {
    MakeDevice();
    HxLegacyPipeline11& pipeline = Pipeline();
    Ax::Texture* target = MakeTarget(16, 16);
    ASSERT_NE(target, nullptr);
    Transforms();
    pipeline.SetLighting(0);
    const float away[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 10, 0, 0, 1};  // x + 10
    const float identity[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
    pipeline.SetBoneMatrix(5, away);
    pipeline.SetBoneMatrix(6, identity);
    struct Case {
        std::uint32_t blend;
        std::uint8_t bone;
        bool drawn;
    };
    for (const Case& c : {Case{0, 5, true}, Case{1, 5, false}, Case{1, 6, true}, Case{0x100, 5, true}}) {
        pipeline.SetVertexBlend(c.blend);  // only the low byte counts
        ASSERT_TRUE(target->GetRenderTargetView()->Clear(0xFF0000FFu));
        DrawFullTarget(50.0f, 0xFFFF0000u, 0, c.bone);
        EXPECT_EQ((Centre(target, 16) & 0xFFFFFF) == 0xFF0000u, c.drawn) << c.blend << " " << int{c.bone};
    }
}

}  // namespace
}  // namespace orv::render::d3d11::test
