// The fixed-function states of a brush, as pending values of a render-state cache: blend modes,
// alpha test, texture stages and samplers, colour writes, culling, fill and shade, fog, depth,
// colour sources, local viewer, lighting and the material.
#include "pipeline/draw/material_states.h"

#include <gtest/gtest.h>

#include <bit>
#include <functional>
#include <string>
#include <vector>

#include "geometry/meshes/surface_record.h"
#include "render/math/matrix_ops.h"

namespace orv::pipeline::test {
namespace {

using namespace render::core;
using geometry::SurfaceRecord;

// One expected pending value: a render state, a stage state (stage, position) or a sampler state.
struct Expect {
    // Chooses which of the cache's three tables Pending reads. A new kind needs its own branch
    // there, because the default branch treats whatever is not kState or kStage as a sampler.
    enum Kind { kState, kStage, kSampler } kind;
    // The stage or sampler number. Rs sets it to 0, and Pending ignores it for render states.
    std::uint32_t unit;
    std::uint32_t position;
    std::uint32_t value;
};
Expect Rs(std::uint32_t position, std::uint32_t value) { return {Expect::kState, 0, position, value}; }
Expect Tss(std::uint32_t stage, std::uint32_t position, std::uint32_t value) {
    return {Expect::kStage, stage, position, value};
}
Expect Samp(std::uint32_t sampler, std::uint32_t position, std::uint32_t value) {
    return {Expect::kSampler, sampler, position, value};
}
// Pending values are 32-bit integers, so a float state is compared by its bit pattern and must
// match exactly: F(0.5f) is 0x3F000000, not a rounded 0 or 1.
std::uint32_t F(float value) { return std::bit_cast<std::uint32_t>(value); }

// The cache, surface, camera and texture records live for a whole test, and the table-driven tests
// run all their cases on them. Whatever a case changes therefore has to be put back at the top of
// the loop, or it leaks into the next case.
class MaterialStates : public ::testing::Test {
 public:
    void SetUp() override {
        surface = geometry::NewSurface();
        ASSERT_NE(surface, nullptr);
        render::Mat4Identity(orthographic);
        perspective = orthographic;
        // These two elements are the only difference between the projections: the identity has 0
        // and 1 here, the perspective one 1 and 0. The tests rely on it for the local viewer
        // state, which is expected to be 1 with the perspective matrix and 0 with the orthographic
        // one.
        perspective.m[11] = 1.0f;
        perspective.m[15] = 0.0f;
        // Builds the chain from handle to record to image that a layer is followed through. The
        // pointers refer to fixture members, so they stay valid for as long as the surface uses
        // them.
        for (int i = 0; i < 3; ++i) {
            records[i].image = &images[i];
            handles[i].record = &records[i];
        }
    }
    void TearDown() override {
        // The layer handles are the test's own: the surface's brush must not release them.
        for (auto& layer : surface->brush.layers) layer = nullptr;
        // The compact list holds the same pointers as the slots, and in the stale-list case it is
        // the only place that holds them, so clearing the slots alone would not be enough.
        for (auto& layer : surface->brush.activeLayers) layer = nullptr;
        geometry::DeleteSurfaceRecord(surface);
    }
    // Puts handle i in layer slot `slot` and rebuilds the compact list.
    void Layer(std::uint32_t slot, int i) {
        geometry::BrushRecord& brush = surface->brush;
        brush.layers[slot] = &handles[i];
        // The compact list keeps slot order but closes the gaps: with handles in slots 0 and 2,
        // the second lands at index 1. Earlier calls stay in force, so two calls give two layers.
        // The old entries are cleared first so that none survives past the new end.
        int n = 0;
        for (auto& active : brush.activeLayers) active = nullptr;
        for (auto* layer : brush.layers)
            if (layer != nullptr) brush.activeLayers[n++] = layer;
    }
    std::uint32_t Pending(const Expect& e) const {
        switch (e.kind) {
            case Expect::kState:
                return cache.renderStates.at(e.position).pending;
            case Expect::kStage:
                // Each table is flat, with one block of states per unit, so position p of stage s
                // sits at s * kStageStatesPerStage + p. The at() call catches an index past the
                // whole table, but a position too large for its block reads the next stage's
                // entry.
                return cache.stageStates.at(e.unit * kStageStatesPerStage + e.position).pending;
            default:
                return cache.samplerStates.at(e.unit * kSamplerStatesPerSampler + e.position).pending;
        }
    }

