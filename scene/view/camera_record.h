#pragma once
// Cameras: the entity kind through which a world is seen. A camera keeps its projection settings
// (mode, range, zoom, aspect, scale) with a change counter that viewports compare to know when to
// rebuild their projection, its fog settings, and the lists of the viewports that view through it.
#include <cstdint>

#include "base/intrusive_list.h"
#include "scene/entities/entity_record.h"

namespace orv::geometry {
struct TextureImage;
}

namespace orv::scene {

struct CameraShaderLink;
struct ViewportRecord;

inline constexpr std::uint16_t kProjectionOrthographic = 1;

struct CameraRecord : EntityRecord {
    ListNode<CameraRecord> cameraLink;                     // in the global camera list
    IntrusiveList<CameraShaderLink> preShaders;            // CameraShaderLink records on pre-processing effects
    IntrusiveList<CameraShaderLink> postShaders;           // and on post-processing effects
    IntrusiveList<geometry::TextureImage> renderTextures;  // render textures bound to this camera
    IntrusiveList<ViewportRecord> viewports;  // viewports that view through this camera (their camera link)
    std::uint32_t projectionChanges = 0;
    std::uint16_t projectionMode = 0;
    float rangeNear = 1.0f;
    float rangeFar = 3000.0f;
    float zoom = 2.0f;
    float aspectRange = 1.0f;
    std::uint32_t fogMode = 0;  // 16-bit value; fog is on while any of the three lowest bits is set
    std::uint32_t fogColour = 0;
    float fogDensity = 0.02f;
    float fogNear = 0.0f;
    float fogFar = 1200.0f;
    float projectionScale = 1.0f;

    CameraRecord();
};

// A new visible camera in the current world, parented (keeping its global transform) when a
// parent is given; null without a DX window or memory.
CameraRecord* CreateCamera(EntityRecord* parent);
// A camera at the top level of the viewport's 2D world (null: the default viewport); null when
// there is no viewport or it has no 2D world.
CameraRecord* CreateCamera2D(ViewportRecord* viewport);
// The camera's destroy: its viewports and render textures are unbound and its effects released first.
void DestroyCamera(CameraRecord& camera);
// Projection mode, range, zoom, aspect and fog, and the source's effects attached to the target;
// the change counter and the scale stay the target's.
void CopyCameraSettings(CameraRecord& target, const CameraRecord& source);
void KillAllCameras();
std::uint32_t CameraCount();

// One more projection change: viewports through the camera rebuild their projection.
inline void NoteProjectionChange(CameraRecord& camera) { ++camera.projectionChanges; }

inline CameraRecord* AsCamera(EntityRecord* entity) {
    return entity != nullptr && entity->kind == kKindCamera ? static_cast<CameraRecord*>(entity) : nullptr;
}

}  // namespace orv::scene
