/*
 * Turns Direct3D 9 render, sampler and texture-stage state changes into what the legacy pipeline
 * takes. InstallStateEmulationHandlers fills a table with handlers indexed by Direct3D 9 state
 * number. A handler records its value in the shared g_states and marks a block (blend,
 * depth-stencil, rasterizer or samplers) dirty, passes the value straight to the current device's
 * pipeline, or does both. The table's apply step then sends each dirty block whole, so many
 * changes to one block between two applies cost a single call.
 */
#include "render/facade/emulation/state_emulation.h"

#include <cmath>
#include <cstring>
#include <utility>

#include "render/facade/device/facade_state.h"
#include "render/facade/emulation/state_emulation_tables.h"

namespace orv::render::facade {
namespace {

// 1/255, which takes a byte to the range 0 to 1: 255 gives 1.0 and 128 about 0.502.
constexpr float kByteScale = 0.003921569f;
// The steps of a 24-bit depth target, 2^24.
constexpr double kDepthSteps = 16777216.0;

EmulatedStates g_states;

// A value map: `entries` values, each with its number or 0 where it has none.
template <std::size_t N>
std::int32_t Lookup(const std::array<std::int32_t, N>& map, std::uint32_t value) {
    // A value past the end has no entry: it maps like an unfilled one instead of being read from
    // whatever lies after the table.
    return value < N ? map[value] : 0;
}

// The index is the Direct3D 9 number, the entry the Direct3D 11 one. They agree for 1 to 11, 14
// and 15; the combined source-alpha factors 12 and 13 have no counterpart and give 0.
constexpr std::array<std::int32_t, 18> kBlendFactors = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 0, 0, 14, 15, 0, 0};
constexpr std::array<std::int32_t, 6> kBlendOperations = {0, 1, 2, 3, 4, 5};
constexpr std::array<std::int32_t, 9> kComparisons = {0, 1, 2, 3, 4, 5, 6, 7, 8};
constexpr std::array<std::int32_t, 9> kStencilOperations = {0, 1, 2, 3, 4, 5, 6, 7, 8};
// Wireframe (2) and solid (3) keep their numbers; point fill (1) does not exist in Direct3D 11 and
// gives 0.
constexpr std::array<std::int32_t, 9> kFillModes = {0, 0, 2, 3, 0, 0, 0, 0, 0};
// Filter numbers move down by one: point 1 to 0, linear 2 to 1, anisotropic 3 to 2. No filter (0)
// shares 0 with point.
constexpr std::array<std::int32_t, 4> kFilters = {0, 0, 1, 2};
constexpr std::array<std::int32_t, 7> kAddresses = {0, 1, 2, 3, 4, 5, 0};

// Null while there is no current device or it has no pipeline. Values recorded in g_states survive
// that and can be sent later, but a value that is only passed on, such as the lighting flag or a
// stage state, is dropped.
Axe::LegacyPipeline* Pipeline() {
    IMosk3DDevice9* device = Facade().device;
    return device != nullptr ? device->pipeline : nullptr;
}

// Only exactly 1 counts as on; any other nonzero value reads as off.
bool On(std::uint32_t value) { return value == 1; }

// Direct3D 9 passes float states as the raw bits of a 32-bit integer, so 0x3F800000 means 1.0. A
// numeric cast would give about 1.07e9 instead, and memcpy avoids the aliasing trouble of a
// pointer cast.
float BitsAsFloat(std::uint32_t value) {
    float f = 0.0f;
    std::memcpy(&f, &value, sizeof f);
    return f;
}

BlendTargetDescription& Target0() { return g_states.blend.description.targets[0]; }

// Both flags are needed: stateChanged gets SendEmulatedStates past its early return, and dirty
// picks the block it sends. The two helpers below work the same way for their blocks.
void BlendChanged() {
    g_states.blend.dirty = true;
    g_states.stateChanged = true;
}
void DepthStencilChanged() {
    g_states.depthStencil.dirty = true;
    g_states.stateChanged = true;
}
void RasterizerChanged() {
    g_states.rasterizer.dirty = true;
    g_states.stateChanged = true;
}

// The alpha factors follow the colour part unless blending is off (one, zero, add) or separate
// alpha blending keeps its own.
void RebuildBlend() {
    EmulatedBlendRecord& blend = g_states.blend;
    BlendTargetDescription& target = Target0();
    if (blend.blendingOff) {
        target.sourceAlphaBlend = 2;
        target.destinationAlphaBlend = 1;
        target.alphaBlendOperation = 1;
    } else if (blend.separateAlpha) {
        target.sourceAlphaBlend = blend.separateSource;
        target.destinationAlphaBlend = blend.separateDestination;
        target.alphaBlendOperation = blend.separateOperation;
    } else {
        // Derived afresh from the colour part, so the alpha part is right again after blending or
        // separate alpha was switched. A source colour factor of 3, for example, gives the alpha
        // factor 5.
        target.sourceAlphaBlend = ColourFactorToAlpha(target.sourceBlend);
        target.destinationAlphaBlend = ColourFactorToAlpha(target.destinationBlend);
        target.alphaBlendOperation = target.blendOperation;
    }
    BlendChanged();
}

// The member pointers choose the source or the destination half, so states 19 and 20 share this
// code.
void ColourFactor(std::uint32_t value, std::int32_t BlendTargetDescription::*colour,
                  std::int32_t BlendTargetDescription::*alpha) {
    const EmulatedBlendRecord& blend = g_states.blend;
    std::int32_t factor = MapBlendFactor(value);
    // No handler here clears blendEnable, so opaque drawing has to come from the factors: the
    // usual pair 5 and 6 is recorded as one and zero, which writes the source colour unmixed.
    if (blend.blendingOff) {
        if (factor == 5)
            factor = 2;  // source alpha: one
        else if (factor == 6)
            factor = 1;  // inverse source alpha: zero
    }
    Target0().*colour = factor;
    // With separate alpha on, or blending off, the alpha factor is not tied to the colour one and
    // must stay as RebuildBlend set it.
    if (!blend.separateAlpha && !blend.blendingOff) Target0().*alpha = ColourFactorToAlpha(factor);
    BlendChanged();
}

// The value is stored in every case but reaches the target only while separate alpha and blending
// are both on. RebuildBlend copies the stored values over when either switch changes, so the
// states may arrive in any order.
void SeparateAlpha(std::int32_t value, std::int32_t EmulatedBlendRecord::*stored,
                   std::int32_t BlendTargetDescription::*alpha) {
    EmulatedBlendRecord& blend = g_states.blend;
    blend.*stored = value;
    if (blend.separateAlpha && !blend.blendingOff) Target0().*alpha = value;
    BlendChanged();
}

// The setters get 0 for a component read from its vertex colour and 1 for one read from the
// material. With colourVertex off all three get 1, while the recorded flags stay as they are,
// ready for when it is turned on again.
void ApplyMaterialSources() {
    const EmulatedBlendRecord& blend = g_states.blend;
    Axe::LegacyPipeline* pipeline = Pipeline();
    if (pipeline == nullptr) return;
    if (blend.colourVertex) {
        pipeline->SetDiffuseMaterialSource(!blend.diffuseIsColour1);
        pipeline->SetSpecularMaterialSource(!blend.specularIsColour2);
        pipeline->SetEmissiveMaterialSource(!blend.emissiveIsColour1);
    } else {
        pipeline->SetDiffuseMaterialSource(1);
        pipeline->SetSpecularMaterialSource(1);
        pipeline->SetEmissiveMaterialSource(1);
    }
}

// The render-state handlers, by Direct3D 9 state number.
template <void (Axe::LegacyPipeline::*Set)(std::uint32_t)>
void PipelineFlag(std::uint32_t value) {
    // The setter is a template argument, so one body serves all plain on/off states. The value is
    // not recorded here, only forwarded as 0 or 1.
    g_states.stateChanged = true;
    if (Axe::LegacyPipeline* pipeline = Pipeline()) (pipeline->*Set)(On(value) ? 1 : 0);
}

void FogType(std::uint32_t value) {
    g_states.stateChanged = true;
    if (Axe::LegacyPipeline* pipeline = Pipeline()) pipeline->SetFogType(value);
}

// The pipeline takes start and end as a pair, so a change to either sends both, the other coming
// from the record. With a start of 10 recorded, setting the end to 500 sends {10, 500}.
void SendFogRange() {
    g_states.stateChanged = true;
    const float range[2] = {g_states.blend.fogStart, g_states.blend.fogEnd};
    if (Axe::LegacyPipeline* pipeline = Pipeline()) pipeline->SetFogRange(range);
}

// The indices are Direct3D 9 render-state numbers. A state not listed here keeps the entry that a
// fresh StateEmulationTables gives it.
void InstallRenderStates(StateEmulationTables& tables) {
    auto& rs = tables.renderStates;
    // Depth testing is on only for 1, so the Direct3D 9 w-buffer setting, 2, turns it off.
    rs[7] = [](std::uint32_t v) {
        g_states.depthStencil.description.depthEnable = On(v);
        DepthStencilChanged();
    };
    rs[8] = [](std::uint32_t v) {
        g_states.rasterizer.description.fillMode = MapFillMode(v);
        RasterizerChanged();
    };
    // The shade mode has no field in the records: its value is ignored and the blend block is
    // merely sent again.
    rs[9] = [](std::uint32_t) { BlendChanged(); };
    rs[14] = [](std::uint32_t v) {
        g_states.depthStencil.description.depthWriteMask = On(v);
        DepthStencilChanged();
    };
    // Switching the test off sends a reference of 0 but leaves alphaReference alone. With 128
    // recorded, the pipeline gets 0.502 while the test is on, 0 when it goes off, and 0.502 again
    // when it returns.
    rs[15] = [](std::uint32_t v) {
        g_states.blend.alphaTest = On(v);
        g_states.stateChanged = true;
        if (Axe::LegacyPipeline* p = Pipeline())
            p->SetAlphaRef(g_states.blend.alphaTest ? g_states.blend.alphaReference : 0.0f);
    };
    rs[19] = [](std::uint32_t v) {
        ColourFactor(v, &BlendTargetDescription::sourceBlend, &BlendTargetDescription::sourceAlphaBlend);
    };
    rs[20] = [](std::uint32_t v) {
        ColourFactor(v, &BlendTargetDescription::destinationBlend, &BlendTargetDescription::destinationAlphaBlend);
    };
    rs[22] = [](std::uint32_t v) {
        // Culling the clockwise faces swaps the stencil operations the device applies (see
        // SendEmulatedStates), so the depth-stencil state is sent again when that changes.
        const bool wasFront = g_states.rasterizer.description.cullMode == 2;
        // No map is needed: none, clockwise and counter-clockwise are 1, 2 and 3 in Direct3D 9,
        // and none, front and back have the same numbers in Direct3D 11.
        g_states.rasterizer.description.cullMode = static_cast<std::int32_t>(v);
        RasterizerChanged();
        // Only a move into or out of 2 matters: going from 3 to 1 leaves the stencil faces in
        // place, going from 3 to 2 swaps them.
        if (wasFront != (v == 2)) DepthStencilChanged();
    };
    // Depth bias: a depth difference (a float) on Direct3D 9, units of the 24-bit depth target's
    // smallest step here; the slope factor is the same number on both.
    rs[195] = [](std::uint32_t v) {
        // A bias of 0.0001 becomes 1677.7 steps and is cut to 1677. The bounds below keep the cast
        // inside the 32-bit range, where a larger value would be undefined; NaN, infinity and
        // anything beyond the bounds give 0.
        const double units = static_cast<double>(BitsAsFloat(v)) * kDepthSteps;
        g_states.rasterizer.description.depthBias =
            std::isfinite(units) && units > -2.0e9 && units < 2.0e9 ? static_cast<std::int32_t>(units) : 0;
        RasterizerChanged();
    };
    rs[175] = [](std::uint32_t v) {
        const float slope = BitsAsFloat(v);
        g_states.rasterizer.description.slopeScaledDepthBias = std::isfinite(slope) ? slope : 0.0f;
        RasterizerChanged();
    };
    rs[23] = [](std::uint32_t v) {
        g_states.depthStencil.description.depthComparison = MapComparison(v);
        DepthStencilChanged();
    };
    // The reference is recorded even while the test is off, and state 15 sends it once the test
    // comes on.
    rs[24] = [](std::uint32_t v) {
        g_states.blend.alphaReference = static_cast<float>(v) * kByteScale;
        g_states.stateChanged = true;
        if (!g_states.blend.alphaTest) return;
        if (Axe::LegacyPipeline* p = Pipeline()) p->SetAlphaRef(g_states.blend.alphaReference);
    };
    rs[25] = [](std::uint32_t v) {
        g_states.stateChanged = true;
        if (Axe::LegacyPipeline* p = Pipeline()) p->SetAlphaFunc(static_cast<std::int32_t>(v));
    };
    // Unlike the states read through On, any value but 0 turns blending on. RebuildBlend must run
    // after the flag is set, because it chooses the alpha part from it.
    rs[27] = [](std::uint32_t v) {
        g_states.blend.blendingOff = v == 0;
        RebuildBlend();
    };
    rs[28] = &PipelineFlag<&Axe::LegacyPipeline::SetFogEnable>;
    rs[29] = &PipelineFlag<&Axe::LegacyPipeline::SetSpecularEnable>;
    // The colour is packed as 0xAARRGGBB, and the alpha byte is not used. 0xFF804020 gives red
    // 0.502, green 0.251 and blue 0.125.
    rs[34] = [](std::uint32_t v) {
        float* c = g_states.blend.fogColour;
        c[0] = static_cast<float>((v >> 16) & 0xFF) * kByteScale;
        c[1] = static_cast<float>((v >> 8) & 0xFF) * kByteScale;
        c[2] = static_cast<float>(v & 0xFF) * kByteScale;
        g_states.stateChanged = true;
        if (Axe::LegacyPipeline* p = Pipeline()) p->SetFogColor(c);
    };
    // Table fog (35) and vertex fog (140) share the pipeline's single fog type, so whichever is
    // set last wins.
    rs[35] = &FogType;
    rs[36] = [](std::uint32_t v) {
        g_states.blend.fogStart = BitsAsFloat(v);
        SendFogRange();
    };
    rs[37] = [](std::uint32_t v) {
        g_states.blend.fogEnd = BitsAsFloat(v);
        SendFogRange();
    };
    rs[38] = [](std::uint32_t v) {
        g_states.stateChanged = true;
        if (Axe::LegacyPipeline* p = Pipeline()) p->SetFogDensity(BitsAsFloat(v));
    };
    rs[48] = &PipelineFlag<&Axe::LegacyPipeline::SetRangeFogEnable>;
    rs[52] = [](std::uint32_t v) {
        g_states.depthStencil.description.stencilEnable = On(v);
        DepthStencilChanged();
    };
    // States 53 to 56 describe the clockwise faces and fill frontFace; 186 to 189 describe the
    // counter-clockwise ones and fill backFace. The records keep this meaning whatever the cull
    // mode is, since the swap happens only on sending.
    rs[53] = [](std::uint32_t v) {
        g_states.depthStencil.description.frontFace.failOperation = MapStencilOperation(v);
        DepthStencilChanged();
    };
    rs[54] = [](std::uint32_t v) {
        g_states.depthStencil.description.frontFace.depthFailOperation = MapStencilOperation(v);
        DepthStencilChanged();
    };
    rs[55] = [](std::uint32_t v) {
        g_states.depthStencil.description.frontFace.passOperation = MapStencilOperation(v);
        DepthStencilChanged();
    };
    rs[56] = [](std::uint32_t v) {
        g_states.depthStencil.description.frontFace.comparison = MapComparison(v);
        DepthStencilChanged();
    };
    // The reference sits outside the description but travels in the same pipeline call, so
    // changing it has to mark the whole depth-stencil block.
    rs[57] = [](std::uint32_t v) {
        g_states.depthStencil.stencilReference = v;
        DepthStencilChanged();
    };
    // Only the low byte is kept, as a stencil value has eight bits: the Direct3D 9 default
    // 0xFFFFFFFF becomes 255.
    rs[58] = [](std::uint32_t v) {
        g_states.depthStencil.description.stencilReadMask = static_cast<std::uint8_t>(v);
        DepthStencilChanged();
    };
    rs[59] = [](std::uint32_t v) {
        g_states.depthStencil.description.stencilWriteMask = static_cast<std::uint8_t>(v);
        DepthStencilChanged();
    };
    rs[137] = &PipelineFlag<&Axe::LegacyPipeline::SetLighting>;
    rs[140] = &FogType;
    rs[141] = [](std::uint32_t v) {
        g_states.blend.colourVertex = On(v);
        ApplyMaterialSources();
        BlendChanged();
    };
    rs[142] = &PipelineFlag<&Axe::LegacyPipeline::SetLocalViewer>;
    rs[143] = &PipelineFlag<&Axe::LegacyPipeline::SetNormalizeNormals>;
    // The flag is recorded before the colourVertex check, so a source chosen while vertex colours
    // are off takes effect when ApplyMaterialSources next runs. States 146 and 148 follow the same
    // pattern.
    rs[145] = [](std::uint32_t v) {
        g_states.blend.diffuseIsColour1 = v == 1;
        g_states.stateChanged = true;
        if (!g_states.blend.colourVertex) return;
        if (Axe::LegacyPipeline* p = Pipeline()) p->SetDiffuseMaterialSource(!g_states.blend.diffuseIsColour1);
    };
    // Specular looks for 2, the second vertex colour, where diffuse and emissive look for 1, the
    // first.
    rs[146] = [](std::uint32_t v) {
        g_states.blend.specularIsColour2 = v == 2;
        g_states.stateChanged = true;
        if (!g_states.blend.colourVertex) return;
        if (Axe::LegacyPipeline* p = Pipeline()) p->SetSpecularMaterialSource(!g_states.blend.specularIsColour2);
    };
    rs[148] = [](std::uint32_t v) {
        g_states.blend.emissiveIsColour1 = v == 1;
        g_states.stateChanged = true;
        if (!g_states.blend.colourVertex) return;
        if (Axe::LegacyPipeline* p = Pipeline()) p->SetEmissiveMaterialSource(!g_states.blend.emissiveIsColour1);
    };
    rs[167] = &PipelineFlag<&Axe::LegacyPipeline::SetVertexBlend>;
    // The channel bits are the same in both APIs (red 1, green 2, blue 4, alpha 8), so 15 writes
    // all four.
    rs[168] = [](std::uint32_t v) {
        Target0().writeMask = static_cast<std::uint8_t>(v);
        BlendChanged();
    };
    rs[171] = [](std::uint32_t v) {
        const std::int32_t operation = MapBlendOperation(v);
        Target0().blendOperation = operation;
        if (!g_states.blend.separateAlpha && !g_states.blend.blendingOff) Target0().alphaBlendOperation = operation;
        BlendChanged();
    };
    rs[186] = [](std::uint32_t v) {
        g_states.depthStencil.description.backFace.failOperation = MapStencilOperation(v);
        DepthStencilChanged();
    };
    rs[187] = [](std::uint32_t v) {
        g_states.depthStencil.description.backFace.depthFailOperation = MapStencilOperation(v);
        DepthStencilChanged();
    };
    rs[188] = [](std::uint32_t v) {
        g_states.depthStencil.description.backFace.passOperation = MapStencilOperation(v);
        DepthStencilChanged();
    };
    rs[189] = [](std::uint32_t v) {
        g_states.depthStencil.description.backFace.comparison = MapComparison(v);
        DepthStencilChanged();
    };
    rs[206] = [](std::uint32_t v) {
        g_states.blend.separateAlpha = On(v);
        RebuildBlend();
    };
    rs[207] = [](std::uint32_t v) {
        SeparateAlpha(MapBlendFactor(v), &EmulatedBlendRecord::separateSource,
                      &BlendTargetDescription::sourceAlphaBlend);
    };
    rs[208] = [](std::uint32_t v) {
        SeparateAlpha(MapBlendFactor(v), &EmulatedBlendRecord::separateDestination,
                      &BlendTargetDescription::destinationAlphaBlend);
    };
    rs[209] = [](std::uint32_t v) {
        SeparateAlpha(MapBlendOperation(v), &EmulatedBlendRecord::separateOperation,
                      &BlendTargetDescription::alphaBlendOperation);
    };
}

// The sampler-state handlers: sampler numbers past the eight emulated samplers are not kept.
template <void (*Change)(SamplerDescription&, std::uint32_t)>
void SamplerState(std::uint32_t sampler, std::uint32_t value) {
    g_states.stateChanged = true;
    // A larger number would index past the sampler array. Returning before dirty is set means such
    // a call causes no sampler upload.
    if (sampler >= kEmulatedSamplers) return;
    Change(g_states.samplers.samplers[sampler], value);
    g_states.samplers.dirty = true;
}

void SetAddressU(SamplerDescription& s, std::uint32_t v) { s.addressU = MapAddress(v); }
void SetAddressV(SamplerDescription& s, std::uint32_t v) { s.addressV = MapAddress(v); }
void SetAddressW(SamplerDescription& s, std::uint32_t v) { s.addressW = MapAddress(v); }
// The packed colour has alpha in its top byte, while the description wants it last: 0x80FF0000
// becomes {1, 0, 0, 0.502}.
void SetBorderColour(SamplerDescription& s, std::uint32_t v) {
    s.borderColour[0] = static_cast<float>((v >> 16) & 0xFF) * kByteScale;
    s.borderColour[1] = static_cast<float>((v >> 8) & 0xFF) * kByteScale;
    s.borderColour[2] = static_cast<float>(v & 0xFF) * kByteScale;
    s.borderColour[3] = static_cast<float>((v >> 24) & 0xFF) * kByteScale;
}
void SetMagFilter(SamplerDescription& s, std::uint32_t v) { s.magFilter = MapFilter(v); }
void SetMinFilter(SamplerDescription& s, std::uint32_t v) { s.minFilter = MapFilter(v); }
void SetMipFilter(SamplerDescription& s, std::uint32_t v) { s.mipFilter = MapFilter(v); }
void SetLodBias(SamplerDescription& s, std::uint32_t v) { s.mipLodBias = BitsAsFloat(v); }
void SetAnisotropy(SamplerDescription& s, std::uint32_t v) { s.maxAnisotropy = v; }

// The indices are Direct3D 9 sampler-state numbers. State 9, the largest mip level to use, gets no
// handler here.
void InstallSamplerStates(StateEmulationTables& tables) {
    auto& ss = tables.samplerStates;
    ss[1] = &SamplerState<&SetAddressU>;
    ss[2] = &SamplerState<&SetAddressV>;
    ss[3] = &SamplerState<&SetAddressW>;
    ss[4] = &SamplerState<&SetBorderColour>;
    ss[5] = &SamplerState<&SetMagFilter>;
    ss[6] = &SamplerState<&SetMinFilter>;
    ss[7] = &SamplerState<&SetMipFilter>;
    ss[8] = &SamplerState<&SetLodBias>;
    ss[10] = &SamplerState<&SetAnisotropy>;
}

// The texture-stage handlers: (pipeline type, whether the value goes minus one).
template <std::uint32_t Type, bool MinusOne>
void StageState(std::uint32_t stage, std::uint32_t value) {
    // Stage states are not kept in g_states; they go to the pipeline at once. With MinusOne the
    // numbering starts one lower, so the modulate operation, 4, is sent as 3.
    g_states.stateChanged = true;
    if (Axe::LegacyPipeline* p = Pipeline()) p->SetTextureStageState(stage, Type, MinusOne ? value - 1 : value);
}

// The index is the Direct3D 9 stage-state number, the first template argument the pipeline's own
// type: 1 to 11 become 0 to 10, 22 to 24 become 11 to 13, and 28 and 32 become 16 and 17.
void InstallStageStates(StateEmulationTables& tables) {
    auto& ts = tables.stageStates;
    ts[1] = &StageState<0, true>;
    ts[2] = &StageState<1, true>;
    ts[3] = &StageState<2, true>;
    ts[4] = &StageState<3, true>;
    ts[5] = &StageState<4, true>;
    ts[6] = &StageState<5, true>;
    ts[7] = &StageState<6, false>;
    ts[8] = &StageState<7, false>;
    ts[9] = &StageState<8, false>;
    ts[10] = &StageState<9, false>;
    ts[11] = &StageState<10, false>;
    ts[22] = &StageState<11, false>;
    ts[23] = &StageState<12, false>;
    ts[24] = &StageState<13, false>;
    ts[28] = &StageState<16, false>;
    ts[32] = &StageState<17, false>;
}

// Having no pipeline counts as success, and the dirty flags stay set, so the blocks go out once a
// pipeline exists.
bool ApplyStep() {
    Axe::LegacyPipeline* pipeline = Pipeline();
    return pipeline == nullptr || SendEmulatedStates(*pipeline);
}

}  // namespace

