// The same small lit, textured scenes drawn through the Direct3D 9-shaped device's fixed-function
// pipeline and through the Direct3D 11 emulation effect agree pixel for pixel within a small
// tolerance: lights of each type, texture stages, fog and the alpha test.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <functional>

#include "platform/d3d9/direct3d9.h"
#include "platform/d3d9/texture_upload.h"
#include "render/d3d11/legacy_pipeline11.h"
#include "tests/platform/d3d9/device/device_fixture.h"
#include "tests/render/d3d11/backend11_fixture.h"
#include "tests/support/screen/surface_png.h"

namespace orv::render::d3d11::test {
namespace {

namespace d9 = platform::d3d9;
constexpr int kSize = 64;

// A Direct3D 9 surface's pixels as 0xAARRGGBB words.
std::vector<std::uint32_t> Pixels9(const d9::Surface9& surface) {
    std::vector<std::uint8_t> bytes;
    std::vector<std::uint32_t> words;
    const platform::gfx::Texture* texture = surface.texture();
    if (texture == nullptr || !texture->Read(texture->WholeLevel(surface.level()), &bytes)) return words;
    words.resize(bytes.size() / 4);
    std::memcpy(words.data(), bytes.data(), words.size() * 4);
    return words;
}

class FixedFunctionMatch : public Backend11Test {
 protected:
    void SetUp() override {
        Backend11Test::SetUp();
        direct3d_ = d9::Direct3DCreate9(d9::D3D_SDK_VERSION);
        ASSERT_NE(direct3d_, nullptr);
        d9::PresentParameters9 p = d9::tests::WindowedParameters(kSize, kSize);
        ASSERT_EQ(
            direct3d_->CreateDevice(0, d9::D3DDEVTYPE_HAL, nullptr,
                                    d9::D3DCREATE_HARDWARE_VERTEXPROCESSING | d9::D3DCREATE_PUREDEVICE, &p, &d3d9_),
            d9::D3D_OK);
        ASSERT_EQ(d3d9_->CreateVertexDeclaration(d9::tests::kEngineDeclaration, &declaration_), d9::D3D_OK);
        ASSERT_EQ(d3d9_->SetVertexDeclaration(declaration_), d9::D3D_OK);
        MakeDevice(kSize, kSize);
        target_ = MakeTarget(kSize, kSize);
        pipeline_ = static_cast<HxLegacyPipeline11*>(
            static_cast<Axe::LegacyPipeline*>(device->GetExtension(kExtensionLegacyPipeline)));
        ASSERT_NE(pipeline_, nullptr);
        CommonState();
    }
    void TearDown() override {
        for (d9::Texture9* t : textures9_) t->Release();
        if (declaration_) declaration_->Release();
        if (d3d9_) d3d9_->Release();
        if (direct3d_) direct3d_->Release();
        Backend11Test::TearDown();
    }

