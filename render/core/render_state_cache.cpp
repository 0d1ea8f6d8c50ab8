/*
 * Keeps a pending and an applied value for each fixed-function state, so that a flush sends only
 * what is queued. The setters put a record on one of four queues; Flush first has
 * FlushRenderTargets settle the targets, then drains the render, texture, stage and sampler queues
 * and ends with PlaceLights. Defaults enter in two ways: stored as applied, when the device is
 * taken to hold them, or queued, when it must be brought back to them. Lights need
 * BeginLightPlacement, then UseLight per light, then Flush. The material skips the queues and is
 * sent as soon as it is set.
 */
#include "render/core/render_state_cache.h"

#include <algorithm>
#include <cstring>
#include <typeinfo>

#include "render/core/renderer_ports.h"
#include "render/d3d9/native/native_routines.h"
#include "render/facade/emulation/state_emulation_tables.h"

namespace orv::render::core {

namespace {

// The rows below must stand in the order of CachedRenderState, since callers pass a position and
// not a Direct3D number: kRsCullMode is position 7, and row 7 is {22, 3}.
struct StateDefault {
    std::uint32_t id;
    std::uint32_t value;
};

// Every cached render state with the value a fresh Direct3D 9 device holds, except ZENABLE, which
// is assumed off. Floats are their bit patterns.
constexpr std::array<StateDefault, kCachedRenderStates> kRenderStateDefaults{{
    {7, 0},
    {8, 3},
    {9, 2},
    {14, 1},
    {15, 0},
    {19, 2},
    {20, 1},
    {22, 3},
    {23, 4},
    {24, 0},
    {25, 8},
    {26, 0},
    {27, 0},
    {28, 0},
    {29, 0},
    {34, 0},
    {35, 0},
    {36, 0},
    {37, 0x3F800000u},
    {38, 0x3F800000u},
    {48, 0},
    {52, 0},
    {53, 1},
    {54, 1},
    {55, 1},
    {56, 8},
    {57, 0},
    {58, 0xFFFFFFFFu},
    {59, 0xFFFFFFFFu},
    {136, 1},
    {137, 1},
    {139, 0},
    {140, 0},
    {141, 1},
    {142, 1},
    {143, 0},
    {145, 1},
    {146, 2},
    {147, 0},
    {148, 0},
    {151, 0},
    {152, 0},
    {167, 0},
    {168, 15},
    {171, 1},
    {186, 1},
    {187, 1},
    {188, 1},
    {189, 8},
    {175, 0},
    {195, 0},
    {206, 0},
    {207, 2},
    {208, 1},
    {209, 1},
}};

// Direct3D numbers by CachedStageState position. They are not consecutive: kTssTexCoordIndex is
// position 6 but state 11.
constexpr std::array<std::uint32_t, kStageStatesPerStage> kStageStateTypes{1, 2, 3, 4, 5, 6, 11, 24};
// Number 3, the W address mode, is not cached, so kSampBorderColor at position 2 maps to 4.
constexpr std::array<std::uint32_t, kSamplerStatesPerSampler> kSamplerStateTypes{1, 2, 4, 5, 6, 7, 8};

// Stage 0 starts by modulating colour (4) and taking alpha from its first argument (2); later
// stages start disabled (1). The coordinate index defaults to the stage's own number, so stage 3
// gives 3.
std::uint32_t StageStateDefault(std::uint32_t stage, std::uint32_t position) {
    switch (position) {
        case kTssColorOp:
            return stage == 0 ? 4 : 1;
        case kTssColorArg1:
            return 2;
        case kTssColorArg2:
            return 1;
        case kTssAlphaOp:
            return stage == 0 ? 2 : 1;
        case kTssAlphaArg1:
            return 2;
        case kTssAlphaArg2:
            return 1;
        case kTssTexCoordIndex:
            return stage;
        default:
            return 0;
    }
}

// 1 means wrap for the two address modes and point sampling for the two filters. The mip bias is a
// float sent as bits, and 0 is also the pattern of 0.0f.
std::uint32_t SamplerStateDefault(std::uint32_t position) {
    switch (position) {
        case kSampAddressU:
        case kSampAddressV:
        case kSampMagFilter:
        case kSampMinFilter:
            return 1;
        default:
            return 0;
    }
}

// Stays 0 until the first SnapshotDeviceCaps; Clear does not reset it.
std::uint32_t g_blendMatrixCount = 0;

// Asked anew on each call, so a replaced facade is noticed. Without a facade the answer is the
// emulated back-end.
bool NativeDevice() {
    const facade::FacadeState& state = facade::Facade();
    return state.facade != nullptr && state.facade->nativeMarker != nullptr;
}

Axe::LegacyPipeline* Pipeline() {
    facade::IMosk3DDevice9* device = facade::Facade().device;
    return device != nullptr ? device->pipeline : nullptr;
}

// The record takes its pending value before send runs, so the callbacks read the new value from
// current. Remove is what moves queue.first on; without it the loop would not end.
template <class Value, class Send>
void Drain(RecordQueue<Value>& queue, Send send) {
    while (CachedRecord<Value>* record = queue.first) {
        record->current = record->pending;
        queue.Remove(*record);
        send(*record);
    }
}

}  // namespace

std::uint32_t CachedRenderStateId(std::uint32_t position) { return kRenderStateDefaults.at(position).id; }
std::uint32_t CachedRenderStateDefault(std::uint32_t position) { return kRenderStateDefaults.at(position).value; }

RenderStateCache* StateCache() {
    facade::RenderStateCache* cache = facade::Facade().stateCache;
    // The class is final: the cast is a comparison of the dynamic type, cheaper than a cast's
    // search of the class tree on every item drawn.
    if (cache == nullptr || typeid(*cache) != typeid(RenderStateCache)) return nullptr;
    // Valid because the dynamic type was just found to be exactly this class.
    return static_cast<RenderStateCache*>(cache);
}
std::uint32_t BlendMatrixCount() { return g_blendMatrixCount; }

RenderStateCache::RenderStateCache() {
    for (std::uint32_t i = 0; i < kCachedRenderStates; ++i) renderStates[i].type = kRenderStateDefaults[i].id;
    for (std::uint32_t stage = 0; stage < kCachedStages; ++stage) {
        textures[stage].unit = textures[stage].type = stage;
        for (std::uint32_t i = 0; i < kStageStatesPerStage; ++i) {
            // Records lie flat, stage by stage: stage 2, position 3 is index 2 * 8 + 3 = 19.
            // Samplers use the same layout with 7 per stage, which gives 17.
            StateRecord& record = stageStates[stage * kStageStatesPerStage + i];
            record.unit = stage;
            record.type = kStageStateTypes[i];
        }
        for (std::uint32_t i = 0; i < kSamplerStatesPerSampler; ++i) {
            StateRecord& record = samplerStates[stage * kSamplerStatesPerSampler + i];
            record.unit = stage;
            record.type = kSamplerStateTypes[i];
        }
    }
    AssumeDeviceDefaultStates();
}

void RenderStateCache::SnapshotDeviceCaps(const DeviceCapsRecord& deviceCaps) {
    caps = deviceCaps;
    // The first figure is a highest index, hence the + 1: an index of 255 means 256 matrices. With
    // index 0 and 4 blend matrices the result is 4.
    g_blendMatrixCount = std::max(caps.maxVertexBlendMatrixIndex + 1, caps.maxVertexBlendMatrices);
}

// Sends nothing. Call it only when the device really holds these values, because a later request
// for the same value is then not queued.
void RenderStateCache::StoreAppliedDefaults() {
    for (std::uint32_t i = 0; i < kCachedRenderStates; ++i) StoreAppliedRenderState(i, kRenderStateDefaults[i].value);
    for (std::uint32_t stage = 0; stage < kCachedStages; ++stage) {
        StoreAppliedTexture(stage, nullptr);
        for (std::uint32_t i = 0; i < kStageStatesPerStage; ++i)
            StoreAppliedStageState(stage, i, StageStateDefault(stage, i));
        for (std::uint32_t i = 0; i < kSamplerStatesPerSampler; ++i)
            StoreAppliedSamplerState(stage, i, SamplerStateDefault(i));
    }
}

// The requested targets are kept while the bound ones are forgotten, so the next
// FlushRenderTargets finds a difference and binds them again.
void RenderStateCache::AssumeDeviceDefaultStates() {
    StoreAppliedDefaults();
    // The device's material is no longer known, so the next SetMaterial has to send even if its
    // bytes match the remembered ones.
    InvalidateMaterial();
    ResetLightSlots();
    // A created or reset device binds its own targets; surfaces remembered as bound may be gone.
    targets.boundColour = targets.boundDepth = nullptr;
    statesAtDefaults = true;
}

void RenderStateCache::StoreAppliedRenderState(std::uint32_t position, std::uint32_t value) {
    StoreApplied(renderQueue, renderStates.at(position), value);
}
void RenderStateCache::StoreAppliedTexture(std::uint32_t stage, facade::IMosk3DBaseTexture9* texture) {
    StoreApplied(textureQueue, textures.at(stage), texture);
}
// The position must be below kStageStatesPerStage: at() checks only the flat index, and stage 0
// with position 8 would address stage 1's first state.
void RenderStateCache::StoreAppliedStageState(std::uint32_t stage, std::uint32_t position, std::uint32_t value) {
    StoreApplied(stageQueue, stageStates.at(stage * kStageStatesPerStage + position), value);
}
void RenderStateCache::StoreAppliedSamplerState(std::uint32_t sampler, std::uint32_t position, std::uint32_t value) {
    StoreApplied(samplerQueue, samplerStates.at(sampler * kSamplerStatesPerSampler + position), value);
}

// Goes through the ordinary setters, so a state already at its default costs no device call and
// the rest go out with the next Flush. Textures are left alone.
void RenderStateCache::QueueDefaultStates() {
    for (std::uint32_t i = 0; i < kCachedRenderStates; ++i) SetRenderState(i, kRenderStateDefaults[i].value);
    for (std::uint32_t stage = 0; stage < kCachedStages; ++stage) {
        for (std::uint32_t i = 0; i < kStageStatesPerStage; ++i) SetStageState(stage, i, StageStateDefault(stage, i));
        for (std::uint32_t i = 0; i < kSamplerStatesPerSampler; ++i) SetSamplerState(stage, i, SamplerStateDefault(i));
    }
}

void RenderStateCache::Flush() {
    FlushRenderTargets();
    // Read once, so that the render, stage and sampler queues of one flush all go to the same
    // back-end.
    const bool native = NativeDevice();
    Drain(renderQueue, [native](const StateRecord& record) {
        if (native)
            d3d9::SetRenderStateD3D9(record.type, record.current);
        else
            facade::EmulateRenderState(record.type, record.current);
    });
    // Textures make no distinction between back-ends: they go to the current effect or else to the
    // pipeline. A null record is sent too, as that is how a stage is unbound.
    Drain(textureQueue, [](const TextureRecord& record) {
        Ax::Texture* texture = record.current != nullptr ? record.current->texture : nullptr;
        Ax::Effect* effect = nullptr;
        EffectHandle parameter = 0;
        if (GetRendererPorts().currentEffectTexture(record.unit, &effect, &parameter)) {
            // With an effect current, only a texture parameter bound to the stage takes it.
            if (effect != nullptr && parameter != 0) effect->SetTexture(parameter, &texture, 0, 1);
        } else if (Axe::LegacyPipeline* pipeline = Pipeline()) {
            pipeline->SetTexture(record.unit, texture);
        }
    });
    Drain(stageQueue, [native](const StateRecord& record) {
        if (native)
            d3d9::SetTextureStageStateD3D9(record.unit, record.type, record.current);
        else
            facade::EmulateStageState(record.unit, record.type, record.current);
    });
    Drain(samplerQueue, [native](const StateRecord& record) {
        if (native)
            d3d9::SetSamplerStateD3D9(record.unit, record.type, record.current);
        else
            facade::EmulateSamplerState(record.unit, record.type, record.current);
    });
    PlaceLights();
}

// Compares addresses and looks at every stage, since one texture may sit on several. A pointer
// left behind would be read by a later Flush or ReapplyCurrentStates.
void RenderStateCache::ForgetTexture(const facade::IMosk3DBaseTexture9* texture) {
    if (texture == nullptr) return;
    for (std::uint32_t stage = 0; stage < kCachedStages; ++stage) {
        TextureRecord& record = textures[stage];
        // A different texture waiting for the stage survives. With T applied and U pending,
        // forgetting T unbinds it now and leaves U to be sent; with U applied and T pending, the
        // pending value becomes null.
        facade::IMosk3DBaseTexture9* pending = record.pending == texture ? nullptr : record.pending;
        if (record.current == texture) {
            Ax::Effect* effect = nullptr;
            EffectHandle parameter = 0;
            Ax::Texture* none = nullptr;
            if (GetRendererPorts().currentEffectTexture(stage, &effect, &parameter)) {
                if (effect != nullptr && parameter != 0) effect->SetTexture(parameter, &none, 0, 1);
            } else if (Axe::LegacyPipeline* pipeline = Pipeline()) {
                pipeline->SetTexture(stage, none);
            }
            record.current = nullptr;
        }
        // The applied value may have changed outside a flush, so whether the record belongs in the
        // queue has to be settled again.
        RequeueCachedState(textureQueue, record, pending);
    }
}

// Sends the applied values without comparing them, and leaves the queues untouched: a change still
// pending goes out with the next Flush. Targets and lights are not resent.
void RenderStateCache::ReapplyCurrentStates() {
    const bool native = NativeDevice();
    for (const StateRecord& record : renderStates) {
        if (native)
            d3d9::SetRenderStateD3D9(record.type, record.current);
        else
            facade::EmulateRenderState(record.type, record.current);
    }
    Axe::LegacyPipeline* pipeline = Pipeline();
    for (std::uint32_t stage = 0; stage < kCachedStages; ++stage) {
        Ax::Texture* texture = textures[stage].current != nullptr ? textures[stage].current->texture : nullptr;
        Ax::Effect* effect = nullptr;
        EffectHandle parameter = 0;
        if (GetRendererPorts().currentEffectTexture(stage, &effect, &parameter)) {
            if (effect != nullptr && parameter != 0) effect->SetTexture(parameter, &texture, 0, 1);
        } else if (pipeline != nullptr) {
            pipeline->SetTexture(stage, texture);
        }
        for (std::uint32_t i = 0; i < kStageStatesPerStage; ++i) {
            const StateRecord& record = stageStates[stage * kStageStatesPerStage + i];
            if (native)
                d3d9::SetTextureStageStateD3D9(record.unit, record.type, record.current);
            else
                facade::EmulateStageState(record.unit, record.type, record.current);
        }
        for (std::uint32_t i = 0; i < kSamplerStatesPerSampler; ++i) {
            const StateRecord& record = samplerStates[stage * kSamplerStatesPerSampler + i];
            if (native)
                d3d9::SetSamplerStateD3D9(record.unit, record.type, record.current);
            else
                facade::EmulateSamplerState(record.unit, record.type, record.current);
        }
    }
    // Sent whether or not kMaterialHeld is set.
    if (native) {
        d3d9::SetMaterialD3D9(&material);
    } else {
        currentMaterial = material;
        if (pipeline != nullptr) {
            pipeline->SetMaterialDiffuse(&currentMaterial.Diffuse.r);
            pipeline->SetMaterialSpecular(&currentMaterial.Specular.r);
            pipeline->SetMaterialEmissive(&currentMaterial.Emissive.r);
            pipeline->SetMaterialAmbient(&currentMaterial.Ambient.r);
            pipeline->SetMaterialPower(currentMaterial.Power);
        }
    }
}

// A light in a slot only gets the current stamp, which is what makes PlaceLights keep it. Another
// goes on the waiting stack, and one that finds eight waiting is dropped for this call. Duplicates
// are not checked, so pass a light once per placement.
void RenderStateCache::UseLight(CacheLight& light) {
    if (light.inSlot != 0) {
        light.stamp = lightStamp;
    } else if (lightsWaiting < kLightSlots) {
        waiting[lightsWaiting++] = &light;
    }
}

// Gives each slot whose light lacks the current stamp to a waiting light, last in first out. With
// stamp 5, a slot stamped 5 is kept, while a slot stamped 4 is emptied and filled from the stack,
// or switched off if the stack is empty.
void RenderStateCache::PlaceLights() {
    // An unlit item after unlit items (full-bright sprites, say): nothing is held, switched on or
    // waiting.
    if (slotsIdle && lightsWaiting == 0) return;
    facade::FacadeState& state = facade::Facade();
    Axe::LegacyPipeline* pipeline = Pipeline();
    bool idle = true;
    for (std::uint32_t i = 0; i < kLightSlots; ++i) {
        CacheLight* held = slots[i];
        // A light that keeps its slot is not sent again, so its position and direction stay as
        // they were when it was placed.
        if (held != nullptr && held->stamp == lightStamp) {
            idle = false;
            continue;
        }
        if (held != nullptr) {
            // Without this, the next UseLight would take the light for a placed one and only stamp
            // it.
            held->inSlot = 0;
            slots[i] = nullptr;
        }
        if (lightsWaiting > 0) {
            CacheLight* light = waiting[--lightsWaiting];
            waiting[lightsWaiting] = nullptr;
            slots[i] = light;
            light->inSlot = 1;
            light->stamp = lightStamp;
            const Matrix4x4 matrix = GetRendererPorts().lightRenderMatrix(*light);
            light->description.position[0] = matrix.m[12];
            light->description.position[1] = matrix.m[13];
            light->description.position[2] = matrix.m[14];
            // Type 1 is a Direct3D point light, which has no direction. For the others the
            // direction is the matrix's third row, as the position is its fourth.
            if (light->description.type != 1) {
                light->description.direction[0] = matrix.m[8];
                light->description.direction[1] = matrix.m[9];
                light->description.direction[2] = matrix.m[10];
            }
            state.lights[i] = light->description;
            if (pipeline != nullptr) pipeline->SetLight(i, state.lights[i]);
            slotEnabled[i] = 1;
        } else if (slotEnabled[i] != 0) {
            slotEnabled[i] = 0;
            state.lights[i].type = 0;
            if (pipeline != nullptr) pipeline->SetLight(i, state.lights[i]);
        }
        // A slot switched off just now already counts as idle, so the next unlit item can return
        // early.
        if (slots[i] != nullptr || slotEnabled[i] != 0) idle = false;
    }
    slotsIdle = idle;
}

// Leaves slotEnabled and slotsIdle alone. If a slot held the light, slotsIdle is already false, so
// the next placement does visit that slot.
void RenderStateCache::ForgetLight(const CacheLight& light) {
    for (CacheLight*& slot : slots)
        if (slot == &light) slot = nullptr;
    const auto end = waiting.begin() + lightsWaiting;
    // Closes the gap and keeps the order: A, B, C without B becomes A, C, null with a count of 2.
    const auto kept = std::remove(waiting.begin(), end, &light);
    std::fill(kept, end, nullptr);
    lightsWaiting = static_cast<std::uint32_t>(kept - waiting.begin());
}

CacheLight::~CacheLight() {
    if (RenderStateCache* cache = StateCache()) cache->ForgetLight(*this);
}

void RenderStateCache::ResetLightSlots() {
    // Forces the next placement to walk the slots. slotEnabled is kept, so that walk can switch
    // off the ones the device still has on.
    slotsIdle = false;
    lightsWaiting = 0;
    lightStamp = 0;
    for (CacheLight*& slot : slots) {
        // Waiting lights need no such step, because UseLight takes only lights whose inSlot is 0.
        if (slot != nullptr) slot->inSlot = 0;
        slot = nullptr;
    }
    waiting.fill(nullptr);
}

// The flag is tested as well as the bytes, since equal bytes mean nothing once InvalidateMaterial
// has run. The comparison is bitwise, so 0.0 and -0.0 count as different and cause a send.
void RenderStateCache::SetMaterial(const platform::d3d9::Material9& wanted) {
    if ((materialFlags & kMaterialHeld) != 0 && std::memcmp(&material, &wanted, sizeof material) == 0) return;
    materialFlags |= kMaterialHeld;
    material = wanted;
    if (NativeDevice()) {
        d3d9::SetMaterialD3D9(&material);
        return;
    }
    currentMaterial = material;
    if (Axe::LegacyPipeline* pipeline = Pipeline()) {
        pipeline->SetMaterialDiffuse(&currentMaterial.Diffuse.r);
        pipeline->SetMaterialSpecular(&currentMaterial.Specular.r);
        pipeline->SetMaterialEmissive(&currentMaterial.Emissive.r);
        pipeline->SetMaterialAmbient(&currentMaterial.Ambient.r);
        pipeline->SetMaterialPower(currentMaterial.Power);
    }
}

// Target records are not freed here; they belong to the lists in render_targets.cpp.
void RenderStateCache::Clear() {
    targets = TargetState{};
    AssumeDeviceDefaultStates();
}

}  // namespace orv::render::core