std::int32_t MapBlendFactor(std::uint32_t value) { return Lookup(kBlendFactors, value); }
std::int32_t MapBlendOperation(std::uint32_t value) { return Lookup(kBlendOperations, value); }
std::int32_t MapComparison(std::uint32_t value) { return Lookup(kComparisons, value); }
std::int32_t MapStencilOperation(std::uint32_t value) { return Lookup(kStencilOperations, value); }
std::int32_t MapFillMode(std::uint32_t value) { return Lookup(kFillModes, value); }
std::int32_t MapFilter(std::uint32_t value) { return Lookup(kFilters, value); }
std::int32_t MapAddress(std::uint32_t value) { return Lookup(kAddresses, value); }

// Direct3D 11 does not accept colour factors in the alpha half of a blend. Source colour (3) and
// its inverse (4) become source alpha (5, 6), destination colour (9) and its inverse (10) become
// destination alpha (7, 8); the rest already suit both halves.
std::int32_t ColourFactorToAlpha(std::int32_t factor) {
    switch (factor) {
        case 3:
            return 5;
        case 4:
            return 6;
        case 9:
            return 7;
        case 10:
            return 8;
        default:
            return factor;
    }
}

// Hands out the live records. A caller that edits a block through the reference must also set that
// block's dirty flag and stateChanged, or the edit is not sent.
EmulatedStates& EmulatedStateRecords() { return g_states; }

