/*
 * Keeps the global viewport list and the default viewport, and ties each viewport to a camera, a
 * DX window and a 2D world. Creation links the record, binds the window, then the world, and
 * builds the 2D matrices; KillViewport unbinds camera and window before ReleaseViewport gives up
 * the rest. A window's own list is ordered, and its first entry is the fallback for the window's
 * default. Size changes pass through ViewportSizeChanged, which makes the 3D projection stale and
 * rebuilds the 2D matrices at once.
 */
#include "scene/view/viewport_record.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <new>
#include <vector>

#include "render/facade/windows/dx_window_record.h"
#include "render/facade/windows/dx_windows.h"
#include "scene/view/camera_record.h"
#include "scene/view/view_ports.h"
#include "scene/view/view_shaders.h"

namespace orv::scene {

using render::facade::DXWindowRecord;

namespace {

// The list nodes live inside the records, so a viewport has to be unlinked before it is freed.
IntrusiveList<ViewportRecord> g_viewports;
std::uint32_t g_viewportCount = 0;
ViewportRecord* g_default = nullptr;

// A scaled float coordinate as an integer: truncated, and held inside the integer range (a NaN
// becomes 0) so that no conversion is left undefined.
std::int32_t ToPixels(float value) {
    // NaN is the one value unequal to itself, and std::clamp would pass it straight through to the
    // cast.
    if (!(value == value)) return 0;
    constexpr float kLimit = 2147483520.0f;  // the largest float below 2^31
    return static_cast<std::int32_t>(std::clamp(value, -kLimit, kLimit));
}

// The scale of one axis from the reference window size; a reference size of 0 (a window that had no
// area when the rectangle was set) scales nothing instead of dividing by 0.
float AxisScale(std::int32_t now, std::int32_t reference) {
    // A window shrunk to 0 gives a scale of 0, and the rectangle recovers later because the
    // reference is kept.
    return reference > 0 ? static_cast<float>(now) / static_cast<float>(reference) : 1.0f;
}

std::vector<ViewportRecord*>::iterator FindInWindow(DXWindowRecord& window, const ViewportRecord& viewport) {
    return std::find(window.viewports.begin(), window.viewports.end(), &viewport);
}

// The text is cleared while the viewport is still in the list, because its position decides
// whether the text goes too. The default is replaced after the erase, so the fallback cannot be
// the departing viewport.
void UnbindWindow(ViewportRecord& viewport) {
    DXWindowRecord* old = viewport.window;
    if (old == nullptr) return;
    auto at = FindInWindow(*old, viewport);
    if (at == old->viewports.begin()) {
        // The first viewport shows the window's printed text, which goes with it.
        old->lines.clear();
        old->nextLine = 0;
        old->printedHeight = 0;
    }
    if (at != old->viewports.end()) old->viewports.erase(at);
    if (old->defaultViewport == &viewport)
        old->defaultViewport = old->viewports.empty() ? nullptr : old->viewports.front();
    viewport.window = nullptr;
}

}  // namespace

// Owners lead from a list node back to its record. The world's list holds ViewportWorldLink
// entries instead, so that node's owner is the link, whose world field ReleaseWorld clears.
ViewportRecord::ViewportRecord() {
    viewportLink.owner = cameraLink.owner = renderTextureLink.owner = this;
    worldLink.link.owner = &worldLink;
}

DXWindowRecord* DxRecordOf(std::uintptr_t window) {
    return window != 0 ? render::facade::GetDXWindowRecord(window) : nullptr;
}

void DrawnWindowSize(const DXWindowRecord& window, std::int32_t& width, std::int32_t& height) {
    render::facade::GetDXWindowDrawnSize(window, width, height);
}

ViewportRecord* CreateViewport(std::int32_t x, std::int32_t y, std::int32_t width, std::int32_t height,
                               std::uintptr_t window) {
    if (!render::facade::DxWindowsExist()) return nullptr;
    auto* viewport = new (std::nothrow) ViewportRecord();
    if (viewport == nullptr) return nullptr;
    // The first viewport becomes the default and stays so until it is released or
    // SetDefaultViewport picks another.
    if (g_default == nullptr) g_default = viewport;
    AppendListNode(g_viewports, viewport->viewportLink, viewport);
    ++g_viewportCount;
    viewport->rect = {x, y, width, height};
    BindViewportWindow(*viewport, window);
    WorldRecord* world = InitWorld();
    // The viewport is already listed and perhaps bound to a window, so the full kill is needed to
    // undo that; a null world is accepted there.
    if (world == nullptr) {
        KillViewport(viewport);
        return nullptr;
    }
    BindViewportWorld(*viewport, world);
    // Needed for a viewport without a window, since binding to none returns before any matrix is
    // built.
    RebuildViewport2DMatrices(*viewport);
    return viewport;
}

// Camera and window are unbound first because ReleaseViewport leaves both links alone, and they
// would point to freed memory after the delete.
void KillViewport(ViewportRecord* viewport) {
    if (viewport == nullptr) return;
    BindViewportCamera(*viewport, nullptr);
    BindViewportWindow(*viewport, 0);
    ReleaseViewport(*viewport);
    delete viewport;
}

void ReleaseViewport(ViewportRecord& viewport) {
    RemoveAllViewportShaders(viewport);
    if (viewport.renderTexture != nullptr) GetRenderTexturePorts().leaveRenderTexture(viewport);
    viewport.renderTexture = nullptr;
    GetViewShaderPorts().destroyAllInstances(viewport);
    // The world is read before the unbinding clears it, and deleted after, when its list no longer
    // holds this viewport. The default world is left alive.
    WorldRecord* world = viewport.World();
    BindViewportWorld(viewport, nullptr);
    if (world != nullptr && world != DefaultWorld()) DeleteWorld(world, true);
    UnlinkListNode(g_viewports, &viewport.viewportLink, false);
    --g_viewportCount;
    viewport.header.Release();
    // Chosen after the unlinking, so the successor cannot be this viewport; with none left the
    // default becomes null.
    if (g_default == &viewport) g_default = FirstViewport();
}

void BindViewportCamera(ViewportRecord& viewport, CameraRecord* camera) {
    if (viewport.camera == camera) return;
    // The old camera's shaders and list are left while viewport.camera still names that camera.
    if (CameraRecord* old = viewport.camera) {
        LeaveCameraShaders(viewport, *old);
        UnlinkListNode(old->viewports, &viewport.cameraLink, false);
    }
    viewport.camera = camera;
    if (camera == nullptr) return;
    JoinCameraShaders(viewport, *camera);
    // One less than the current counter is sure to differ, even at 0, where the unsigned value
    // wraps, so the next use rebuilds the projection.
    viewport.projectionCopy = camera->projectionChanges - 1;
}

void BindViewportWindow(ViewportRecord& viewport, std::uintptr_t window) {
    DXWindowRecord* record = DxRecordOf(window);
    if (window != 0 && record == nullptr) return;  // not a DX window
    // Binding again to the same window keeps the viewport's order and reference. Binding to
    // another appends it at the end of that window's list.
    if (record == viewport.window) return;
    UnbindWindow(viewport);
    if (record == nullptr) return;
    viewport.window = record;
    record->viewports.push_back(&viewport);
    if (record->defaultViewport == nullptr) record->defaultViewport = &viewport;
    std::int32_t width = 0;
    std::int32_t height = 0;
    DrawnWindowSize(*record, width, height);
    // A negative size means the window's drawn size: -1 x -1 in an 800 x 600 window becomes 800 x
    // 600, while 0 stays 0. This has to precede the reference, which would otherwise store the -1.
    if (viewport.rect.width < 0) viewport.rect.width = width;
    if (viewport.rect.height < 0) viewport.rect.height = height;
    ViewportSizeChanged(viewport);
    TakeViewportReference(viewport);
}

void BindViewportWorld(ViewportRecord& viewport, WorldRecord* world) {
    // The node belongs to one list at a time, so it leaves the old world before the field is
    // overwritten.
    if (WorldRecord* old = viewport.World()) UnlinkListNode(old->viewports, &viewport.worldLink.link, false);
    viewport.worldLink.world = world;
    if (world != nullptr) AppendListNode(world->viewports, viewport.worldLink.link, &viewport.worldLink);
}

// Window size and rectangle are stored as a pair, since UpdateWindowViewports scales one by the
// change in the other.
void TakeViewportReference(ViewportRecord& viewport) {
    if (viewport.window == nullptr) return;
    DrawnWindowSize(*viewport.window, viewport.referenceWindowWidth, viewport.referenceWindowHeight);
    viewport.reference = viewport.rect;
}

void ViewportSizeChanged(ViewportRecord& viewport) {
    // Breaks the match with the camera's counter: with both at 5 the copy becomes 4, and
    // UpdateViewportProjection rebuilds on its next call.
    --viewport.projectionCopy;
    RebuildViewport2DMatrices(viewport);
}

void SetViewportAutoResize(ViewportRecord& viewport, bool on) {
    // The flag is inverted, set meaning off. Returning when nothing changes is what lets the XOR
    // below act as a plain set or clear.
    if (on == ((viewport.flags & kViewportNoAutoResize) == 0)) return;
    viewport.flags ^= kViewportNoAutoResize;
    // A fresh reference makes later scaling start from the present layout, not from the one before
    // resizing was switched off.
    TakeViewportReference(viewport);
}

void UpdateWindowViewports(DXWindowRecord& window) {
    std::int32_t width = 0;
    std::int32_t height = 0;
    DrawnWindowSize(window, width, height);
    for (ViewportRecord* entry : window.viewports) {
        ViewportRecord& viewport = *entry;
        if ((viewport.flags & kViewportNoAutoResize) != 0) continue;
        const float sx = AxisScale(width, viewport.referenceWindowWidth);
        const float sy = AxisScale(height, viewport.referenceWindowHeight);
        const ViewportRect& ref = viewport.reference;
        // Scaling starts from the reference, not the current rectangle, so truncation does not
        // build up: a width of 101 at window width 800 becomes 50 at 400 and 101 again at 800.
        viewport.rect = {ToPixels(static_cast<float>(ref.x) * sx), ToPixels(static_cast<float>(ref.y) * sy),
                         ToPixels(static_cast<float>(ref.width) * sx), ToPixels(static_cast<float>(ref.height) * sy)};
        ViewportSizeChanged(viewport);
    }
}

// KillViewport unbinds the viewport, which erases it from this vector, so the front entry changes
// until the list is empty.
void DestroyWindowViewports(DXWindowRecord& window) {
    while (!window.viewports.empty()) KillViewport(window.viewports.front());
    window.defaultViewport = nullptr;
}

void MoveViewportInWindowOrder(DXWindowRecord& window, ViewportRecord& viewport, std::int32_t position) {
    auto at = FindInWindow(window, viewport);
    if (at == window.viewports.end()) return;
    // The position counts in the list without this viewport: moving A to 1 in A, B, C leaves B, C
    // and gives B, A, C. Negative positions go to the front and large ones to the end.
    window.viewports.erase(at);
    const auto index = static_cast<std::size_t>(std::max(position, 0));
    window.viewports.insert(
        window.viewports.begin() + static_cast<std::ptrdiff_t>(std::min(index, window.viewports.size())), &viewport);
}

// A result of 0 means first in the window, but is also returned for a viewport with no window.
std::int32_t ViewportWindowOrder(const ViewportRecord& viewport) {
    if (viewport.window == nullptr) return 0;
    auto at = FindInWindow(*viewport.window, viewport);
    return at == viewport.window->viewports.end() ? 0
                                                  : static_cast<std::int32_t>(at - viewport.window->viewports.begin());
}

ViewportRecord* DefaultViewport() { return g_default; }
void SetDefaultViewport(ViewportRecord* viewport) { g_default = viewport != nullptr ? viewport : FirstViewport(); }
ViewportRecord* FirstViewport() { return g_viewports.first != nullptr ? g_viewports.first->owner : nullptr; }

// Reads the first entry afresh on each pass, because a kill unlinks the viewport from the global
// list.
void KillAllViewports() {
    while (ViewportRecord* first = FirstViewport()) KillViewport(first);
}

ViewportRecord* WindowDefaultViewport(const DXWindowRecord& window) { return window.defaultViewport; }

void SetWindowDefaultViewport(DXWindowRecord& window, ViewportRecord* viewport) {
    if (viewport != nullptr) {
        // Binding comes first so that the default is a member of the window's list; it moves the
        // viewport out of another window if necessary.
        BindViewportWindow(*viewport, reinterpret_cast<std::uintptr_t>(window.window));
        window.defaultViewport = viewport;
        return;
    }
    window.defaultViewport = window.viewports.empty() ? nullptr : window.viewports.front();
}

}  // namespace orv::scene
