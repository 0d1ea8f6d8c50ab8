// The camera commands: creation (in the current world or a viewport's 2D world), projection and
// fog settings, the default camera of a window.
#include "gen/commands/scene_view.h"
#include "render/facade/windows/dx_window_record.h"
#include "scene/command_args.h"
#include "scene/view/camera_record.h"
#include "scene/view/viewport_record.h"

namespace orv::cmd {

using namespace orv::scene;
using namespace orv::scene::args;

namespace {
// The result is dereferenced without a null test, so the commands that use this need the handle of
// an existing camera.
CameraRecord& Cam(std::uintptr_t handle) { return *FromHandle<CameraRecord>(handle); }
}  // namespace

std::uintptr_t MakeCamera(std::uintptr_t parent) { return ToHandle(CreateCamera(EntOrNull(parent))); }
std::uintptr_t MakeCamera2D(std::uintptr_t viewport) {
    return ToHandle(CreateCamera2D(FromHandle<ViewportRecord>(viewport)));
}

// Only the low 16 bits are kept, though the field is wider: 65537 is stored as 1, and -1 reads
// back as 65535.
void SetCameraFogMode(std::uintptr_t camera, std::int32_t mode) {
    Cam(camera).fogMode = static_cast<std::uint16_t>(mode);
}
void SetCameraFogColor(std::uintptr_t camera, std::int32_t colour) {
    Cam(camera).fogColour = static_cast<std::uint32_t>(colour);
}
// The fog setters leave the projection counter alone, because viewports compare it only to rebuild
// their projection.
void SetCameraFogDense(std::uintptr_t camera, float density) { Cam(camera).fogDensity = density; }
void SetCameraFogNear(std::uintptr_t camera, float fogNear) { Cam(camera).fogNear = fogNear; }
void SetCameraFogFar(std::uintptr_t camera, float fogFar) { Cam(camera).fogFar = fogFar; }

// The counter goes up before the store here and after it in the other projection setters; either
// order works, as both steps are done before the command returns.
void SetCameraProj(std::uintptr_t camera, std::int32_t mode) {
    CameraRecord& c = Cam(camera);
    NoteProjectionChange(c);
    c.projectionMode = static_cast<std::uint16_t>(mode);
}
// Both limits are stored as given, and one count covers the pair.
void SetCameraRange(std::uintptr_t camera, float rangeNear, float rangeFar) {
    CameraRecord& c = Cam(camera);
    c.rangeNear = rangeNear;
    c.rangeFar = rangeFar;
    NoteProjectionChange(c);
}
// Without the count, viewports through this camera would keep the projection built with the old
// zoom.
void SetCameraZoom(std::uintptr_t camera, float zoom) {
    Cam(camera).zoom = zoom;
    NoteProjectionChange(Cam(camera));
}
void SetCameraAspectRange(std::uintptr_t camera, float aspect) {
    Cam(camera).aspectRange = aspect;
    NoteProjectionChange(Cam(camera));
}
void SetCameraProjScale(std::uintptr_t camera, float scale) {
    Cam(camera).projectionScale = scale;
    NoteProjectionChange(Cam(camera));
}

std::int32_t GetCameraFogMode(std::uintptr_t camera) { return static_cast<std::int32_t>(Cam(camera).fogMode); }
// A colour with its top bit set comes back negative: 0xFF000000 reads as -16777216.
std::int32_t GetCameraFogColor(std::uintptr_t camera) { return static_cast<std::int32_t>(Cam(camera).fogColour); }
float GetCameraFogDense(std::uintptr_t camera) { return Cam(camera).fogDensity; }
float GetCameraFogNear(std::uintptr_t camera) { return Cam(camera).fogNear; }
float GetCameraFogFar(std::uintptr_t camera) { return Cam(camera).fogFar; }
std::int32_t GetCameraProj(std::uintptr_t camera) { return Cam(camera).projectionMode; }
// Either pointer may be null, so a caller can ask for one limit only.
void GetCameraRange(std::uintptr_t camera, float* rangeNear, float* rangeFar) {
    if (rangeNear != nullptr) *rangeNear = Cam(camera).rangeNear;
    if (rangeFar != nullptr) *rangeFar = Cam(camera).rangeFar;
}
float GetCameraRangeNear(std::uintptr_t camera) { return Cam(camera).rangeNear; }
float GetCameraRangeFar(std::uintptr_t camera) { return Cam(camera).rangeFar; }
float GetCameraZoom(std::uintptr_t camera) { return Cam(camera).zoom; }
float GetCameraAspectRange(std::uintptr_t camera) { return Cam(camera).aspectRange; }
float GetCameraProjScale(std::uintptr_t camera) { return Cam(camera).projectionScale; }

// Window 0 asks for the default viewport, another value for the default viewport of that window. A
// window without a DX record leaves the viewport null, and the answer is 0.
std::uintptr_t GetDefaultCamera(std::uintptr_t window) {
    ViewportRecord* viewport = nullptr;
    if (window == 0) {
        viewport = DefaultViewport();
    } else if (render::facade::DXWindowRecord* record = DxRecordOf(window)) {
        viewport = WindowDefaultViewport(*record);
    }
    return viewport != nullptr ? ToHandle(viewport->camera) : 0;
}

// The qualifier is needed: the plain name would find this function first and recurse without end.
void KillAllCameras() { scene::KillAllCameras(); }

}  // namespace orv::cmd