    // A 2x2 texture of the four colours (0xAARRGGBB, rows first) on both devices, stage `stage`.
    void BindTexture(std::uint32_t stage, const std::uint32_t (&texels)[4]) {
        d9::Texture9* texture = nullptr;
        ASSERT_EQ(d9::CreateTextureForLoader(d3d9_, 2, 2, 1, 0, d9::D3DFMT_A8R8G8B8, d9::D3DPOOL_MANAGED, &texture),
                  d9::D3D_OK);
        textures9_.push_back(texture);
        ASSERT_EQ(d9::WriteLevel(texture, 0, 0, texels, 0, 0), d9::D3D_OK);
        ASSERT_EQ(d3d9_->SetTexture(stage, texture), d9::D3D_OK);
        TextureDescription description;
        description.width = description.height = 2;
        description.format = 1;
        description.mipLevels = 1;
        description.kind = kResourceTexture2D;
        Ax::Texture* texture11 = device->CreateTexture(description);
        ASSERT_NE(texture11, nullptr);
        resources.emplace_back(texture11);
        // The texture keeps red, green, blue, alpha in memory order.
        std::uint32_t rgba[4];
        for (int i = 0; i < 4; ++i) {
            rgba[i] = (texels[i] & 0xFF00FF00u) | ((texels[i] >> 16) & 0xFF) | ((texels[i] & 0xFF) << 16);
        }
        Device().Context()->UpdateSubresource(static_cast<HxTexture11*>(texture11)->Native(), 0, nullptr, rgba, 8, 16);
        ASSERT_EQ(pipeline_->SetTexture(stage, texture11), 0);
    }
    // A texture-stage state on both: the Direct3D 9 type and value, and the pipeline's type (the
    // state emulation's translation: operations and arguments arrive as the value minus one).
    void StageState(std::uint32_t stage, d9::D3DTEXTURESTAGESTATETYPE type, std::uint32_t value, std::uint32_t type11,
                    bool minusOne = true) {
        ASSERT_EQ(d3d9_->SetTextureStageState(stage, type, value), d9::D3D_OK);
        pipeline_->SetTextureStageState(stage, type11, minusOne ? value - 1 : value);
    }
    void RenderState(d9::D3DRENDERSTATETYPE state, std::uint32_t value) {
        ASSERT_EQ(d3d9_->SetRenderState(state, value), d9::D3D_OK);
    }
    // Both devices set a light (Direct3D 9: set and enabled).
    void Light(std::uint32_t index, const LightRecord& light) {
        d9::Light9 native;
        static_assert(sizeof(native) == sizeof(light));
        std::memcpy(&native, &light, sizeof native);
        ASSERT_EQ(d3d9_->SetLight(index, &native), d9::D3D_OK);
        ASSERT_EQ(d3d9_->LightEnable(index, light.type != 0), d9::D3D_OK);
        ASSERT_EQ(pipeline_->SetLight(index, light), 0);
    }

