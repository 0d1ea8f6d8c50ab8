/*
 * Turns a surface's brush into fixed-function Direct3D 9 states and hands them to the render-state
 * cache. ApplyMaterialStates is the way in: it has WriteBrushStates run the blending, texture, fog
 * and depth helpers in turn, then sends the tween factor and the material itself. The blending
 * result is passed on to the depth helper and back to the caller. The shared record g_written lets
 * successive untextured brushes with equal inputs skip the state writes while no other pending
 * state has changed; a textured brush drops the record.
 */
#include "pipeline/draw/material_states.h"

#include <bit>
#include <cstring>

#include "geometry/textures/render_textures.h"
#include "pipeline/draw/draw_state.h"

namespace orv::pipeline {
namespace {

using namespace render::core;
using geometry::BrushProperties;
using geometry::BrushRecord;
using geometry::SurfaceRecord;

// Direct3D 9 values the states take.
constexpr std::uint32_t kTopDisable = 1, kTopSelectArg1 = 2, kTopModulate = 4;
constexpr std::uint32_t kTaCurrent = 1, kTaTexture = 2;

std::uint32_t Bits(float value) { return std::bit_cast<std::uint32_t>(value); }

// Blend modes 2 to 7: BLENDOP, SRCBLEND, DESTBLEND.
struct BlendRow {
    std::uint32_t op, source, destination;
};
constexpr BlendRow kBlendRows[] = {
    {1, 2, 4},  // 2: add, one, inverse source colour
    {1, 1, 3},  // 3: zero, source colour (multiply)
    {1, 9, 3},  // 4: destination colour, source colour (multiply twice)
    {1, 2, 2},  // 5: one, one (add)
    {3, 2, 2},  // 6: reverse subtract
    {2, 2, 2},  // 7: subtract
};

bool ApplyBlending(RenderStateCache& cache, const SurfaceRecord& surface) {
    // Cleared before the choice, because both blended cases return early and would otherwise keep
    // an alpha test left pending by an earlier surface.
    cache.SetRenderState(kRsAlphaTestEnable, 0);
    const std::int32_t blend = surface.brush.properties.blend;
    if (blend >= 2 && blend <= 7) {
        // The table starts at mode 2, so the range check guards the index: mode 5 reads row 3, one
        // and one.
        const BlendRow& row = kBlendRows[blend - 2];
        cache.SetRenderState(kRsAlphaBlendEnable, 1);
        cache.SetRenderState(kRsBlendOp, row.op);
        cache.SetRenderState(kRsSrcBlend, row.source);
        cache.SetRenderState(kRsDestBlend, row.destination);
        return true;
    }
    // Blend modes outside 2 to 7, 0 and 1 among them, leave the choice to the surface flags. This
    // case is ordinary alpha blending: an alpha of 0.25 gives a quarter of the surface and three
    // quarters of what is behind it.
    if ((surface.flags & geometry::kSurfTransparent) != 0) {
        cache.SetRenderState(kRsAlphaBlendEnable, 1);
        cache.SetRenderState(kRsBlendOp, 1);
        cache.SetRenderState(kRsSrcBlend, 5);
        cache.SetRenderState(kRsDestBlend, 6);
        return true;
    }
    cache.SetRenderState(kRsAlphaBlendEnable, 0);
    if ((surface.flags & geometry::kSurfTextureFlag2) != 0) {
        // Function 5 is greater, so a pixel of alpha 129 is kept and one of 128 is dropped. Kept
        // pixels replace what is behind them, so the surface still counts as not blending.
        cache.SetRenderState(kRsAlphaTestEnable, 1);
        cache.SetRenderState(kRsAlphaFunc, 5);
        cache.SetRenderState(kRsAlphaRef, 128);
    }
    return false;
}

// Maps a layer's blend number to a texture operation: 2 add, 3 smooth add, 4 signed add, 5 signed
// add doubled, 6 subtract, 7 to 9 modulate times one, two and four, 10 dot product. Other numbers,
// 1 included, show the texture alone, as ApplyLayer makes it argument 1.
std::uint32_t ColourOperation(std::int32_t textureBlend) {
    switch (textureBlend) {
        case 2:
            return 7;
        case 3:
            return 11;
        case 4:
            return 8;
        case 5:
            return 9;
        case 6:
            return 10;
        case 7:
            return kTopModulate;
        case 8:
            return 5;
        case 9:
            return 6;
        case 10:
            return 24;
        default:
            return kTopSelectArg1;
    }
}

// Direct3D ends the cascade at the first disabled colour operation; the later stages are written
// too, so that no operation of an earlier brush stays pending in them.
void DisableStagesFrom(RenderStateCache& cache, std::uint32_t first) {
    for (std::uint32_t s = first; s < kCachedStages; ++s) {
        cache.SetStageState(s, kTssColorOp, kTopDisable);
        cache.SetStageState(s, kTssAlphaOp, kTopDisable);
    }
}

// Here stage is the position in the cascade, while layerSlot is the layer's place in the brush and
// serves only as the default coordinate set. A layer without an image still gets its states, with
// no texture bound.
void ApplyLayer(RenderStateCache& cache, std::uint32_t stage, std::uint32_t layerSlot,
                const geometry::TextureRecord& texture) {
    geometry::TextureImage* image = texture.image;
    render::facade::IMosk3DBaseTexture9* bound = image != nullptr ? image->deviceTexture : nullptr;
    if (image != nullptr && geometry::IsRenderTexture(*image)) {
        // A render texture that is not drawn every frame is drawn after the window's viewports
        // once a drawn surface uses it.
        geometry::QueueRenderTextureOnDemand(*image);
        // Sampling the texture that is being drawn into is undefined (in OpenGL as in Direct3D):
        // while it is the colour target the stage is bound to nothing.
        const RenderTargetRecord* target = cache.targets.requestedColour;
        if (bound != nullptr && target != nullptr && target->surface == bound->surface) bound = nullptr;
    }
    cache.SetTexture(stage, bound);
    const std::uint32_t flags = static_cast<std::uint32_t>(texture.mapping.flags);
    const std::uint32_t filter = (flags & 0x40) != 0 ? 1 : 2;
    cache.SetSamplerState(stage, kSampMagFilter, filter);
    cache.SetSamplerState(stage, kSampMinFilter, filter);
    cache.SetSamplerState(stage, kSampMipFilter, (flags & 0x80) != 0 ? 0 : 2);
    cache.SetSamplerState(stage, kSampMipLodBias, Bits(texture.mipBias));
    // Clamp is tested before mirror and wins when both bits are set: flags of 0x14 clamp U, while
    // V, with neither 0x8 nor 0x20, wraps.
    cache.SetSamplerState(stage, kSampAddressU, (flags & 0x4) != 0 ? 3 : (flags & 0x10) != 0 ? 2 : 1);
    cache.SetSamplerState(stage, kSampAddressV, (flags & 0x8) != 0 ? 3 : (flags & 0x20) != 0 ? 2 : 1);
    if ((texture.mapping.mappingFlags & geometry::kMappingMatrixInForce) != 0) {
        cache.SetStageState(stage, kTssTextureTransformFlags, 2);
        // The matrix goes straight to the pipeline, not through the cache's pending states;
        // without a pipeline only the transform flag is written.
        if (render::Axe::LegacyPipeline* pipeline = LegacyPipeline())
            pipeline->SetTextureTransform(stage, texture.matrix.m);
    } else {
        cache.SetStageState(stage, kTssTextureTransformFlags, 0);
    }
    std::uint32_t coordinates = (texture.mapping.mappingFlags & geometry::kMappingOwnCoordinateSet) != 0
                                    ? static_cast<std::uint32_t>(texture.coordinateSet)
                                    : layerSlot;
    // A layer in slot 5 without its own set reads set 3. A negative coordinateSet turns into a
    // huge unsigned value in the cast and ends at 3 as well.
    if (coordinates > 3) coordinates = 3;
    cache.SetStageState(stage, kTssTexCoordIndex, coordinates);
    cache.SetStageState(stage, kTssColorArg1, kTaTexture);
    // Current is the result of the stage before; at stage 0 Direct3D takes the diffuse colour for
    // it.
    cache.SetStageState(stage, kTssColorArg2, kTaCurrent);
    const std::int32_t blend = texture.mapping.blend;
    cache.SetStageState(stage, kTssColorOp, ColourOperation(blend));
    // Bit 0x2 multiplies in the texture's alpha whatever the blend number, bit 0x1 only for
    // numbers 1 to 10. Otherwise the alpha reached so far passes through unchanged.
    const bool modulateAlpha = ((flags & 0x1) != 0 && blend >= 1 && blend <= 10) || (flags & 0x2) != 0;
    if (modulateAlpha) {
        cache.SetStageState(stage, kTssAlphaOp, kTopModulate);
        cache.SetStageState(stage, kTssAlphaArg1, kTaTexture);
        cache.SetStageState(stage, kTssAlphaArg2, kTaCurrent);
    } else {
        cache.SetStageState(stage, kTssAlphaOp, kTopSelectArg1);
        cache.SetStageState(stage, kTssAlphaArg1, kTaCurrent);
    }
}

void ApplyTextureStages(RenderStateCache& cache, const BrushRecord& brush) {
    if (brush.activeLayers[0] == nullptr) {
        DisableStagesFrom(cache, 0);
        return;
    }
    // k counts the empty layer slots skipped so far, so that s + k is the slot of the s-th set
    // layer. The walk stays within the eight slots.
    std::uint32_t k = 0;
    for (std::uint32_t s = 0; s < kCachedStages; ++s) {
        const geometry::TextureHandle* layer = brush.activeLayers[s];
        if (layer == nullptr || layer->record == nullptr) {
            // Without a shader the first missing layer ends the cascade. With one, the gap only
            // unbinds its own stage and the later layers keep their stage numbers.
            if (brush.shader == nullptr) {
                DisableStagesFrom(cache, s);
                return;
            }
            cache.SetTexture(s, nullptr);
            continue;
        }
        while (s + k < kCachedStages && brush.layers[s + k] == nullptr) ++k;
        // With layers in slots 0 and 2, stage 1 finds slot 1 empty, k becomes 1 and the second
        // layer is passed on as slot 2.
        ApplyLayer(cache, s, s + k, *layer->record);
    }
}

// The low three bits of a fog word hold the type. If the camera has none, the brush's own fog
// counts, or fog is off. Otherwise the camera's values are the base, and the brush bits 0x10,
// 0x20, 0x40 and 0x80 replace colour, near, far and density one by one.
void ApplyFog(RenderStateCache& cache, const BrushProperties& brush, const scene::CameraRecord* camera) {
    const std::uint32_t brushWord = static_cast<std::uint32_t>(brush.fogMode);
    const std::uint32_t brushType = brushWord & 7;
    std::uint32_t mode, colour;
    float nearRange, farRange, density;
    if (camera == nullptr || (camera->fogMode & 7) == 0) {
        if (brushType == 0) {
            cache.SetRenderState(kRsFogEnable, 0);
            return;
        }
        mode = brushWord;
        colour = static_cast<std::uint32_t>(brush.fogColour);
        nearRange = brush.fogNear;
        farRange = brush.fogFar;
        density = brush.fogDensity;
    } else {
        mode = camera->fogMode;
        colour = camera->fogColour;
        nearRange = camera->fogNear;
        farRange = camera->fogFar;
        density = camera->fogDensity;
        if (brushWord != 0) {
            if ((brushWord & 0x10) != 0) colour = static_cast<std::uint32_t>(brush.fogColour);
            if ((brushWord & 0x20) != 0) nearRange = brush.fogNear;
            if ((brushWord & 0x40) != 0) farRange = brush.fogFar;
            if ((brushWord & 0x80) != 0) density = brush.fogDensity;
            mode = brushWord;
        }
    }
    const std::uint32_t range = (mode >> 3) & 1;
    // Tested before mode can return to the camera's word below; otherwise a brush without a type
    // could not switch the camera's fog off.
    if ((mode & 0x200) != 0) {
        cache.SetRenderState(kRsFogEnable, 0);
        return;
    }
    // A brush word without a type only carries overrides, so the type comes from the camera: brush
    // word 0x10 under camera mode 2 gives the brush's colour with exponential fog.
    if (brushType == 0 && camera != nullptr) mode = camera->fogMode;
    cache.SetRenderState(kRsFogEnable, 1);
    // Swaps red and blue, as the fog colours keep red in the low byte and Direct3D wants it in the
    // third: 0xFF8040 becomes 0x4080FF.
    cache.SetRenderState(kRsFogColor, ((colour & 0xFF) << 16) | (colour & 0xFF00) | ((colour >> 16) & 0xFF));
    cache.SetRenderState(kRsFogStart, Bits(nearRange));
    cache.SetRenderState(kRsFogEnd, Bits(farRange));
    cache.SetRenderState(kRsFogDensity, Bits(density));
    cache.SetRenderState(kRsRangeFogEnable, range);
    cache.SetRenderState(kRsFogVertexMode, (mode & 2) != 0 ? 1 : (mode & 4) != 0 ? 2 : 3);
}

// Flags of 0 leave the choice to blending: a blended surface is tested but writes no depth, so it
// does not hide what is drawn behind it later. With other flags blending has no say.
void ApplyDepth(RenderStateCache& cache, std::int32_t zFlags, bool blending) {
    const std::uint32_t z = static_cast<std::uint32_t>(zFlags);
    if (z == 0 && blending) {
        cache.SetRenderState(kRsZEnable, 1);
        cache.SetRenderState(kRsZWriteEnable, 0);
        cache.SetRenderState(kRsZFunc, 4);
        return;
    }
    // With depth off Direct3D neither tests nor writes, so the write flag and the function need no
    // value here.
    if ((z & 1) != 0) {
        cache.SetRenderState(kRsZEnable, 0);
        return;
    }
    cache.SetRenderState(kRsZEnable, 1);
    cache.SetRenderState(kRsZWriteEnable, (z & 2) != 0 ? 0 : 1);
    if ((z & 4) == 0) {
        cache.SetRenderState(kRsZFunc, 4);
        return;
    }
    // Bits 3 to 9 in this order: never, less, equal, not equal, greater, greater or equal, always.
    constexpr std::uint32_t kFunctions[] = {1, 2, 3, 6, 5, 7, 8};
    // The lowest set bit wins. For z of 0x14, bit 0x4 asks for a chosen function and 0x10 is 8 <<
    // 1, which picks kFunctions[1], less.
    for (std::uint32_t bit = 0; bit < 7; ++bit) {
        if ((z & (8u << bit)) != 0) {
            cache.SetRenderState(kRsZFunc, kFunctions[bit]);
            return;
        }
    }
}

platform::d3d9::ColorValue9 Colour(const geometry::BrushColour& c) { return {c.red, c.green, c.blue, c.alpha}; }

// The states of the brush, without the tween factor and the material; whether they blend.
bool WriteBrushStates(RenderStateCache& cache, const SurfaceRecord& surface, const scene::CameraRecord* camera,
                      const render::Matrix4x4& projection) {
    const BrushProperties& brush = surface.brush.properties;
    const bool blending = ApplyBlending(cache, surface);
    ApplyTextureStages(cache, surface.brush);

    const std::uint32_t mask = brush.flags & geometry::kBrushColourMask;
    const bool colourWriteCaps = (cache.caps.primitiveMiscCaps & 0x80) != 0;
    // Flag bits 4 to 7 name the channels to leave out, hence the inversion: 0x10 gives 0xE0 and
    // then 14, which is green, blue and alpha without red. A device without the capability writes
    // all four.
    cache.SetRenderState(kRsColorWriteEnable, mask == 0 || !colourWriteCaps ? 15 : ((brush.flags ^ 0xF0) >> 4) & 15);

    cache.SetRenderState(kRsCullMode, brush.culling == 1 ? 2 : brush.culling == 2 ? 1 : 3);
    cache.SetRenderState(kRsFillMode, brush.fillMode == 1 ? 2 : brush.fillMode == 2 ? 1 : 3);
    cache.SetRenderState(kRsShadeMode, brush.shading == 1 ? 1 : 2);
    ApplyFog(cache, brush, camera);
    ApplyDepth(cache, brush.zFlags, blending);

    const bool vertexColour = (brush.flags & geometry::kBrushUseVertexColour) != 0;
    cache.SetRenderState(kRsDiffuseMaterialSource, vertexColour ? 1 : 0);
    if ((brush.flags & geometry::kBrushUseVertexSpecular) != 0) {
        cache.SetRenderState(kRsSpecularMaterialSource, 2);
        cache.SetRenderState(kRsSpecularEnable, 1);
    } else {
        cache.SetRenderState(kRsSpecularMaterialSource, 0);
        const bool black = brush.specular.red == 0.0f && brush.specular.green == 0.0f && brush.specular.blue == 0.0f;
        cache.SetRenderState(kRsSpecularEnable, black ? 0 : 1);
    }
    // Element 15 is 0 in a perspective projection and 1 in a parallel one; only in perspective
    // does the direction to the viewer change from vertex to vertex.
    cache.SetRenderState(kRsLocalViewer, projection.m[15] == 0.0f ? 1 : 0);
    if ((brush.flags & geometry::kBrushFullBright) == 0) {
        cache.SetRenderState(kRsNormalizeNormals, 1);
        cache.SetRenderState(kRsLighting, 1);
        cache.SetRenderState(kRsEmissiveMaterialSource, 0);
    } else {
        cache.SetRenderState(kRsNormalizeNormals, 0);
        // Overrides the specular choice made above, so this block has to stay after it.
        cache.SetRenderState(kRsSpecularEnable, 0);
        cache.SetRenderState(kRsEmissiveMaterialSource, vertexColour ? 1 : 0);
    }
    return blending;
}

// What the states of the last untextured brush were written from, and the cache's count of pending
// changes right after: while nothing else changed a pending value and the next untextured brush
// gives the same inputs, its states are all pending as it would write them. (A textured brush's
// states also follow its texture records and queue render textures: it always writes them.)
struct WrittenStates {
    bool valid = false;
    // Only compared, never dereferenced.
    const RenderStateCache* cache = nullptr;
    std::uint64_t changes = 0;
    std::uint32_t surfaceFlags = 0;
    BrushProperties brush{};
    bool withCamera = false;
    std::uint32_t fogMode = 0, fogColour = 0;
    float fogDensity = 0.0f, fogNear = 0.0f, fogFar = 0.0f;
    bool localViewer = false;
    std::uint8_t colourWriteCaps = 0;
    bool blending = false;
};
WrittenStates g_written;

// The surface flags ApplyBlending reads; a difference in other flags does not force a rewrite.
constexpr std::uint32_t kSurfaceStateFlags = geometry::kSurfTransparent | geometry::kSurfTextureFlag2;

// Has to gather each value WriteBrushStates reads for an untextured brush: one missed here would
// let outdated states pass as current. The caller fills in blending and changes after the write.
WrittenStates InputsOf(const RenderStateCache& cache, const SurfaceRecord& surface, const scene::CameraRecord* camera,
                       const render::Matrix4x4& projection) {
    WrittenStates w;
    w.valid = true;
    w.cache = &cache;
    w.surfaceFlags = surface.flags & kSurfaceStateFlags;
    w.brush = surface.brush.properties;
    w.withCamera = camera != nullptr;
    if (camera != nullptr) {
        w.fogMode = camera->fogMode;
        w.fogColour = camera->fogColour;
        w.fogDensity = camera->fogDensity;
        w.fogNear = camera->fogNear;
        w.fogFar = camera->fogFar;
    }
    w.localViewer = projection.m[15] == 0.0f;
    w.colourWriteCaps = (cache.caps.primitiveMiscCaps & 0x80) != 0 ? 1 : 0;
    return w;
}

// Floats are compared by their bits, so a NaN matches itself and 0.0 differs from -0.0. The brush
// is compared as raw bytes; a mismatch without meaning costs only a rewrite.
bool SameInputs(const WrittenStates& a, const WrittenStates& b) {
    auto bits = [](float value) { return std::bit_cast<std::uint32_t>(value); };
    return a.valid && b.valid && a.cache == b.cache && a.surfaceFlags == b.surfaceFlags &&
           std::memcmp(&a.brush, &b.brush, sizeof a.brush) == 0 && a.withCamera == b.withCamera &&
           a.fogMode == b.fogMode && a.fogColour == b.fogColour && bits(a.fogDensity) == bits(b.fogDensity) &&
           bits(a.fogNear) == bits(b.fogNear) && bits(a.fogFar) == bits(b.fogFar) && a.localViewer == b.localViewer &&
           a.colourWriteCaps == b.colourWriteCaps;
}

}  // namespace

bool ApplyMaterialStates(RenderStateCache& cache, const SurfaceRecord& surface, const scene::CameraRecord* camera,
                         const render::Matrix4x4& projection) {
    const BrushProperties& brush = surface.brush.properties;
    bool blending = false;
    if (surface.brush.activeLayers[0] != nullptr) {
        g_written.valid = false;
        blending = WriteBrushStates(cache, surface, camera, projection);
    } else {
        WrittenStates inputs = InputsOf(cache, surface, camera, projection);
        if (g_written.changes == render::core::g_pendingStateChanges && SameInputs(g_written, inputs)) {
            blending = g_written.blending;
        } else {
            blending = WriteBrushStates(cache, surface, camera, projection);
            inputs.blending = blending;
            // Read after the writes, because they can raise the count themselves; a count from
            // before them would keep the next equal brush from matching.
            inputs.changes = render::core::g_pendingStateChanges;
            g_written = inputs;
        }
    }
    // Sent on both paths, like the material below, since the skip covers only what
    // WriteBrushStates writes.
    if (render::Axe::LegacyPipeline* pipeline = LegacyPipeline()) pipeline->SetTweenFactor(brush.tessellationFactor);

    platform::d3d9::Material9 material{};
    material.Diffuse = Colour(brush.colour);
    material.Ambient = Colour(brush.ambient);
    material.Specular = Colour(brush.specular);
    material.Emissive = Colour(brush.emissive);
    material.Power = brush.specularPower;
    // Direct3D adds emission without needing a light, so the brush colour shows at full strength.
    if ((brush.flags & geometry::kBrushFullBright) != 0) material.Emissive = material.Diffuse;
    cache.SetMaterial(material);
    return blending;
}

}  // namespace orv::pipeline
