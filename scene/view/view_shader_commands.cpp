// The commands on the pre- and post-processing effects of cameras and viewports.
#include "gen/commands/scene_view.h"
#include "scene/command_args.h"
#include "scene/view/camera_record.h"
#include "scene/view/view_shaders.h"
#include "scene/view/viewport_record.h"

namespace orv::cmd {

using namespace orv::scene;
using namespace orv::scene::args;

namespace {
// Cam and Vp dereference at once, so their handles must name live records. Shader returns a
// pointer, because the functions it feeds test for null themselves.
CameraRecord& Cam(std::uintptr_t handle) { return *FromHandle<CameraRecord>(handle); }
ViewportRecord& Vp(std::uintptr_t handle) { return *FromHandle<ViewportRecord>(handle); }
const ShaderHandle* Shader(std::uintptr_t handle) { return FromHandle<ShaderHandle>(handle); }
}  // namespace

std::int32_t DoesCameraHaveShader(std::uintptr_t camera, std::uintptr_t shader) {
    // The match is by effect, not by handle, so two shader handles on one effect give the same
    // answer.
    return Answer(FindCameraShaderLink(Cam(camera), Shader(shader)) != nullptr);
}
void AddCameraShader(std::uintptr_t camera, std::uintptr_t shader) { AttachCameraShader(Cam(camera), Shader(shader)); }
void RemoveCameraShader(std::uintptr_t camera, std::uintptr_t shader) {
    // An effect the camera lacks yields a null link, which DestroyCameraShaderLink ignores.
    DestroyCameraShaderLink(FindCameraShaderLink(Cam(camera), Shader(shader)));
}
void RemoveAllCameraShaders(std::uintptr_t camera) { scene::RemoveAllCameraShaders(Cam(camera)); }

std::int32_t DoesViewportHaveShader(std::uintptr_t viewport, std::uintptr_t shader) {
    return Answer(ViewportHasShader(Vp(viewport), Shader(shader)));
}
void AddViewportShader(std::uintptr_t viewport, std::uintptr_t shader) {
    // Nothing reports whether the effect was added; a program can ask DoesViewportHaveShader
    // afterwards.
    scene::AddViewportShader(Vp(viewport), Shader(shader));
}
void RemoveViewportShader(std::uintptr_t viewport, std::uintptr_t shader) {
    scene::RemoveViewportShader(Vp(viewport), Shader(shader));
}
// Empties the viewport's own lists only; effects it gets through its camera stay.
void RemoveAllViewportShaders(std::uintptr_t viewport) { scene::RemoveAllViewportShaders(Vp(viewport)); }

}  // namespace orv::cmd