    // Identity transforms (camera space is object space, depth is z), material colours, linear
    // clamped filtering, stage 0 modulating texture and lit colour, stages from 1 off.
    void CommonState() {
        const float identity[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
        pipeline_->SetWorldTransform(identity);
        pipeline_->SetWorldViewInverseTranspose(identity);
        pipeline_->SetWorldViewProjection(identity);
        RenderState(d9::D3DRS_DIFFUSEMATERIALSOURCE, d9::D3DMCS_MATERIAL);
        RenderState(d9::D3DRS_SPECULARMATERIALSOURCE, d9::D3DMCS_MATERIAL);
        RenderState(d9::D3DRS_EMISSIVEMATERIALSOURCE, d9::D3DMCS_MATERIAL);
        RenderState(d9::D3DRS_AMBIENTMATERIALSOURCE, d9::D3DMCS_MATERIAL);
        pipeline_->SetMaterialSources(1);
        d9::Material9 material{{0.8f, 0.9f, 0.7f, 1}, {0.2f, 0.3f, 0.4f, 1}, {0, 0, 0, 0}, {0.1f, 0, 0.05f, 0}, 0};
        ASSERT_EQ(d3d9_->SetMaterial(&material), d9::D3D_OK);
        pipeline_->SetMaterialDiffuse(&material.Diffuse.r);
        pipeline_->SetMaterialAmbient(&material.Ambient.r);
        pipeline_->SetMaterialSpecular(&material.Specular.r);
        pipeline_->SetMaterialEmissive(&material.Emissive.r);
        for (std::uint32_t s = 0; s < 2; ++s) {
            ASSERT_EQ(d3d9_->SetSamplerState(s, d9::D3DSAMP_MINFILTER, d9::D3DTEXF_LINEAR), d9::D3D_OK);
            ASSERT_EQ(d3d9_->SetSamplerState(s, d9::D3DSAMP_MAGFILTER, d9::D3DTEXF_LINEAR), d9::D3D_OK);
            ASSERT_EQ(d3d9_->SetSamplerState(s, d9::D3DSAMP_ADDRESSU, d9::D3DTADDRESS_CLAMP), d9::D3D_OK);
            ASSERT_EQ(d3d9_->SetSamplerState(s, d9::D3DSAMP_ADDRESSV, d9::D3DTADDRESS_CLAMP), d9::D3D_OK);
        }
        const SamplerDescription linear[2] = {SamplerDescription{1, 1, 0, 3, 3, 3, 0.0f, 1, 0, {}},
                                              SamplerDescription{1, 1, 0, 3, 3, 3, 0.0f, 1, 0, {}}};
        ASSERT_TRUE(pipeline_->SetSamplerStates(0, 2, linear));
        StageState(0, d9::D3DTSS_COLOROP, d9::D3DTOP_MODULATE, 0);
        StageState(0, d9::D3DTSS_COLORARG1, d9::D3DTA_TEXTURE, 1);
        StageState(0, d9::D3DTSS_COLORARG2, d9::D3DTA_CURRENT, 2);
        StageState(0, d9::D3DTSS_ALPHAOP, d9::D3DTOP_SELECTARG1, 3);
        StageState(0, d9::D3DTSS_ALPHAARG1, d9::D3DTA_TEXTURE, 4);
        const std::uint32_t texels[4] = {0xFFFF8040u, 0xFF40FF80u, 0xFF8040FFu, 0xFFFFFFFFu};
        BindTexture(0, texels);
    }

    // Draws the quad over both targets (cleared to blue first) with the vertex colours.
    void Draw(std::uint32_t diffuse = 0xFFFFFFFFu) {
        const std::vector<EngineVertex> quad = d9::tests::Quad(-1, -1, 1, 1, 0.5f, d9::tests::Vertex(0, 0, 0, diffuse));
        ASSERT_EQ(d3d9_->Clear(0, nullptr, d9::D3DCLEAR_TARGET, 0xFF0000FFu, 1.0f, 0), d9::D3D_OK);
        ASSERT_EQ(d3d9_->BeginScene(), d9::D3D_OK);
        std::vector<std::uint16_t> indices(quad.size());
        for (std::size_t i = 0; i < indices.size(); ++i) indices[i] = static_cast<std::uint16_t>(i);
        ASSERT_EQ(d3d9_->DrawIndexedPrimitiveUP(d9::D3DPT_TRIANGLELIST, 0, static_cast<std::uint32_t>(quad.size()),
                                                static_cast<std::uint32_t>(quad.size() / 3), indices.data(),
                                                d9::D3DFMT_INDEX16, quad.data(), sizeof(EngineVertex)),
                  d9::D3D_OK);
        ASSERT_EQ(d3d9_->EndScene(), d9::D3D_OK);

        ASSERT_TRUE(target_->GetRenderTargetView()->Clear(0xFF0000FFu));
        UseVertices(quad.data(), static_cast<std::uint32_t>(quad.size()));
        device->SetPrimitiveTopology(topology11_);
        ASSERT_TRUE(pipeline_->CommitState());
        device->Draw(static_cast<std::uint32_t>(quad.size()), 0);
        ASSERT_EQ(Device().Context()->lastDrawError(), "");
    }

    // Every pixel's red, green and blue, the outermost rows and columns included, within
    // `tolerance` of the other device's; the worst difference and where it is otherwise. Both
    // devices fill every pixel of the quad over the whole target, but Direct3D 9 samples pixel
    // centres half a pixel away from Direct3D 11, which moves the linear texture gradient (a 2x2
    // texture over 64 pixels changes by up to 6 levels a pixel) by up to 3 levels and a rounding
    // step: hence 6.
    ::testing::AssertionResult Match(int tolerance = 6) {
        SwapChain9Holder chain(d3d9_);
        const std::vector<std::uint32_t> a = Pixels9(*chain.backBuffer);
        const std::vector<std::uint32_t> b = Pixels(Device(), target_);
        if (a.size() != b.size() || a.size() != static_cast<std::size_t>(kSize * kSize)) {
            return ::testing::AssertionFailure() << "sizes " << a.size() << " and " << b.size();
        }
        int worst = 0;
        std::size_t at = 0;
        for (std::size_t i = 0; i < a.size(); ++i) {
            for (int shift = 0; shift <= 16; shift += 8) {
                const int d =
                    std::abs(static_cast<int>((a[i] >> shift) & 0xFF) - static_cast<int>((b[i] >> shift) & 0xFF));
                if (d > worst) {
                    worst = d;
                    at = i;
                }
            }
        }
        if (worst <= tolerance) return ::testing::AssertionSuccess();
        char text[160];
        std::snprintf(text, sizeof text, "at (%zu, %zu) Direct3D 9 0x%06X, Direct3D 11 0x%06X: differs by %d",
                      at % kSize, at / kSize, a[at] & 0xFFFFFFu, b[at] & 0xFFFFFFu, worst);
        return ::testing::AssertionFailure() << text;
    }
    std::uint32_t Centre9() {
        SwapChain9Holder chain(d3d9_);
        return Pixels9(*chain.backBuffer)[(kSize / 2) * kSize + kSize / 2];
    }
    void SaveBoth(const std::string& name) {
        SwapChain9Holder chain(d3d9_);
        const std::vector<std::uint32_t> pixels = Pixels9(*chain.backBuffer);
        platform::win::Surface image(kSize, kSize);
        ASSERT_EQ(pixels.size(), image.pixels.size());
        for (std::size_t i = 0; i < pixels.size(); ++i) image.pixels[i] = pixels[i] & 0x00FFFFFFu;
        EXPECT_TRUE(orv::test::WriteSurfacePng(image, orv::test::ScreenshotPath("match_d3d9_" + name + ".png")));
        SaveScreenshot(Device(), target_, ("match_d3d11_" + name + ".png").c_str());
    }

    struct SwapChain9Holder {
        explicit SwapChain9Holder(d9::Device9* device) {
            if (device->GetSwapChain(0, &chain) == d9::D3D_OK) backBuffer = chain->backBuffer();
        }
        ~SwapChain9Holder() {
            if (chain) chain->Release();
        }
        d9::SwapChain9* chain = nullptr;
        d9::Surface9* backBuffer = nullptr;
    };

    d9::Direct3D9* direct3d_ = nullptr;
    d9::Device9* d3d9_ = nullptr;
    d9::VertexDeclaration9* declaration_ = nullptr;
    std::vector<d9::Texture9*> textures9_;
    HxLegacyPipeline11* pipeline_ = nullptr;
    Ax::Texture* target_ = nullptr;
    std::int32_t topology11_ = 4;  // what the Direct3D 11 draws use: the pipeline's choice
};

LightRecord MakeLight(std::int32_t type, std::initializer_list<float> diffuse) {
    LightRecord light;
    light.type = type;
    std::copy(diffuse.begin(), diffuse.end(), light.diffuse);
    light.specular[0] = light.specular[1] = light.specular[2] = 1;
    light.ambient[0] = light.ambient[1] = light.ambient[2] = 0.1f;
    light.range = 100;
    light.attenuation0 = 1;
    return light;
}

// One scene after another, each adding to the last: every step draws through both devices.
TEST_F(FixedFunctionMatch, LitTexturedScenesAgree) {
    struct Step {
        const char* name;
        std::function<void()> change;
        std::uint32_t diffuse;
    };
    const Step steps[] = {
        {"unlit",
         [&] {
             RenderState(d9::D3DRS_LIGHTING, 0);
             pipeline_->SetLighting(0);
         },
         0xFF80C0FFu},
        {"directional",
         [&] {
             RenderState(d9::D3DRS_LIGHTING, 1);
             pipeline_->SetLighting(1);
             LightRecord light = MakeLight(3, {0.9f, 0.8f, 0.6f, 1});
             light.direction[0] = 0.3f;
             light.direction[2] = 1;
             Light(0, light);
         },
         0xFFFFFFFFu},
        {"point light near the surface",
         [&] {
             LightRecord light = MakeLight(1, {0.5f, 0.7f, 0.9f, 1});
             light.position[0] = -0.5f;
             light.position[2] = 0.2f;
             light.attenuation1 = 0.5f;
             Light(1, light);
         },
         0xFFFFFFFFu},
        {"spot light",
         [&] {
             LightRecord light = MakeLight(2, {1, 0.2f, 0.2f, 1});
             light.position[0] = 0.4f;
             light.position[2] = -0.5f;
             light.direction[2] = 1;
             light.theta = 0.6f;
             light.phi = 1.4f;
             light.falloff = 1;
             Light(2, light);
         },
         0xFFFFFFFFu},
        {"specular",
         [&] {
             RenderState(d9::D3DRS_SPECULARENABLE, 1);
             pipeline_->SetSpecularEnable(1);
             d9::Material9 material{
                 {0.8f, 0.9f, 0.7f, 1}, {0.2f, 0.3f, 0.4f, 1}, {0.5f, 0.5f, 0.5f, 1}, {0.1f, 0, 0.05f, 0}, 8};
             ASSERT_EQ(d3d9_->SetMaterial(&material), d9::D3D_OK);
             pipeline_->SetMaterialSpecular(&material.Specular.r);
             pipeline_->SetMaterialPower(8);
         },
         0xFFFFFFFFu},
        {"second stage adds the texture factor",
         [&] {
             const std::uint32_t texels[4] = {0xFF000000u, 0xFF000000u, 0xFF000000u, 0xFF000000u};
             BindTexture(1, texels);
             RenderState(d9::D3DRS_TEXTUREFACTOR, 0xFF302010u);
             pipeline_->SetTextureStageState(1, 17, 0xFF302010u);  // the state emulation's constant
             StageState(1, d9::D3DTSS_COLOROP, d9::D3DTOP_ADD, 0);
             StageState(1, d9::D3DTSS_COLORARG1, d9::D3DTA_CURRENT, 1);
             StageState(1, d9::D3DTSS_COLORARG2, d9::D3DTA_TFACTOR, 2);
         },
         0xFFFFFFFFu},
        {"linear fog",
         [&] {
             RenderState(d9::D3DRS_FOGENABLE, 1);
             RenderState(d9::D3DRS_FOGVERTEXMODE, d9::D3DFOG_LINEAR);
             RenderState(d9::D3DRS_FOGCOLOR, 0xFF406080u);
             float start = 0.2f, end = 1.2f;
             std::uint32_t bits = 0;
             std::memcpy(&bits, &start, 4);
             RenderState(d9::D3DRS_FOGSTART, bits);
             std::memcpy(&bits, &end, 4);
             RenderState(d9::D3DRS_FOGEND, bits);
             pipeline_->SetFogEnable(1);
             pipeline_->SetFogType(d9::D3DFOG_LINEAR);
             const float range[2] = {start, end};
             pipeline_->SetFogRange(range);
             const float colour[3] = {0x40 / 255.0f, 0x60 / 255.0f, 0x80 / 255.0f};
             pipeline_->SetFogColor(colour);
         },
         0xFFFFFFFFu},
    };
    for (const Step& step : steps) {
        step.change();
        Draw(step.diffuse);
        EXPECT_TRUE(Match()) << step.name;
    }
    SaveBoth("lit_textured_fogged");
    EXPECT_NE(Centre9() & 0xFFFFFF, 0x0000FFu) << "the scene covers the target";
}

// The alpha test against the diffuse alpha (stage 0's alpha selects it): below the reference
// nothing is drawn on either device, at or above it both draw.
TEST_F(FixedFunctionMatch, AlphaTestAgrees) {
    RenderState(d9::D3DRS_LIGHTING, 0);
    pipeline_->SetLighting(0);
    StageState(0, d9::D3DTSS_ALPHAARG1, d9::D3DTA_DIFFUSE, 4);
    RenderState(d9::D3DRS_ALPHATESTENABLE, 1);
    RenderState(d9::D3DRS_ALPHAREF, 0x80);
    RenderState(d9::D3DRS_ALPHAFUNC, d9::D3DCMP_GREATEREQUAL);
    pipeline_->SetAlphaRef(0x80 * 0.003921569f);
    pipeline_->SetAlphaFunc(d9::D3DCMP_GREATEREQUAL);
    for (std::uint32_t alpha : {0x40u, 0x7Fu, 0x80u, 0xC0u}) {
        Draw(alpha << 24 | 0xFFFFFFu);
        EXPECT_TRUE(Match()) << std::hex << alpha;
        EXPECT_EQ((Centre9() & 0xFFFFFF) == 0x0000FFu, alpha < 0x80) << std::hex << alpha;
    }
    SaveBoth("alpha_test");
}

// "basic11" (a tween factor other than 1) draws each triangle as a flat patch split by gfTessFactor:
// split once or four times per edge, the lit, textured, fogged quad (culled as usual: the split
// triangles keep their winding) agrees with Direct3D 9 and with "basic11_transformed".
TEST_F(FixedFunctionMatch, TessellatedTechniqueAgrees) {
    LightRecord point = MakeLight(1, {0.5f, 0.7f, 0.9f, 1});
    point.position[0] = -0.5f;
    point.position[2] = 0.2f;
    point.attenuation1 = 0.5f;
    Light(0, point);
    LightRecord directional = MakeLight(3, {0.9f, 0.8f, 0.6f, 1});
    directional.direction[0] = 0.3f;
    directional.direction[2] = 1;
    Light(1, directional);
    RenderState(d9::D3DRS_FOGENABLE, 1);
    RenderState(d9::D3DRS_FOGVERTEXMODE, d9::D3DFOG_EXP);
    RenderState(d9::D3DRS_FOGCOLOR, 0xFF406080u);
    const float density = 0.6f;
    std::uint32_t bits = 0;
    std::memcpy(&bits, &density, 4);
    RenderState(d9::D3DRS_FOGDENSITY, bits);
    pipeline_->SetFogEnable(1);
    pipeline_->SetFogType(d9::D3DFOG_EXP);
    pipeline_->SetFogDensity(density);
    const float colour[3] = {0x40 / 255.0f, 0x60 / 255.0f, 0x80 / 255.0f};
    pipeline_->SetFogColor(colour);
    pipeline_->SetTweenFactor(1.0f);
    Draw();
    ASSERT_TRUE(Match()) << "basic11_transformed";
    const std::vector<std::uint32_t> transformed = Pixels(Device(), target_);

    pipeline_->SetTweenFactor(0.5f);
    topology11_ = 35;
    for (float factor : {1.0f, 4.0f}) {
        SCOPED_TRACE(factor);
        ASSERT_TRUE(pipeline_->Effect().SetFloat(pipeline_->Variable(kTessFactor), &factor, 0, 1));
        Draw();
        EXPECT_TRUE(Match());
        const std::vector<std::uint32_t> tessellated = Pixels(Device(), target_);
        ASSERT_EQ(tessellated.size(), transformed.size());
        int worst = 0;
        for (std::size_t i = 0; i < tessellated.size(); ++i) {
            for (int shift = 0; shift <= 16; shift += 8) {
                worst = std::max(worst, std::abs(static_cast<int>((tessellated[i] >> shift) & 0xFF) -
                                                 static_cast<int>((transformed[i] >> shift) & 0xFF)));
            }
        }
        EXPECT_LE(worst, 1) << "basic11 against basic11_transformed, every pixel";
        if (factor == 4.0f) SaveBoth("tessellated_factor4");
    }
}

}  // namespace
}  // namespace orv::render::d3d11::test
