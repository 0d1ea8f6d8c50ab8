/*
 * Keeps the effect lists of cameras and viewports in step with the shader instances that the ports
 * make per viewport. A camera's link asks for an instance in each viewport on the camera's list, a
 * viewport's entry for one in that viewport alone, and the attach, add and join paths keep an
 * effect from being held by both. The effect's flags word selects the list both when linking and
 * when unlinking, so it must not change while the effect is attached.
 */
#include "scene/view/view_shaders.h"

#include <new>

#include "scene/view/camera_record.h"
#include "scene/view/view_ports.h"
#include "scene/view/viewport_record.h"

namespace orv::scene {
namespace {

// Fetched anew on each use, so ports installed later take effect without anything cached here.
const ViewShaderPorts& Shaders() { return GetViewShaderPorts(); }

bool IsProcessing(std::uint32_t flags) { return (flags & (kEffectPreProcess | kEffectPostProcess)) != 0; }

// The list an effect of these flags goes in: pre-process with 0x80, else post-process.
template <class Record>
auto& ListOf(Record& record, std::uint32_t flags) {
    // An effect with both flags (0x180) goes in the pre-process list alone.
    return (flags & kEffectPreProcess) != 0 ? record.preShaders : record.postShaders;
}

// The first link or entry of the list whose handle uses the effect, or null.
template <class Item>
Item* FindOnEffect(const IntrusiveList<Item>& list, const pipeline::ShaderEffect* effect) {
    for (auto* n = list.first; n != nullptr; n = n->next) {
        Item* item = n->owner;
        // Each listed item must have a handle, since it is dereferenced without a test; items are
        // therefore listed only after their handle is made.
        if (Shaders().effectOf(*item->handle) == effect) return item;
    }
    return nullptr;
}

template <class Visit>
void ForEachViewport(const CameraRecord& camera, Visit visit) {
    // The next node is read after the visit, so a visitor must not take the viewport out of this
    // list.
    for (auto* n = camera.viewports.first; n != nullptr; n = n->next) visit(*n->owner);
}

// Every link of both camera lists, pre-process first.
template <class Visit>
void ForEachLink(const CameraRecord& camera, Visit visit) {
    for (const auto* list : {&camera.preShaders, &camera.postShaders})
        for (auto* n = list->first; n != nullptr;) {
            // Read before the visit, because the visitor may free the link that holds this node.
            auto* next = n->next;
            visit(*n->owner);
            n = next;
        }
}

void ReleaseEntry(ViewportRecord& viewport, ViewportShaderEntry* entry) {
    // The handle is needed to find both the instance and the list, so it is released only after
    // those steps. The entry goes last, as the list node lies inside it.
    ShaderHandle& handle = *entry->handle;
    Shaders().destroyInstance(Shaders().effectOf(handle), viewport);
    UnlinkListNode(ListOf(viewport, Shaders().effectFlags(handle)), &entry->link, false);
    Shaders().releaseHandle(handle);
    delete entry;
}

}  // namespace

CameraShaderLink* FindCameraShaderLink(const CameraRecord& camera, const ShaderHandle* shader) {
    if (shader == nullptr) return nullptr;
    const std::uint32_t flags = Shaders().effectFlags(*shader);
    if (!IsProcessing(flags)) return nullptr;
    const auto& list = (flags & kEffectPreProcess) != 0 ? camera.preShaders : camera.postShaders;
    return FindOnEffect<CameraShaderLink>(list, Shaders().effectOf(*shader));
}

void AttachCameraShader(CameraRecord& camera, const ShaderHandle* shader) {
    if (shader == nullptr) return;
    const std::uint32_t flags = Shaders().effectFlags(*shader);
    if (!IsProcessing(flags) || FindCameraShaderLink(camera, shader) != nullptr) return;
    pipeline::ShaderEffect* effect = Shaders().effectOf(*shader);
    bool ownedByViewport = false;
    // One viewport with the effect of its own is enough to refuse it for the whole camera.
    ForEachViewport(camera, [&](ViewportRecord& viewport) {
        if (FindOnEffect<ViewportShaderEntry>(ListOf(viewport, flags), effect) != nullptr) ownedByViewport = true;
    });
    if (ownedByViewport) return;
    auto* link = new (std::nothrow) CameraShaderLink();
    if (link == nullptr) return;
    link->handle = Shaders().newHandleOnEffect(*shader);
    // The link is not in a list yet, so a failure here leaves the camera as it was.
    if (link->handle == nullptr) {
        delete link;
        return;
    }
    link->camera = &camera;
    AppendListNode(ListOf(camera, flags), link->link, link);
    // The results are not used: the link stays on the camera even if an instance cannot be made
    // for some viewport.
    ForEachViewport(camera, [&](ViewportRecord& viewport) { Shaders().makeInstance(effect, viewport); });
}

void DestroyCameraShaderLink(CameraShaderLink* link) {
    if (link == nullptr) return;
    ShaderHandle& handle = *link->handle;
    // A link without a camera has no instances or list to leave; only its handle and memory are
    // given back.
    if (CameraRecord* camera = link->camera) {
        pipeline::ShaderEffect* effect = Shaders().effectOf(handle);
        // The instances go while the handle still holds its reference, since releasing the last
        // reference takes the effect with it.
        ForEachViewport(*camera, [&](ViewportRecord& viewport) { Shaders().destroyInstance(effect, viewport); });
        UnlinkListNode(ListOf(*camera, Shaders().effectFlags(handle)), &link->link, false);
    }
    Shaders().releaseHandle(handle);
    delete link;
}

void RemoveAllCameraShaders(CameraRecord& camera) {
    ForEachLink(camera, [](CameraShaderLink& link) { DestroyCameraShaderLink(&link); });
}

void AddViewportShader(ViewportRecord& viewport, const ShaderHandle* shader) {
    if (shader == nullptr) return;
    const std::uint32_t flags = Shaders().effectFlags(*shader);
    if (!IsProcessing(flags)) return;
    pipeline::ShaderEffect* effect = Shaders().effectOf(*shader);
    auto& list = ListOf(viewport, flags);
    if (FindOnEffect<ViewportShaderEntry>(list, effect) != nullptr) return;
    auto* entry = new (std::nothrow) ViewportShaderEntry();
    if (entry == nullptr) return;
    entry->handle = Shaders().newHandleOnEffect(*shader);
    // The instance is secured before the camera's link is touched, so a failure gives back the new
    // handle and leaves the camera's effect in place. If the camera already supplies the effect,
    // the viewport's present instance may simply be found.
    if (entry->handle == nullptr || !Shaders().makeInstance(effect, viewport)) {
        if (entry->handle != nullptr) Shaders().releaseHandle(*entry->handle);
        delete entry;
        return;
    }
    // The viewport's own effect replaces the camera's, for every viewport of that camera. The link's
    // teardown also takes this viewport's instance of the effect, so the viewport's own is made again.
    if (viewport.camera != nullptr) {
        if (CameraShaderLink* link = FindCameraShaderLink(*viewport.camera, shader)) {
            DestroyCameraShaderLink(link);
            Shaders().makeInstance(effect, viewport);
        }
    }
    AppendListNode(list, entry->link, entry);
}

void RemoveViewportShader(ViewportRecord& viewport, const ShaderHandle* shader) {
    if (shader == nullptr) return;
    const std::uint32_t flags = Shaders().effectFlags(*shader);
    if (!IsProcessing(flags)) return;
    if (auto* entry = FindOnEffect<ViewportShaderEntry>(ListOf(viewport, flags), Shaders().effectOf(*shader)))
        ReleaseEntry(viewport, entry);
}

bool ViewportHasShader(const ViewportRecord& viewport, const ShaderHandle* shader) {
    if (shader == nullptr) return false;
    const std::uint32_t flags = Shaders().effectFlags(*shader);
    if (!IsProcessing(flags)) return false;
    const auto& list = (flags & kEffectPreProcess) != 0 ? viewport.preShaders : viewport.postShaders;
    return FindOnEffect<ViewportShaderEntry>(list, Shaders().effectOf(*shader)) != nullptr;
}

void RemoveAllViewportShaders(ViewportRecord& viewport) {
    for (auto* list : {&viewport.preShaders, &viewport.postShaders})
        while (auto* first = list->first) ReleaseEntry(viewport, first->owner);
}

// Only this viewport's instances go. The camera keeps its links for its other viewports, and
// taking the viewport out of camera.viewports is left to the caller.
void LeaveCameraShaders(ViewportRecord& viewport, CameraRecord& camera) {
    ForEachLink(camera,
                [&](CameraShaderLink& link) { Shaders().destroyInstance(Shaders().effectOf(*link.handle), viewport); });
}

// Example: the camera has effects A and B and the viewport has its own A. The camera's link on A
// is destroyed, which also ends A in the camera's other viewports, and the joining viewport then
// gets an instance of B. The viewport must not be in any camera's list when this is called,
// because its cameraLink node is appended without a check.
void JoinCameraShaders(ViewportRecord& viewport, CameraRecord& camera) {
    // The camera's links on the viewport's own effects go before the viewport is in the camera's
    // list, so that the link's instance teardown does not reach the viewport's own instances.
    for (const auto* list : {&viewport.preShaders, &viewport.postShaders})
        for (auto* n = list->first; n != nullptr; n = n->next)
            DestroyCameraShaderLink(FindCameraShaderLink(camera, n->owner->handle));
    AppendListNode(camera.viewports, viewport.cameraLink, &viewport);
    ForEachLink(camera,
                [&](CameraShaderLink& link) { Shaders().makeInstance(Shaders().effectOf(*link.handle), viewport); });
}

}  // namespace orv::scene
