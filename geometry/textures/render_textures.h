#pragma once
// Render textures: texture images whose pixels the scene renderer draws. Each holds a render
// target of one level in the default pool, a depth-stencil surface of the same size and a viewport
// of its own bound to its camera; the program may add viewports of its own to draw instead. Those
// drawn every frame sit in the render list; the others join the on-demand queue when a drawn
// surface samples them, and the frame walk draws and empties the queue after the window's
// viewports. The device resources go before a device reset and are made again after it; camera,
// mode, clear colour and added viewports survive.
#include <cstdint>

#include "geometry/textures/texture_records.h"

namespace orv::geometry {

// The textures drawn every frame, in the order their mode was last set.
const IntrusiveList<TextureImage>& RenderTextureList();
// The textures to draw after the window's viewports in the current frame.
const IntrusiveList<TextureImage>& OnDemandRenderTextureQueue();

inline bool IsRenderTexture(const TextureImage& image) { return (image.kindFlags & kImageRenderTexture) != 0; }

// A new render image of the size (negative becomes 0, the device's requirements then apply), in
// the texture-image list with count 1; null when its resources cannot be made.
TextureImage* CreateRenderTextureImage(std::int32_t width, std::int32_t height);
// A new record with the defaults and the flags over a new render image; null on failure.
TextureRecord* CreateRenderTextureRecord(std::int32_t width, std::int32_t height, std::int32_t flags);
// A handle on a new render-texture record; null while no DX window exists or on failure.
TextureHandle* MakeRenderTextureHandle(std::int32_t width, std::int32_t height, std::int32_t flags);

// The render target (size through the device's requirement check with the back buffer's format),
// the depth surface and the own viewport bound to the camera. True when the target exists.
bool LoadRenderTextureResource(TextureImage& image);
// Releases the target, the depth surface and the own viewport; the rest of the image stays.
void ReleaseRenderTextureResource(TextureImage& image);
// What a render image's destruction undoes besides its resources: every added viewport leaves its
// list, the camera is unbound, and the image leaves the render list and the on-demand queue.
void DetachRenderTextureImage(TextureImage& image);

// Binds the camera (or none) to a render image and its own viewport; file images are not changed.
void SetTextureImageCamera(TextureImage& image, scene::CameraRecord* camera);
// Mode bit 0 set: the image is drawn every frame (once in the render list); file images are not
// changed.
void SetTextureImageMode(TextureImage& image, std::int32_t mode);
// Adds the viewport (moving it from another render texture; a viewport without a size takes the
// texture's); the result is the viewport count, 0 for a file image.
std::int32_t AddTextureImageViewport(TextureImage& image, scene::ViewportRecord& viewport);
// Takes the viewport off the image's list when it is there; the result is the viewport count.
std::int32_t RemoveTextureImageViewport(TextureImage& image, scene::ViewportRecord& viewport);
// The added viewport at the 0-based index, or null.
scene::ViewportRecord* TextureImageViewport(const TextureImage& image, std::int32_t index);

// A viewport that goes leaves its render texture's list; a camera that goes unbinds its textures.
void ViewportLeavesRenderTexture(scene::ViewportRecord& viewport);
void UnbindCameraRenderTextures(scene::CameraRecord& camera);

// A drawn surface samples the image: a render image neither drawn every frame nor queued joins
// the end of the on-demand queue.
void QueueRenderTextureOnDemand(TextureImage& image);
// Takes every image out of the queue and clears its queued mark.
void ClearOnDemandRenderTextureQueue();

}  // namespace orv::geometry