void ResetEmulatedStateRecords() {
    g_states = EmulatedStates{};
    BlendTargetDescription& target = Target0();
    // Blending stays enabled, and the default is opaque through its factors: source times one (2)
    // plus target times zero (1), joined by add (1).
    target.blendEnable = 1;
    target.sourceBlend = target.sourceAlphaBlend = 2;
    target.destinationBlend = target.destinationAlphaBlend = 1;
    target.blendOperation = target.alphaBlendOperation = 1;
    target.writeMask = 15;
    DepthStencilDescription& ds = g_states.depthStencil.description;
    ds.depthEnable = 0;
    ds.depthWriteMask = 1;
    ds.depthComparison = 4;
    ds.stencilEnable = 0;
    ds.stencilReadMask = 255;
    ds.stencilWriteMask = 255;
    // Keep (1) for the three operations and always (8) for the comparison, so the stencil buffer
    // is left alone until a state says otherwise.
    ds.frontFace = StencilFaceDescription{1, 1, 1, 8};
    ds.backFace = ds.frontFace;
    g_states.rasterizer.description.fillMode = 3;
    g_states.rasterizer.description.cullMode = 3;
    for (std::uint32_t i = 0; i < kEmulatedSamplers; ++i) {
        SamplerDescription& s = g_states.samplers.samplers[i];
        s.addressU = s.addressV = s.addressW = 1;
        s.maxAnisotropy = 1;
        s.comparison = 8;
        g_states.samplers.numbers[i] = i;
    }
}