    RenderStateCache cache;
    SurfaceRecord* surface = nullptr;
    scene::CameraRecord camera;
    render::Matrix4x4 perspective, orthographic;
    geometry::TextureImage images[3];
    geometry::TextureRecord records[3];
    geometry::TextureHandle handles[3];
};

TEST_F(MaterialStates, BrushesGiveTheirStates) {
    struct Case {
        std::string what;
        // Receives the fixture as well as the brush properties, since layers, surface flags,
        // camera and device caps lie outside the properties. It runs after the reset, so a case
        // states only what differs from the defaults.
        std::function<void(MaterialStates&, geometry::BrushProperties&)> set;
        std::vector<Expect> expected;
        // The expected return value of ApplyMaterialStates. It is checked for every case,
        // including those that list no blend state.
        bool blending = false;
        // When false, a null camera is passed, so any fog must come from the brush alone.
        bool withCamera = false;
    };
    const std::vector<Case> cases = {
        {"blend 1, opaque: no blending",
         [](auto&, auto& b) { b.blend = 1; },
         {Rs(kRsAlphaBlendEnable, 0), Rs(kRsAlphaTestEnable, 0), Rs(kRsZWriteEnable, 1), Rs(kRsZFunc, 4)}},
        {"blend 0 on a transparent surface behaves as 1",
         [](auto& t, auto& b) {
             b.blend = 0;
             t.surface->flags |= geometry::kSurfTransparent;
         },
         {Rs(kRsAlphaBlendEnable, 1), Rs(kRsBlendOp, 1), Rs(kRsSrcBlend, 5), Rs(kRsDestBlend, 6)},
         true},
        {"blend 8 on a transparent surface behaves as 1",
         [](auto& t, auto& b) {
             b.blend = 8;
             t.surface->flags |= geometry::kSurfTransparent;
         },
         {Rs(kRsSrcBlend, 5), Rs(kRsDestBlend, 6)},
         true},
        {"blend 2",
         [](auto&, auto& b) { b.blend = 2; },
         {Rs(kRsBlendOp, 1), Rs(kRsSrcBlend, 2), Rs(kRsDestBlend, 4)},
         true},
        {"blend 3",
         [](auto&, auto& b) { b.blend = 3; },
         {Rs(kRsBlendOp, 1), Rs(kRsSrcBlend, 1), Rs(kRsDestBlend, 3)},
         true},
        {"blend 4",
         [](auto&, auto& b) { b.blend = 4; },
         {Rs(kRsBlendOp, 1), Rs(kRsSrcBlend, 9), Rs(kRsDestBlend, 3)},
         true},
        {"blend 5 with depth flags 0: test on, writes off, less-equal",
         [](auto&, auto& b) { b.blend = 5; },
         {Rs(kRsBlendOp, 1), Rs(kRsSrcBlend, 2), Rs(kRsDestBlend, 2), Rs(kRsZEnable, 1), Rs(kRsZWriteEnable, 0),
          Rs(kRsZFunc, 4)},
         true},
        {"blend 6",
         [](auto&, auto& b) { b.blend = 6; },
         {Rs(kRsBlendOp, 3), Rs(kRsSrcBlend, 2), Rs(kRsDestBlend, 2)},
         true},
        {"blend 7",
         [](auto&, auto& b) { b.blend = 7; },
         {Rs(kRsBlendOp, 2), Rs(kRsSrcBlend, 2), Rs(kRsDestBlend, 2)},
         true},
        {"a masked layer on an opaque surface: alpha test, and the texture alpha multiplied in",
         [](auto& t, auto&) {
             // The surface is not transparent, so blending must stay off while alpha testing comes
             // on. The stage 0 alpha operation becomes 4, where a plain layer on an opaque surface
             // gets 2, as the next case shows.
             t.records[0].mapping.flags = 0x2;
             t.Layer(0, 0);
             t.surface->flags |= geometry::kSurfTextureFlag2;
         },
         {Rs(kRsAlphaBlendEnable, 0), Rs(kRsAlphaTestEnable, 1), Rs(kRsAlphaFunc, 5), Rs(kRsAlphaRef, 128),
          Tss(0, kTssAlphaOp, 4), Tss(0, kTssAlphaArg1, 2), Tss(0, kTssAlphaArg2, 1)}},
        {"layers in slots 0 and 2: coordinate sets 0 and 2, then stage 2 off",
         [](auto& t, auto&) {
             // Stages follow the compact list while coordinate sets follow the slot: handle 1 is
             // drawn by stage 1 but reads set 2, the number of its slot. Checking stages 2 and 7
             // covers both ends of the run that must be switched off.
             t.Layer(0, 0);
             t.Layer(2, 1);
         },
         {Tss(0, kTssTexCoordIndex, 0), Tss(1, kTssTexCoordIndex, 2), Tss(0, kTssColorOp, 4), Tss(1, kTssColorOp, 4),
          Tss(2, kTssColorOp, 1), Tss(2, kTssAlphaOp, 1), Tss(7, kTssColorOp, 1), Tss(0, kTssColorArg1, 2),
          Tss(0, kTssColorArg2, 1), Tss(0, kTssAlphaOp, 2), Tss(0, kTssAlphaArg1, 1)}},
        {"a layer in the last slot reads coordinate set 3 at most",
         [](auto& t, auto&) { t.Layer(7, 0); },
         {Tss(0, kTssTexCoordIndex, 3), Tss(1, kTssColorOp, 1)}},
        {"an own coordinate set of 5 becomes 3",
         [](auto& t, auto&) {
             // With this flag the set comes from the record instead of the slot. Slot 0 would give
             // 0, so the expected 3 shows both that the record's 5 was used and that it was
             // capped.
             t.records[0].mapping.mappingFlags = geometry::kMappingOwnCoordinateSet;
             t.records[0].coordinateSet = 5;
             t.Layer(0, 0);
         },
         {Tss(0, kTssTexCoordIndex, 3)}},
        {"texture blends and alpha, sampler flags, mip bias, texture matrix",
         [](auto& t, auto&) {
             // The two layers share no flag bit, so each address and filter state is seen with two
             // different values: address U is 3 then 2, and V is 2 then 3. Only the first has the
             // matrix flag, hence transform flags 2 on stage 0 and 0 on stage 1.
             t.records[0].mapping.blend = 3;
             t.records[0].mapping.flags = 0x1 | 0x4 | 0x20 | 0x40;
             t.records[0].mipBias = 0.5f;
             t.records[0].mapping.mappingFlags = geometry::kMappingMatrixInForce;
             t.records[1].mapping.blend = 10;
             t.records[1].mapping.flags = 0x8 | 0x10 | 0x80;
             t.Layer(0, 0);
             t.Layer(1, 1);
         },
         {Tss(0, kTssColorOp, 11), Tss(0, kTssAlphaOp, 4), Tss(0, kTssTextureTransformFlags, 2),
          Samp(0, kSampAddressU, 3), Samp(0, kSampAddressV, 2), Samp(0, kSampMagFilter, 1), Samp(0, kSampMinFilter, 1),
          Samp(0, kSampMipFilter, 2), Samp(0, kSampMipLodBias, F(0.5f)), Tss(1, kTssColorOp, 24),
          Tss(1, kTssAlphaOp, 2), Tss(1, kTssTextureTransformFlags, 0), Samp(1, kSampAddressU, 2),
          Samp(1, kSampAddressV, 3), Samp(1, kSampMagFilter, 2), Samp(1, kSampMipFilter, 0)}},
        {"a stale compact list stays within the eight slots",
         [](auto& t, auto&) {
             // Writes the compact list directly instead of through Layer, so neither handle is in
             // any slot. A search for its slot finds nothing and must stop at the end of the
             // slots; the coordinate set then comes out at the cap of 3.
             t.surface->brush.activeLayers[0] = &t.handles[0];
             t.surface->brush.activeLayers[1] = &t.handles[1];
         },
         {Tss(0, kTssTexCoordIndex, 3), Tss(1, kTssTexCoordIndex, 3), Tss(2, kTssColorOp, 1)}},
        {"no layers: every stage off",
         [](auto&, auto&) {},
         {Tss(0, kTssColorOp, 1), Tss(0, kTssAlphaOp, 1), Tss(7, kTssColorOp, 1)}},
        {"colour mask bits 4 and 7 with colour-write support: green and blue",
         [](auto& t, auto& b) {
             // All four channels make 15. The two bits take away 1 and 8, which leaves 2 + 4 = 6,
             // green and blue. The caps bit has to be set here because the loop clears it before
             // each case.
             b.flags |= 0x10 | 0x80;
             t.cache.caps.primitiveMiscCaps = 0x80;
         },
         {Rs(kRsColorWriteEnable, 6)}},
        {"colour mask bits without colour-write support: every channel",
         [](auto&, auto& b) { b.flags |= 0x10 | 0x80; },
         {Rs(kRsColorWriteEnable, 15)}},
        {"culling, fill and shade",
         [](auto&, auto& b) {
             b.culling = 1;
             b.fillMode = 1;
             b.shading = 1;
         },
         {Rs(kRsCullMode, 2), Rs(kRsFillMode, 2), Rs(kRsShadeMode, 1)}},
        {"no culling, points, Gouraud",
         [](auto&, auto& b) {
             b.culling = 2;
             b.fillMode = 2;
             b.shading = 7;
         },
         {Rs(kRsCullMode, 1), Rs(kRsFillMode, 1), Rs(kRsShadeMode, 2)}},
        {"no depth test", [](auto&, auto& b) { b.zFlags = 1; }, {Rs(kRsZEnable, 0)}},
        {"no depth writes, custom function greater",
         [](auto&, auto& b) { b.zFlags = 2 | 4 | 0x80; },
         {Rs(kRsZEnable, 1), Rs(kRsZWriteEnable, 0), Rs(kRsZFunc, 5)}},
        {"custom function: the first bit wins (never before always)",
         [](auto&, auto& b) { b.zFlags = 4 | 0x8 | 0x200; },
         {Rs(kRsZFunc, 1)}},
        {"vertex colour and vertex specular",
         [](auto&, auto& b) { b.flags |= geometry::kBrushUseVertexColour | geometry::kBrushUseVertexSpecular; },
         {Rs(kRsDiffuseMaterialSource, 1), Rs(kRsSpecularMaterialSource, 2), Rs(kRsSpecularEnable, 1)}},
        {"a specular colour switches specular on",
         [](auto&, auto& b) {
             // One non-zero channel is enough to switch specular on, so a check of red alone would
             // fail here.
             b.specular = {0.0f, 0.5f, 0.0f, 1.0f};
         },
         {Rs(kRsSpecularMaterialSource, 0), Rs(kRsSpecularEnable, 1), Rs(kRsDiffuseMaterialSource, 0),
          Rs(kRsLighting, 1), Rs(kRsNormalizeNormals, 1), Rs(kRsEmissiveMaterialSource, 0), Rs(kRsLocalViewer, 1)}},
        {"full bright with vertex colour: the vertex colours drive the emissive source",
         [](auto&, auto& b) {
             b.flags |= geometry::kBrushFullBright | geometry::kBrushUseVertexColour;
             // A white specular colour would switch specular on by itself; the expected 0 shows
             // that full bright takes precedence.
             b.specular = {1.0f, 1.0f, 1.0f, 1.0f};
         },
         {Rs(kRsNormalizeNormals, 0), Rs(kRsSpecularEnable, 0), Rs(kRsEmissiveMaterialSource, 1)}},
        {"camera fog with the brush's far range",
         [](auto& t, auto& b) {
             // The brush word 0x40 replaces only the far distance: the end is the brush's 55, not
             // 100, while the start stays at the camera's 10 although the brush has a near of 2.
             // The colour changes byte order on the way, 0x332211 becoming 0x112233.
             t.camera.fogMode = 1 | 0x8;
             t.camera.fogColour = 0x332211;
             t.camera.fogNear = 10.0f;
             t.camera.fogFar = 100.0f;
             t.camera.fogDensity = 0.25f;
             b.fogMode = 0x40;
             b.fogFar = 55.0f;
             b.fogNear = 2.0f;
         },
         {Rs(kRsFogEnable, 1), Rs(kRsFogColor, 0x112233), Rs(kRsFogStart, F(10.0f)), Rs(kRsFogEnd, F(55.0f)),
          Rs(kRsFogDensity, F(0.25f)), Rs(kRsFogVertexMode, 3), Rs(kRsRangeFogEnable, 0)},
         false,
         true},
        {"brush fog word 0x200 under a fogging camera: no fog",
         [](auto& t, auto& b) {
             t.camera.fogMode = 1;
             b.fogMode = 0x200;
         },
         {Rs(kRsFogEnable, 0)},
         false,
         true},
        {"the brush's own exponential fog without a camera, range-based",
         [](auto&, auto& b) {
             b.fogMode = 2 | 8;
             b.fogColour = 0x0000FF;
             b.fogDensity = 0.5f;
         },
         {Rs(kRsFogEnable, 1), Rs(kRsFogColor, 0xFF0000), Rs(kRsFogVertexMode, 1), Rs(kRsFogDensity, F(0.5f)),
          Rs(kRsRangeFogEnable, 1)}},
        {"squared exponential fog of a camera",
         [](auto& t, auto&) { t.camera.fogMode = 4; },
         {Rs(kRsFogEnable, 1), Rs(kRsFogVertexMode, 2)},
         false,
         true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Without this, pending values left by the previous case could satisfy an expectation that
        // the current brush never wrote.
        cache.AssumeDeviceDefaultStates();
        cache.caps.primitiveMiscCaps = 0;
        // Only the mode is reset. The colour, distances and density of an earlier fog case remain,
        // so a later case that checks them must set them itself.
        camera.fogMode = 0;
        surface->flags = geometry::kSurfLive;
        surface->brush.properties = geometry::DefaultBrushProperties();
        for (auto& layer : surface->brush.layers) layer = nullptr;
        for (auto& layer : surface->brush.activeLayers) layer = nullptr;
        for (auto& record : records) record = geometry::TextureRecord{};
        // Assigning a fresh record also wiped its image pointer. The handles need no repair, as
        // the records are overwritten in place and keep their addresses.
        for (int i = 0; i < 3; ++i) records[i].image = &images[i];
        c.set(*this, surface->brush.properties);
        const bool blending = ApplyMaterialStates(cache, *surface, c.withCamera ? &camera : nullptr, perspective);
        EXPECT_EQ(blending, c.blending);
        for (const Expect& e : c.expected)
            EXPECT_EQ(Pending(e), e.value) << "kind " << e.kind << " unit " << e.unit << " position " << e.position;
    }
}

TEST_F(MaterialStates, TheMaterialIsSentOnlyWhenItChanges) {
    geometry::BrushProperties& brush = surface->brush.properties;
    brush.flags |= geometry::kBrushFullBright;
    brush.colour = {1.0f, 1.0f, 1.0f, 1.0f};
    // Red emissive on a white brush makes the green channel tell the two apart: 1 when the diffuse
    // colour is sent as emissive, 0 when the brush's own is.
    brush.emissive = {1.0f, 0.0f, 0.0f, 1.0f};
    ApplyMaterialStates(cache, *surface, nullptr, orthographic);
    EXPECT_EQ(cache.renderStates[kRsLocalViewer].pending, 0u) << "orthographic";
    EXPECT_EQ(cache.material.Emissive.g, 1.0f) << "full bright sends emissive = diffuse (white)";
    EXPECT_NE(cache.materialFlags & kMaterialHeld, 0u);
    brush.flags &= ~geometry::kBrushFullBright;
    // The cache already holds a material from the first call, so this one must notice that the
    // emissive colour differs and replace it.
    ApplyMaterialStates(cache, *surface, nullptr, orthographic);
    EXPECT_EQ(cache.material.Emissive.g, 0.0f);
    EXPECT_EQ(cache.material.Emissive.r, 1.0f);
}

// An untextured brush whose states are all still pending as the last one wrote them is not written
// again; whatever changed a pending value, or an input of the states, in between makes the next one
// write them. Each case applies the same brush twice around a change; the pending values must be
// those a fresh cache holds after one apply with the final inputs.
TEST_F(MaterialStates, StatesStillPendingAreNotWrittenAgainUnlessSomethingChanged) {
    struct Case {
        const char* name;
        std::function<void(MaterialStates&)> change;
    };
    const Case cases[] = {
        {"nothing", [](MaterialStates&) {}},
        {"a state set by other code", [](MaterialStates& t) { t.cache.SetRenderState(kRsCullMode, 1); }},
        {"a stage state set by other code", [](MaterialStates& t) { t.cache.SetStageState(0, kTssColorOp, 4); }},
        {"defaults assumed", [](MaterialStates& t) { t.cache.AssumeDeviceDefaultStates(); }},
        {"defaults queued", [](MaterialStates& t) { t.cache.QueueDefaultStates(); }},
        {"the flush, then a state set",
         [](MaterialStates& t) {
             t.cache.Flush();
             t.cache.SetRenderState(kRsZFunc, 8);
         }},
        {"the brush's blend", [](MaterialStates& t) { t.surface->brush.properties.blend = 3; }},
        {"the brush's culling", [](MaterialStates& t) { t.surface->brush.properties.culling = 1; }},
        {"the surface transparent", [](MaterialStates& t) { t.surface->flags |= geometry::kSurfTransparent; }},
        {"the camera's fog", [](MaterialStates& t) { t.camera.fogMode = 1; }},
        {"the camera's fog end",
         [](MaterialStates& t) {
             t.camera.fogMode = 1;
             // Moves the far distance from 100 to 50 between the two applies; a second apply
             // skipped as unchanged would leave states worked out from 100.
             t.camera.fogFar = 50.0f;
         }},
        {"the projection", [](MaterialStates& t) { t.perspective = t.orthographic; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        cache.AssumeDeviceDefaultStates();
        surface->flags &= ~geometry::kSurfTransparent;
        surface->brush.properties = geometry::DefaultBrushProperties();
        camera.fogMode = 1;
        camera.fogNear = 0.0f;
        camera.fogFar = 100.0f;
        // Rebuilt for every case because the projection case overwrites the perspective matrix
        // with the orthographic one.
        perspective = orthographic;
        perspective.m[11] = 1.0f;
        perspective.m[15] = 0.0f;
        ApplyMaterialStates(cache, *surface, &camera, perspective);
        c.change(*this);
        const bool blending = ApplyMaterialStates(cache, *surface, &camera, perspective);
        // Created after the change and never applied to before, so it has nothing to skip and
        // gives the reference result. The return values are compared too: an apply that skips its
        // writes must still report blending correctly.
        RenderStateCache fresh;
        EXPECT_EQ(ApplyMaterialStates(fresh, *surface, &camera, perspective), blending);
        // Compares the whole table, so states that the apply does not write must also agree
        // between a new cache and one that has assumed the device defaults.
        for (std::uint32_t i = 0; i < kCachedRenderStates; ++i)
            EXPECT_EQ(cache.renderStates[i].pending, fresh.renderStates[i].pending) << "render state " << i;
        for (std::uint32_t i = 0; i < kCachedStages * kStageStatesPerStage; ++i)
            EXPECT_EQ(cache.stageStates[i].pending, fresh.stageStates[i].pending) << "stage state " << i;
    }
}

}  // namespace
}  // namespace orv::pipeline::test
