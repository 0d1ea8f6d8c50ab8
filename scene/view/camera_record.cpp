/*
 * Creates, copies and destroys cameras and keeps them in one global list with a count beside it.
 * Both creators share one construction step; the 2D one passes it to Create2D, which calls it only
 * once a 2D world is found. Destruction first cuts the links from viewports, textures and effects,
 * then releases the entity and frees the memory.
 */
#include "scene/view/camera_record.h"

#include <new>

#include "scene/entities/entity_relink.h"
#include "scene/view/create_2d.h"
#include "scene/view/view_ports.h"
#include "scene/view/view_shaders.h"
#include "scene/view/viewport_record.h"

namespace orv::scene {
namespace {

// The list and the count change together: creation, its failure path and destruction each touch
// both.
IntrusiveList<CameraRecord> g_cameras;
std::uint32_t g_cameraCount = 0;

// Steps 1 and 2 of creation: the record in the camera list, initialised for the current world.
CameraRecord* NewCamera() {
    auto* camera = new (std::nothrow) CameraRecord();
    if (camera == nullptr) return nullptr;
    AppendListNode(g_cameras, camera->cameraLink, camera);
    ++g_cameraCount;
    // On failure the steps are undone by hand; the list node lives inside the record, so it must
    // be unlinked before the memory is freed.
    if (!InitEntity(*camera, kKindCamera, nullptr, false)) {
        UnlinkListNode(g_cameras, &camera->cameraLink, false);
        --g_cameraCount;
        camera->header.Release();
        FreeEntRecord(camera, true);
        return nullptr;
    }
    return camera;
}

}  // namespace

CameraRecord::CameraRecord() : EntityRecord(host::HandleType::Camera) {}

CameraRecord* CreateCamera(EntityRecord* parent) {
    CameraRecord* camera = NewCamera();
    if (camera == nullptr) return nullptr;
    if (parent != nullptr) ReparentEnt(*camera, parent, true);
    camera->setVisible(*camera, true);
    return camera;
}

CameraRecord* CreateCamera2D(ViewportRecord* viewport) { return Create2D(viewport, NewCamera); }

// Both loops take the first link again on each pass, so the viewport loop ends only because
// unbinding removes that link from the list.
void DestroyCamera(CameraRecord& camera) {
    while (auto* first = camera.viewports.first) BindViewportCamera(*first->owner, nullptr);
    GetRenderTexturePorts().unbindCameraTextures(camera);
    // Whatever the port left (no render textures in this build) leaves the list all the same.
    while (auto* first = camera.renderTextures.first) UnlinkListNode(camera.renderTextures, first, false);
    RemoveAllCameraShaders(camera);
    ReleaseEntRecord(camera);
    UnlinkListNode(g_cameras, &camera.cameraLink, false);
    --g_cameraCount;
    FreeEntRecord(&camera, true);
}

// The target's counter is not raised, so viewports that compare it see no change from this copy
// alone. Effects are attached on top of those the target has.
void CopyCameraSettings(CameraRecord& target, const CameraRecord& source) {
    target.projectionMode = source.projectionMode;
    target.rangeNear = source.rangeNear;
    target.rangeFar = source.rangeFar;
    target.zoom = source.zoom;
    target.aspectRange = source.aspectRange;
    target.fogMode = source.fogMode;
    target.fogColour = source.fogColour;
    target.fogDensity = source.fogDensity;
    target.fogNear = source.fogNear;
    target.fogFar = source.fogFar;
    for (const auto* list : {&source.preShaders, &source.postShaders})
        for (auto* n = list->first; n != nullptr; n = n->next) AttachCameraShader(target, n->owner->handle);
}

// The head is read afresh each time, since the record just destroyed is gone.
void KillAllCameras() {
    while (auto* first = g_cameras.first) DestroyCamera(*first->owner);
}

std::uint32_t CameraCount() { return g_cameraCount; }

}  // namespace orv::scene
