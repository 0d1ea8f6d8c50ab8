#pragma once
// Window frames: a DX window's back buffer becomes the colour target, the render textures drawn
// every frame are drawn, every visible viewport is cleared and drawn, the render textures that the
// drawing used are drawn, the scene is ended, the frames queued on the GPU are bounded and the
// window is presented. Also the viewport staging that later passes take over.
#include <cstdint>

#include "render/interfaces/descriptions.h"

namespace orv::render::facade {
struct DXWindowRecord;
}
namespace orv::scene {
struct ViewportRecord;
}
namespace orv::geometry {
struct TextureImage;
}

namespace orv::pipeline {

// Frames in flight at most (all windows together), and how long the oldest one is waited for
// before it is counted as finished.
inline constexpr std::uint32_t kMaxFramesInFlight = 3;
inline constexpr std::uint32_t kFrameQueryLimitMs = 1000;

// The start of a render frame (before the first window drawn in a call): the render frame number
// advances, the drawn-triangle count and the camera-state serial become 0.
void BeginRenderFrame();
// Renders and presents the window; true when the frame was presented.
bool RenderWindowFrame(render::facade::DXWindowRecord& window);

// Draws a render texture into its own target and depth surface: through each shown viewport the
// program added to it, or else through its own viewport and camera. The caller binds its own
// targets again afterwards.
void RenderTextureTarget(geometry::TextureImage& image);

// Makes the viewport current and stages its rectangle as the pending device viewport.
void SetCurrentViewport(scene::ViewportRecord& viewport);
void StagePendingViewport(const render::DeviceViewport& viewport);
// A viewport colour (red lowest) as a device clear colour (red in bits 16-23, alpha 0).
std::uint32_t DeviceClearColour(std::uint32_t viewportColour);

}  // namespace orv::pipeline
