/*
 * Makes and destroys lights, keeps them in a global list with a count, and turns intensity and
 * range into device attenuation. A light's own flag word holds its visibility and sign, so hiding
 * a local light's scene node does not lose whether it was shown. A world and its default light
 * point at each other, and the functions that change or destroy one side mend the other. Surfaces
 * keep nodes in a light's list, which destruction empties before the record is freed.
 */
#include "scene/view/light_record.h"

#include <algorithm>
#include <cmath>
#include <new>

#include "scene/entities/entity_relink.h"
#include "scene/graph/scene_graph.h"
#include "scene/view/create_2d.h"
#include "scene/view/view_ports.h"
#include "scene/worlds/world_record.h"

namespace orv::scene {
namespace {

IntrusiveList<LightRecord> g_lights;
std::uint32_t g_lightCount = 0;

// Default inner and outer cone angles, 10 and 45 degrees in radians.
inline constexpr float kDegrees10 = 0.17453292f;
inline constexpr float kDegrees45 = 0.78539819f;

// Applying this twice restores the colours, so it must run exactly when the negative flag flips.
void NegateColours(render::LightRecord& p) {
    for (float* colour : {p.diffuse, p.specular, p.ambient})
        for (int c = 0; c < 3; ++c) colour[c] = -colour[c];
}

// The light's set-visible hook: flag bit 1, mirrored on the scene node unless the light is local.
void SetLightVisible(EntityRecord& entity, bool visible) {
    auto& light = static_cast<LightRecord&>(entity);
    if (visible)
        light.lightFlags |= kLightVisible;
    else
        light.lightFlags &= ~kLightVisible;
    // A local light only remembers the request; SetLightAffectsGlobal passes it to the node when
    // the light becomes global again.
    if ((light.lightFlags & kLightLocalOnly) != 0) return;
    SetNodeVisible(entity, visible);
}

// Reads the light's own flag, not the node, so a local light that was shown still answers true.
bool GetLightVisible(const EntityRecord& entity) {
    return (static_cast<const LightRecord&>(entity).lightFlags & kLightVisible) != 0;
}

}  // namespace

// The back pointer leads from the device light's bookkeeping to its entity.
LightRecord::LightRecord() : EntityRecord(host::HandleType::Light) { render.entity = this; }

void LinkLitSurface(LightRecord& light, LitSurfaceLink& node, geometry::SurfaceRecord* surface) {
    node.surface = surface;
    AppendListNode(light.litSurfaces, node.link, &node);
}

void UnlinkLitSurface(LightRecord& light, LitSurfaceLink& node) {
    UnlinkListNode(light.litSurfaces, &node.link, false);
}

LightRecord* CreateLight(std::int32_t type, EntityRecord* parent) {
    // The unsigned conversion sends negative types to the upper bound: -1 becomes 4294967295 and
    // then 3.
    std::uint32_t kind = static_cast<std::uint32_t>(type);
    if (kind == 0) kind = 1;
    if (kind > 3) kind = 3;
    auto* light = new (std::nothrow) LightRecord();
    if (light == nullptr) return nullptr;
    AppendListNode(g_lights, light->lightLink, light);
    ++g_lightCount;
    // As the light is already listed and counted, a failure takes both back before the memory is
    // freed.
    if (!InitEntity(*light, kKindLight, nullptr, false)) {
        UnlinkListNode(g_lights, &light->lightLink, false);
        --g_lightCount;
        light->header.Release();
        FreeEntRecord(light, true);
        return nullptr;
    }
    render::LightRecord& p = light->Params();
    p.type = static_cast<std::int32_t>(kind);
    for (int c = 0; c < 3; ++c) p.diffuse[c] = 1.0f;
    std::copy(std::begin(p.diffuse), std::end(p.diffuse), std::begin(p.specular));
    p.falloff = 1.0f;
    p.theta = kDegrees10;
    p.phi = kDegrees45;
    SetLightRangeValue(*light, kDefaultLightRange);
    // The hooks go in before the setVisible call below, which would otherwise not set the light's
    // own visible flag.
    light->setVisible = SetLightVisible;
    light->getVisible = GetLightVisible;
    // Half intensity gives attenuation 2.5 - 1.25 = 1.25; the negative flag is still clear, so the
    // colours stay positive.
    SetLightIntensityValue(*light, 0.5f);
    if (parent != nullptr) ReparentEnt(*light, parent, true);
    light->setVisible(*light, true);
    return light;
}

LightRecord* CreateLight2D(std::int32_t type, ViewportRecord* viewport) {
    return Create2D(viewport, [type] { return CreateLight(type, nullptr); });
}

void DestroyLight(LightRecord& light) {
    ReleaseEntRecord(light);
    if (WorldRecord* world = light.defaultOf) {
        // The world's pointer is cleared only if it still names this light, so a newer default
        // light is kept.
        if (world->defaultLight == &light) world->defaultLight = nullptr;
        light.defaultOf = nullptr;
    }
    // Each pass removes the first node, by the port or by the fallback, so the loop ends. The
    // surface is read from the node before the unlink.
    while (auto* first = light.litSurfaces.first) {
        auto* node = first->owner;
        GetLightPorts().unlinkSurfaceLight(*node->surface, light);
        // The surface's unlink takes the node out; without one (or should it not) the node goes here.
        if (light.litSurfaces.first == first) UnlinkListNode(light.litSurfaces, first, false);
    }
    UnlinkListNode(g_lights, &light.lightLink, false);
    --g_lightCount;
    FreeEntRecord(&light, true);
}

void KillAllLights() {
    while (auto* first = g_lights.first) DestroyLight(*first->owner);
}

std::uint32_t LightCount() { return g_lightCount; }

void SetLightIntensityValue(LightRecord& light, float intensity) {
    const bool negative = intensity < 0.0f;
    // Colours are negated only when the sign changes: going from -0.2 to -0.8 leaves them alone,
    // and going on to 0.5 turns them back.
    if (negative != ((light.lightFlags & kLightNegative) != 0)) {
        light.lightFlags ^= kLightNegative;
        NegateColours(light.Params());
    }
    if ((light.lightFlags & kLightNegative) != 0) intensity = -intensity;
    // The sign is already gone here, so only the size is capped: -0.25 gives 2.5 - 0.625 = 1.875,
    // and 1 or more gives 0.
    intensity = std::min(intensity, 1.0f);
    light.Params().attenuation0 = 2.5f - 2.5f * intensity;
}

// A range of 1200 gives a device range of 9600 and a quadratic term of 80 / 92160000, about
// 0.00000087.
void SetLightRangeValue(LightRecord& light, float range) {
    light.range = range;
    render::LightRecord& p = light.Params();
    p.range = 8.0f * range;
    // 80 / (8 r)^2 is infinite for a range of 0, and an infinity would reach the device's light
    // equation; such a light reaches nothing anyway, so it gets no quadratic term.
    const float attenuation = 80.0f / (p.range * p.range);
    p.attenuation2 = std::isfinite(attenuation) ? attenuation : 0.0f;
}

void SetLightAffectsGlobal(LightRecord& light, bool on) {
    const bool now = (light.lightFlags & kLightLocalOnly) == 0;
    if (now == on) return;
    if (on) {
        // The flag must be cleared first, because the set-visible hook stops before the node while
        // the light is local.
        light.lightFlags &= ~kLightLocalOnly;
        const bool visible = light.getVisible(light);
        ForEachChild(light, [visible](EntityRecord& child) { ApplyEntVisibility(child, visible, true); });
        light.setVisible(light, visible);
        return;
    }
    light.lightFlags |= kLightLocalOnly;
    // Hides the node directly rather than through the hook, so kLightVisible survives for the
    // switch back. The counts are updated only if the node was visible.
    if ((light.node.flags & kNodeVisible) != 0) {
        light.node.flags &= ~kNodeVisible;
        UpdateNodeVisibleCounts(light.node, false);
    }
}

// Sets the light's side of the link and clears stale pointers to and from other partners; the new
// world's own defaultLight is not written here.
void SetLightWorld(LightRecord& light, WorldRecord* world) {
    if (light.defaultOf != nullptr && light.defaultOf != world && light.defaultOf->defaultLight == &light)
        light.defaultOf->defaultLight = nullptr;
    if (world != nullptr && world->defaultLight != nullptr && world->defaultLight != &light)
        if (LightRecord* old = AsLight(world->defaultLight)) old->defaultOf = nullptr;
    light.defaultOf = world;
}

void SetDefaultLight(LightRecord* light, WorldRecord* world) {
    if (world == nullptr) world = CurrentWorld();
    if (world == nullptr) return;
    // The old default loses its back link first. If it is the same light, the link is set again
    // below.
    if (LightRecord* old = AsLight(world->defaultLight)) old->defaultOf = nullptr;
    if (light != nullptr) {
        // A light can be the default of one world only, so the world it leaves drops its pointer.
        if (light->defaultOf != nullptr && light->defaultOf != world) light->defaultOf->defaultLight = nullptr;
        light->defaultOf = world;
    }
    world->defaultLight = light;
}

LightRecord* CreateWorldDefaultLight() {
    LightRecord* light = CreateLight(3, nullptr);
    if (light == nullptr) return nullptr;
    // The ambient is written directly, without the sign, because a new light is positive. Linking
    // it to a world is left to the caller.
    for (int c = 0; c < 3; ++c) light->Params().ambient[c] = 30.0f * 0.003921569f;
    return light;
}

}  // namespace orv::scene
