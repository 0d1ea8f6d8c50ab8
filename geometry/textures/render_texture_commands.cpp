// The render-texture commands: making a render texture, its draw mode, camera, clear colour and
// the viewports added to it. Texture handles have been checked as live textures, cameras and
// viewports as live or 0. On a file texture the mode, camera and viewport commands change nothing
// and read 0; the clear colour is stored on any texture.
#include "base/handles.h"
#include "gen/commands/textures.h"
#include "geometry/textures/render_textures.h"
#include "scene/view/camera_record.h"
#include "scene/view/viewport_record.h"

namespace orv::cmd {

using geometry::TextureHandle;
using geometry::TextureImage;

namespace {

TextureImage& Image(std::uintptr_t texture) { return *FromHandle<TextureHandle>(texture)->record->image; }

}  // namespace

std::uintptr_t MakeRenderTexture(std::int32_t width, std::int32_t height, std::int32_t flags) {
    return ToHandle(geometry::MakeRenderTextureHandle(width, height, flags));
}

void SetRenderTextureMode(std::uintptr_t texture, std::int32_t mode) {
    geometry::SetTextureImageMode(Image(texture), mode);
}
std::int32_t GetRenderTextureMode(std::uintptr_t texture) { return Image(texture).mode & 1; }

void SetRenderTextureCamera(std::uintptr_t texture, std::uintptr_t camera) {
    geometry::SetTextureImageCamera(Image(texture), FromHandle<scene::CameraRecord>(camera));
}
std::uintptr_t GetRenderTextureCamera(std::uintptr_t texture) { return ToHandle(Image(texture).camera); }

void SetRenderTextureColor(std::uintptr_t texture, std::int32_t colour) { Image(texture).clearColour = colour; }
std::int32_t GetRenderTextureColor(std::uintptr_t texture) { return Image(texture).clearColour; }

std::int32_t AddRenderTextureViewport(std::uintptr_t texture, std::uintptr_t viewport) {
    TextureImage& image = Image(texture);
    if (viewport == 0) return image.viewportCount;
    return geometry::AddTextureImageViewport(image, *FromHandle<scene::ViewportRecord>(viewport));
}

std::int32_t RemoveRenderTextureViewport(std::uintptr_t texture, std::uintptr_t viewport) {
    TextureImage& image = Image(texture);
    if (viewport == 0) return image.viewportCount;
    return geometry::RemoveTextureImageViewport(image, *FromHandle<scene::ViewportRecord>(viewport));
}

std::int32_t GetRenderTextureViewportCount(std::uintptr_t texture) { return Image(texture).viewportCount; }
std::uintptr_t GetRenderTextureViewport(std::uintptr_t texture, std::int32_t index) {
    return ToHandle(geometry::TextureImageViewport(Image(texture), index));
}

}  // namespace orv::cmd
