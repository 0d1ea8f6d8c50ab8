#pragma once
// Lights: the entity kind that lights surfaces. Their parameters keep the Direct3D 9 light layout
// inside the render core's light bookkeeping, so the render core hands them to the device as they
// are once position and direction are filled in from the light's render matrix.
#include <cstdint>

#include "base/intrusive_list.h"
#include "render/core/render_state_cache.h"
#include "scene/entities/entity_record.h"

namespace orv::geometry {
struct SurfaceRecord;
}  // namespace orv::geometry

namespace orv::scene {

struct LitSurfaceLink;
struct ViewportRecord;
struct WorldRecord;

// Light flags.
inline constexpr std::uint32_t kLightLocalOnly = 0x1;  // does not affect its whole world
inline constexpr std::uint32_t kLightVisible = 0x2;
inline constexpr std::uint32_t kLightNegative = 0x4;
inline constexpr std::uint32_t kLightCastsShadows = 0x8;

inline constexpr float kDefaultLightRange = 1200.0f;

struct LightRecord : EntityRecord {
    ListNode<LightRecord> lightLink;            // in the global light list
    IntrusiveList<LitSurfaceLink> litSurfaces;  // LitSurfaceLink nodes of the surfaces that link this light
    std::uint32_t lightFlags = 0;
    WorldRecord* defaultOf = nullptr;  // the world whose default light this is
    render::core::CacheLight render;   // the device light (render.description) and its slot bookkeeping
    float range = kDefaultLightRange;

    LightRecord();
    render::LightRecord& Params() { return render.description; }
    const render::LightRecord& Params() const { return render.description; }
    float Sign() const { return (lightFlags & kLightNegative) != 0 ? -1.0f : 1.0f; }
};

// The node a surface keeps for each light it links: it sits in the light's lit-surface list. The
// surface owns the node; `surface` is the surface record. A light's destroy takes itself out of
// every surface that links it through the lights' ports (LightPorts, view_ports.h).
struct LitSurfaceLink {
    ListNode<LitSurfaceLink> link;
    geometry::SurfaceRecord* surface = nullptr;
};
// The surface side links and unlinks its nodes with these.
void LinkLitSurface(LightRecord& light, LitSurfaceLink& node, geometry::SurfaceRecord* surface);
void UnlinkLitSurface(LightRecord& light, LitSurfaceLink& node);

// A new visible light of the type (0 becomes point, above 3 as unsigned becomes directional) with
// the default parameters; null without a DX window or memory.
LightRecord* CreateLight(std::int32_t type, EntityRecord* parent);
// A light of the type at the top level of the viewport's 2D world (null: the default viewport); null
// when there is no viewport or it has no 2D world (no light is made then).
LightRecord* CreateLight2D(std::int32_t type, ViewportRecord* viewport);
void DestroyLight(LightRecord& light);
void KillAllLights();
std::uint32_t LightCount();
// Intensity i: attenuation 0 = 2.5 - 2.5 min(|i|, 1); a negative i makes the light negative.
void SetLightIntensityValue(LightRecord& light, float intensity);
// Range r: parameter range 8 r and attenuation 2 = 80 / (8 r)^2; a range of 0 keeps attenuation 2
// at 0 instead of an infinity.
void SetLightRangeValue(LightRecord& light, float range);
void SetLightAffectsGlobal(LightRecord& light, bool on);
// The world's default light (null world: the current one); null clears it.
void SetDefaultLight(LightRecord* light, WorldRecord* world);
// The default light of a new world: directional, ambient 30/255 per channel.
LightRecord* CreateWorldDefaultLight();
// The back link to the world whose default light it is (see ScenePorts::setLightWorld).
void SetLightWorld(LightRecord& light, WorldRecord* world);

inline LightRecord* AsLight(EntityRecord* entity) {
    return entity != nullptr && entity->kind == kKindLight ? static_cast<LightRecord*>(entity) : nullptr;
}

}  // namespace orv::scene
