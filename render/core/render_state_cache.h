#pragma once
// The render-state cache: the renderer writes the fixed-function states it wants here, the cache
// queues only those that differ from what the device holds, and one flush before each draw sends
// the queued ones (and runs the deferred clears, binds the requested targets and places the lights).
// The same cache holds the current material and the assignment of lights to the eight
// fixed-function light slots. On the Direct3D 9 back-end states go to the native device; on the
// other back-end each state goes to the facade's emulation handler for it.
#include <array>
#include <cstdint>

#include "platform/d3d9/types/records.h"
#include "render/core/cache_queue.h"
#include "render/core/render_targets.h"
#include "render/facade/device/facade_state.h"

namespace orv::scene {
struct EntityRecord;
}

namespace orv::render::core {

inline constexpr std::uint32_t kCachedRenderStates = 55;
inline constexpr std::uint32_t kCachedStages = 8;
inline constexpr std::uint32_t kStageStatesPerStage = 8;
inline constexpr std::uint32_t kSamplerStatesPerSampler = 7;
inline constexpr std::uint32_t kLightSlots = 8;

// Positions of the cached render states (callers address a record by its position).
enum CachedRenderState : std::uint32_t {
    kRsZEnable,
    kRsFillMode,
    kRsShadeMode,
    kRsZWriteEnable,
    kRsAlphaTestEnable,
    kRsSrcBlend,
    kRsDestBlend,
    kRsCullMode,
    kRsZFunc,
    kRsAlphaRef,
    kRsAlphaFunc,
    kRsDitherEnable,
    kRsAlphaBlendEnable,
    kRsFogEnable,
    kRsSpecularEnable,
    kRsFogColor,
    kRsFogTableMode,
    kRsFogStart,
    kRsFogEnd,
    kRsFogDensity,
    kRsRangeFogEnable,
    kRsStencilEnable,
    kRsStencilFail,
    kRsStencilZFail,
    kRsStencilPass,
    kRsStencilFunc,
    kRsStencilRef,
    kRsStencilMask,
    kRsStencilWriteMask,
    kRsClipping,
    kRsLighting,
    kRsAmbient,
    kRsFogVertexMode,
    kRsColorVertex,
    kRsLocalViewer,
    kRsNormalizeNormals,
    kRsDiffuseMaterialSource,
    kRsSpecularMaterialSource,
    kRsAmbientMaterialSource,
    kRsEmissiveMaterialSource,
    kRsVertexBlend,
    kRsClipPlaneEnable,
    kRsIndexedVertexBlendEnable,
    kRsColorWriteEnable,
    kRsBlendOp,
    kRsCcwStencilFail,
    kRsCcwStencilZFail,
    kRsCcwStencilPass,
    kRsCcwStencilFunc,
    kRsSlopeScaleDepthBias,
    kRsDepthBias,
    kRsSeparateAlphaBlendEnable,
    kRsSrcBlendAlpha,
    kRsDestBlendAlpha,
    kRsBlendOpAlpha,
};
// Positions of the stage states within a stage, and of the sampler states within a sampler.
enum CachedStageState : std::uint32_t {
    kTssColorOp,
    kTssColorArg1,
    kTssColorArg2,
    kTssAlphaOp,
    kTssAlphaArg1,
    kTssAlphaArg2,
    kTssTexCoordIndex,
    kTssTextureTransformFlags,
};
enum CachedSamplerState : std::uint32_t {
    kSampAddressU,
    kSampAddressV,
    kSampBorderColor,
    kSampMagFilter,
    kSampMinFilter,
    kSampMipFilter,
    kSampMipLodBias,
};

// The render bookkeeping a light entity carries for the slots, and the device description of the
// light (type, colours, range, attenuation, cone); position and direction are refreshed from its
// render matrix when it is placed.
struct CacheLight {
    scene::EntityRecord* entity = nullptr;  // the light entity that carries this record
    std::uint8_t inSlot = 0;
    std::uint32_t stamp = 0;
    LightRecord description{};

    // A light may die between frames, outside any render pass, while a slot or the waiting stack
    // still names it: it leaves the cache as it goes.
    ~CacheLight();
};

using StateRecord = CachedRecord<std::uint32_t>;
using TextureRecord = CachedRecord<facade::IMosk3DBaseTexture9*>;

inline constexpr std::uint32_t kMaterialHeld = 2;

class RenderStateCache final : public facade::RenderStateCache {
 public:
    RenderStateCache();
    ~RenderStateCache() override = default;

    void SnapshotDeviceCaps(const DeviceCapsRecord& deviceCaps) override;
    // Every record holds its default as applied (textures null), the material is forgotten and the
    // light slots are cleared.
    void AssumeDeviceDefaultStates() override;
    // Every stage that holds the texture, applied or pending, holds nothing instead; an applied one
    // is unbound on the device at once.
    void ForgetTexture(const facade::IMosk3DBaseTexture9* texture) override;

