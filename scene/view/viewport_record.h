#pragma once
// Viewports: rectangles of a DX window through which a camera is drawn. Each has a 2D world of its
// own with a fixed pixel-space projection, follows its window's size from a reference taken when
// its rectangle was last set, and converts points between its pixels and 3D space.
#include <cstdint>

#include "base/intrusive_list.h"
#include "host/binding/object_header.h"
#include "render/math/math_types.h"
#include "scene/worlds/world_record.h"

namespace orv::geometry {
struct TextureImage;
}
namespace orv::pipeline {
struct ShaderInstance;
}
namespace orv::render::facade {
struct DXWindowRecord;
}

namespace orv::scene {

struct CameraRecord;
struct ViewportShaderEntry;

// Viewport flags.
inline constexpr std::uint32_t kViewportHidden = 0x1;
inline constexpr std::uint32_t kViewportTransparent = 0x2;
inline constexpr std::uint32_t kViewportNoAutoResize = 0x4;

inline constexpr std::uint32_t kViewportDefaultColour = 0xA8A8A8;

struct ViewportRect {
    std::int32_t x = 0;
    std::int32_t y = 0;
    std::int32_t width = -1;
    std::int32_t height = -1;
};

struct ViewportRecord {
    host::ObjectHeader header{host::HandleType::Viewport, this};  // tag 16 and self
    ListNode<ViewportRecord> viewportLink;                        // the global list
    ListNode<ViewportRecord> cameraLink;                          // the camera's viewport list
    ViewportWorldLink worldLink;                                  // its 2D world's viewport list
    geometry::TextureImage* renderTexture = nullptr;              // the render texture whose list holds this viewport
    ListNode<ViewportRecord> renderTextureLink;
    std::uint32_t flags = 0;
    std::uint32_t projectionCopy = 0;  // the camera's change counter at the last projection build
    CameraRecord* camera = nullptr;
    render::facade::DXWindowRecord* window = nullptr;
    IntrusiveList<ViewportShaderEntry> preShaders;
    IntrusiveList<ViewportShaderEntry> postShaders;
    std::int32_t referenceWindowWidth = 0;
    std::int32_t referenceWindowHeight = 0;
    ViewportRect reference;
    ViewportRect rect;
    std::uint32_t colour = kViewportDefaultColour;
    render::Matrix4x4 projection{};
    render::Matrix4x4 inverseProjection{};
    render::Matrix4x4 viewProjection2D{};
    render::Matrix4x4 inverseViewProjection2D{};
    IntrusiveList<pipeline::ShaderInstance> shaderInstances;

    ViewportRecord();
    ViewportRecord(const ViewportRecord&) = delete;
    ViewportRecord& operator=(const ViewportRecord&) = delete;
    WorldRecord* World() const { return worldLink.world; }
};

// A viewport of the rectangle, bound to the window (a DX window's object, or 0) with a new 2D
// world; null while no DX window exists or when memory runs out.
ViewportRecord* CreateViewport(std::int32_t x, std::int32_t y, std::int32_t width, std::int32_t height,
                               std::uintptr_t window);
// Unbinds camera and window, releases the viewport and frees it.
void KillViewport(ViewportRecord* viewport);
// The release without the unbinding (callers unbind first); the record stays allocated.
void ReleaseViewport(ViewportRecord& viewport);
void BindViewportCamera(ViewportRecord& viewport, CameraRecord* camera);
// Binds to a window object handle; 0 unbinds, a window that is not a DX window is ignored.
void BindViewportWindow(ViewportRecord& viewport, std::uintptr_t window);
void BindViewportWorld(ViewportRecord& viewport, WorldRecord* world);
// Rescales the window's auto-resizing viewports from their references.
void UpdateWindowViewports(render::facade::DXWindowRecord& window);
// Unbinds every viewport of the window and kills it (the window is going).
void DestroyWindowViewports(render::facade::DXWindowRecord& window);
void MoveViewportInWindowOrder(render::facade::DXWindowRecord& window, ViewportRecord& viewport, std::int32_t position);
std::int32_t ViewportWindowOrder(const ViewportRecord& viewport);
// The rectangle changed: with take set, the window size and rectangle become the new reference.
void TakeViewportReference(ViewportRecord& viewport);
// Width or height changed: the projection is rebuilt on next use, the 2D matrices now.
void ViewportSizeChanged(ViewportRecord& viewport);
void SetViewportAutoResize(ViewportRecord& viewport, bool on);
// The window's drawn size (the record's size when it renders through the device's own chain).
void DrawnWindowSize(const render::facade::DXWindowRecord& window, std::int32_t& width, std::int32_t& height);

// Rebuilds the projection from the camera when its change counter moved.
void UpdateViewportProjection(ViewportRecord& viewport);
void RebuildViewport2DMatrices(ViewportRecord& viewport);
// Viewport pixels to 3D (null viewport: the default viewport; nothing written without one).
void ConvertViewportPointTo3D(ViewportRecord* viewport, float x, float y, render::Vector3& out, float depth);
void ConvertViewportPointFrom3D(ViewportRecord* viewport, float& x, float& y, render::Vector3 point, float* depth);

ViewportRecord* DefaultViewport();
void SetDefaultViewport(ViewportRecord* viewport);
ViewportRecord* FirstViewport();
// Kills every viewport (the last DX window).
void KillAllViewports();

// A DX window's record from its window object handle; null for other windows.
render::facade::DXWindowRecord* DxRecordOf(std::uintptr_t window);
// The window's default viewport, or null.
ViewportRecord* WindowDefaultViewport(const render::facade::DXWindowRecord& window);
void SetWindowDefaultViewport(render::facade::DXWindowRecord& window, ViewportRecord* viewport);

}  // namespace orv::scene