void InstallStateEmulationHandlers() {
    StateEmulationTables& tables = EmulationHandlers();
    // applyStates is written last and doubles as the installed mark, so a repeated call changes
    // nothing. The first call clears the whole table before filling it, which drops handlers
    // placed there earlier.
    if (tables.applyStates == &ApplyStep) return;
    tables = StateEmulationTables{};
    InstallRenderStates(tables);
    InstallSamplerStates(tables);
    InstallStageStates(tables);
    tables.applyStates = &ApplyStep;
}

bool SendEmulatedStates(Axe::LegacyPipeline& pipeline) {
    if (!g_states.stateChanged) return true;
    if (g_states.blend.dirty) {
        g_states.blend.dirty = false;
        const float factor[4] = {1.0f, 1.0f, 1.0f, 1.0f};
        // The constant blend factor is fixed at one, so factor 14 acts as one and 15 as zero. The
        // mask of all ones lets every sample be written.
        pipeline.SetBlendState(g_states.blend.description, factor, 0xFFFFFFFFu);
    }
    if (g_states.depthStencil.dirty) {
        g_states.depthStencil.dirty = false;
        // The swap below works on a copy. Swapping the record itself would turn the faces round
        // again at every send and break the meaning states 53 to 56 and 186 to 189 rely on.
        DepthStencilDescription description = g_states.depthStencil.description;
        // With clockwise (front) faces culled, the faces drawn are the counter-clockwise ones, which
        // the device takes as its front: the stencil operations trade places.
        if (g_states.rasterizer.description.cullMode == 2) std::swap(description.frontFace, description.backFace);
        pipeline.SetDepthStencilState(description, g_states.depthStencil.stencilReference);
    }
    if (g_states.rasterizer.dirty) {
        g_states.rasterizer.dirty = false;
        pipeline.SetRasterizerState(g_states.rasterizer.description);
    }
    if (g_states.samplers.dirty) {
        g_states.samplers.dirty = false;
        // One dirty flag covers all the samplers, so a change to one sends the full set from slot
        // 0.
        pipeline.SetSamplerStates(0, kEmulatedSamplers, g_states.samplers.samplers.data());
    }
    return true;
}

}  // namespace orv::render::facade