    // The queue protocol, one per record kind (render state, texture, stage, sampler).
    // (Defined here, inline: an item draw sets some fifty states.)
    void SetRenderState(std::uint32_t position, std::uint32_t value) {
        SetCachedState(renderQueue, renderStates.at(position), value);
    }
    void SetTexture(std::uint32_t stage, facade::IMosk3DBaseTexture9* texture) {
        SetCachedState(textureQueue, textures.at(stage), texture);
    }
    void SetStageState(std::uint32_t stage, std::uint32_t position, std::uint32_t value) {
        SetCachedState(stageQueue, stageStates.at(stage * kStageStatesPerStage + position), value);
    }
    void SetSamplerState(std::uint32_t sampler, std::uint32_t position, std::uint32_t value) {
        SetCachedState(samplerQueue, samplerStates.at(sampler * kSamplerStatesPerSampler + position), value);
    }
    void StoreAppliedRenderState(std::uint32_t position, std::uint32_t value);
    void StoreAppliedTexture(std::uint32_t stage, facade::IMosk3DBaseTexture9* texture);
    void StoreAppliedStageState(std::uint32_t stage, std::uint32_t position, std::uint32_t value);
    void StoreAppliedSamplerState(std::uint32_t sampler, std::uint32_t position, std::uint32_t value);
    // Queues every render state, stage state and sampler state back to its default (pending values,
    // not stored as applied).
    void QueueDefaultStates();
    // Every render state, stage state and sampler state holds its default as applied and every
    // stage no texture; the material and the lights stay (what an effect leaves behind).
    void StoreAppliedDefaults();

    // Runs the deferred clears and binds the requested targets, then sends every queued state,
    // texture, stage and sampler state, then places the lights.
    void Flush();
    // Sends every render state, texture, stage and sampler state as the cache holds it applied, then
    // the held material: after code outside the cache (a window's draw callback) changed the device.
    void ReapplyCurrentStates();
    // Sends the material only when it differs from the held one.
    void SetMaterial(const platform::d3d9::Material9& material);
    void InvalidateMaterial() { materialFlags &= ~kMaterialHeld; }
    // Light count and stamp 0; every slot emptied (its light's in-slot cleared).
    void ResetLightSlots();
    // Placement before a flush: a light already in a slot keeps it for this item; another waits
    // for a slot (at most eight wait).
    void BeginLightPlacement() { ++lightStamp; }
    void UseLight(CacheLight& light);
    // The light leaves its slot and the waiting stack. Its slot stays switched on until the next
    // placement gives it another light or switches it off.
    void ForgetLight(const CacheLight& light);

    // Puts the cache back to its start: nothing queued, no targets, defaults assumed.
    void Clear();

    RecordQueue<std::uint32_t> renderQueue;
    RecordQueue<facade::IMosk3DBaseTexture9*> textureQueue;
    RecordQueue<std::uint32_t> stageQueue;
    RecordQueue<std::uint32_t> samplerQueue;
    std::array<StateRecord, kCachedRenderStates> renderStates{};
    TargetState targets;
    std::array<TextureRecord, kCachedStages> textures{};
    std::array<StateRecord, kCachedStages * kStageStatesPerStage> stageStates{};
    std::array<StateRecord, kCachedStages * kSamplerStatesPerSampler> samplerStates{};
    std::uint32_t materialFlags = 0;
    platform::d3d9::Material9 material{};
    // The engine's copy of the current material (the emulated pipeline's), as last sent.
    platform::d3d9::Material9 currentMaterial{};
    std::uint32_t lightsWaiting = 0;
    std::uint32_t lightStamp = 0;
    std::array<std::uint8_t, kLightSlots> slotEnabled{};
    std::array<CacheLight*, kLightSlots> slots{};
    std::array<CacheLight*, kLightSlots> waiting{};
    // No slot holds a light and none is switched on, as the last placement left them (cleared
    // wherever the slots change outside it): with no light waiting, placing has nothing to do.
    bool slotsIdle = false;

 private:
    void PlaceLights();
};

// The cache the renderer uses: the facade's, when the render core made it; null otherwise.
RenderStateCache* StateCache();
// The number of blend matrices the device can use (from the last capability snapshot).
std::uint32_t BlendMatrixCount();

// Direct3D 9 render-state numbers of the cached records, and their defaults, in record order.
std::uint32_t CachedRenderStateId(std::uint32_t position);
std::uint32_t CachedRenderStateDefault(std::uint32_t position);

}  // namespace orv::render::core
