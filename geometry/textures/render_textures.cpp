// Render textures: making the target, depth surface and own viewport, their release around a
// device reset, camera and viewport bindings, the draw mode, and the render list and on-demand
// queue that the frame walk reads.
#include "geometry/textures/render_textures.h"

#include <algorithm>
#include <new>

#include "render/facade/device/facade_api.h"
#include "render/facade/windows/dx_window_record.h"
#include "scene/view/camera_record.h"
#include "scene/view/viewport_record.h"

namespace orv::geometry {

namespace {

IntrusiveList<TextureImage> g_renderList;
IntrusiveList<TextureImage> g_queue;

inline constexpr std::uint32_t kDefaultPool = 0;

void LeaveRenderList(TextureImage& image) {
    if ((image.mode & 1) != 0) UnlinkListNode(g_renderList, &image.renderNode, false);
}

void LeaveQueue(TextureImage& image) {
    if ((image.kindFlags & kImageQueued) == 0) return;
    UnlinkListNode(g_queue, &image.queueNode, false);
    image.kindFlags &= ~kImageQueued;
}

// Takes the viewport off its render texture's list (that count minus 1).
void DetachViewport(scene::ViewportRecord& viewport) {
    TextureImage* owner = viewport.renderTexture;
    if (owner == nullptr) return;
    UnlinkListNode(owner->viewports, &viewport.renderTextureLink, false);
    --owner->viewportCount;
    viewport.renderTexture = nullptr;
}

}  // namespace

const IntrusiveList<TextureImage>& RenderTextureList() { return g_renderList; }
const IntrusiveList<TextureImage>& OnDemandRenderTextureQueue() { return g_queue; }

TextureImage* CreateRenderTextureImage(std::int32_t width, std::int32_t height) {
    auto* image = new (std::nothrow) TextureImage;
    if (image == nullptr) return nullptr;
    AddTextureImage(image);
    image->kindFlags = kImageRenderTexture;
    image->width = std::max(width, 0);
    image->height = std::max(height, 0);
    if (!LoadTextureImageResource(*image)) {
        DestroyTextureImage(image);
        return nullptr;
    }
    image->count = 1;
    return image;
}

TextureRecord* CreateRenderTextureRecord(std::int32_t width, std::int32_t height, std::int32_t flags) {
    SetCurrentLoadFlags(flags);
    TextureImage* image = CreateRenderTextureImage(width, height);
    if (image == nullptr) return nullptr;
    return CreateTextureRecordOn(image, flags);
}

TextureHandle* MakeRenderTextureHandle(std::int32_t width, std::int32_t height, std::int32_t flags) {
    if (!render::facade::DxWindowsExist()) return nullptr;
    TextureRecord* record = CreateRenderTextureRecord(width, height, flags);
    if (record == nullptr) return nullptr;
    TextureHandle* handle = NewTextureHandleOnRecord(record);
    // The handle holds the record's count next to the one it was made with.
    ReleaseTextureRecord(record);
    return handle;
}

bool LoadRenderTextureResource(TextureImage& image) {
    if (image.deviceTexture != nullptr) return true;
    render::facade::FacadeState& facade = render::facade::Facade();
    render::facade::IMosk3DDevice9* device = facade.device;
    const render::facade::D3DXFunctionTable& d3dx = facade.d3dx;
    if (device == nullptr || d3dx.checkTextureRequirements == nullptr || d3dx.createTexture == nullptr) return false;
    // A side past the device's largest texture is refused at once: brought down to the largest, it
    // would take a target and a depth surface of that size (a gigabyte and more) and seconds to
    // make, for a size the device cannot give.
    std::uint32_t width = static_cast<std::uint32_t>(image.width);
    std::uint32_t height = static_cast<std::uint32_t>(image.height);
    if (width > device->caps.maxTextureWidth || height > device->caps.maxTextureHeight) return false;
    // The requirement check brings the size within the device's other limits (a power of two
    // where the device needs one); only that size is allocated, and the image reports it.
    std::uint32_t format = facade.present.BackBufferFormat;
    if (d3dx.checkTextureRequirements(device, &width, &height, nullptr, render::facade::kD3DUsageRenderTarget, &format,
                                      kDefaultPool) != render::facade::kOk)
        return false;
    image.width = static_cast<std::int32_t>(width);
    image.height = static_cast<std::int32_t>(height);
    render::facade::IMosk3DTexture9* target = nullptr;
    if (d3dx.createTexture(device, width, height, 1, render::facade::kD3DUsageRenderTarget, format, kDefaultPool,
                           &target) != render::facade::kOk ||
        target == nullptr)
        return false;
    std::uint32_t depthFormat = 0;
    render::facade::IMosk3DSurface9* depth = nullptr;
    if (!render::facade::FindDepthStencilFormat(&depthFormat, format) ||
        render::facade::CreateFacadeDepthStencilSurface(
            device, width, height, depthFormat, facade.present.MultiSampleType, facade.present.MultiSampleQuality, true,
            &depth, nullptr) != render::facade::kOk) {
        target->Release();
        return false;
    }
    image.depthSurface = depth;
    // The own viewport covers the whole target and has no window; without it the texture draws
    // nothing through its camera, but it is still a texture.
    image.viewport = scene::CreateViewport(0, 0, image.width, image.height, 0);
    if (image.viewport != nullptr) scene::BindViewportCamera(*image.viewport, image.camera);
    image.deviceTexture = target;
    return true;
}

void ReleaseRenderTextureResource(TextureImage& image) {
    ReleaseDeviceTexture(image.deviceTexture);
    render::facade::ReleaseAndClear(image.depthSurface);
    if (image.viewport != nullptr) scene::KillViewport(image.viewport);
    image.viewport = nullptr;
}

void DetachRenderTextureImage(TextureImage& image) {
    while (auto* first = image.viewports.first) DetachViewport(*first->owner);
    SetTextureImageCamera(image, nullptr);
    LeaveRenderList(image);
    image.mode = 0;
    // A texture killed while queued (a draw callback runs inside the frame) must not stay in the
    // queue that the frame walk follows after the window's viewports.
    LeaveQueue(image);
}

void SetTextureImageCamera(TextureImage& image, scene::CameraRecord* camera) {
    if (!IsRenderTexture(image) || image.camera == camera) return;
    if (image.camera != nullptr) UnlinkListNode(image.camera->renderTextures, &image.cameraNode, false);
    image.camera = camera;
    if (camera != nullptr) AppendListNode(camera->renderTextures, image.cameraNode, &image);
    if (image.viewport != nullptr) scene::BindViewportCamera(*image.viewport, camera);
}

void SetTextureImageMode(TextureImage& image, std::int32_t mode) {
    if (!IsRenderTexture(image)) return;
    LeaveRenderList(image);
    image.mode = mode & 1;
    if ((image.mode & 1) != 0) AppendListNode(g_renderList, image.renderNode, &image);
}

std::int32_t AddTextureImageViewport(TextureImage& image, scene::ViewportRecord& viewport) {
    if (!IsRenderTexture(image)) return 0;
    if (viewport.renderTexture == &image) return image.viewportCount;
    DetachViewport(viewport);
    // A side not set yet takes the texture's; each change rebuilds the viewport's projection and
    // 2D set-up as a new size does.
    if (viewport.rect.width < 0) {
        viewport.rect.width = image.width;
        scene::ViewportSizeChanged(viewport);
    }
    if (viewport.rect.height < 0) {
        viewport.rect.height = image.height;
        scene::ViewportSizeChanged(viewport);
    }
    viewport.renderTexture = &image;
    AppendListNode(image.viewports, viewport.renderTextureLink, &viewport);
    return ++image.viewportCount;
}

std::int32_t RemoveTextureImageViewport(TextureImage& image, scene::ViewportRecord& viewport) {
    if (viewport.renderTexture == &image) DetachViewport(viewport);
    return image.viewportCount;
}

scene::ViewportRecord* TextureImageViewport(const TextureImage& image, std::int32_t index) {
    if (index < 0) return nullptr;
    auto* node = image.viewports.first;
    for (std::int32_t i = 0; node != nullptr && i < index; ++i) node = node->next;
    return node != nullptr ? node->owner : nullptr;
}

void ViewportLeavesRenderTexture(scene::ViewportRecord& viewport) { DetachViewport(viewport); }

void UnbindCameraRenderTextures(scene::CameraRecord& camera) {
    while (auto* first = camera.renderTextures.first) SetTextureImageCamera(*first->owner, nullptr);
}

void QueueRenderTextureOnDemand(TextureImage& image) {
    if (!IsRenderTexture(image) || (image.mode & 1) != 0 || (image.kindFlags & kImageQueued) != 0) return;
    image.kindFlags |= kImageQueued;
    AppendListNode(g_queue, image.queueNode, &image);
}

void ClearOnDemandRenderTextureQueue() {
    while (auto* first = g_queue.first) LeaveQueue(*first->owner);
}

}  // namespace orv::geometry
