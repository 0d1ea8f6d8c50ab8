#pragma once
// The pre- and post-processing effects that cameras and viewports carry. A camera holds one link per
// effect, each with a shader handle of its own; a viewport holds one handle of its own per effect.
// Every viewport that views through a camera gets a shader instance of each of the camera's effects,
// and a viewport's own effect takes the place of the camera's link on the same effect.
//
// The handles, effects and instances belong to the shader code, which the view's ports reach
// (ViewShaderPorts, view_ports.h). Without it, no effect has a processing flag, so nothing can be
// attached. The handles made through newHandleOnEffect are owned here and go back through
// releaseHandle; at engine shutdown the viewports are killed after the shader handles are deleted,
// so that deletion must leave the viewports' handles alone (or empty every viewport's lists with
// RemoveAllViewportShaders first).
#include <cstdint>

#include "base/intrusive_list.h"

namespace orv::geometry {
struct ShaderHandle;
}

namespace orv::scene {

using geometry::ShaderHandle;
struct CameraRecord;
struct ViewportRecord;

// Effect flags that put an effect in the pre-process list (0x80) or, without 0x80, in the
// post-process list (0x100).
inline constexpr std::uint32_t kEffectPreProcess = 0x80;
inline constexpr std::uint32_t kEffectPostProcess = 0x100;

// One effect attached to a camera: the camera's own handle on it, in the camera's pre-process or
// post-process list. The program's handle is never kept, so killing it leaves the camera's effect.
struct CameraShaderLink {
    CameraRecord* camera = nullptr;
    ShaderHandle* handle = nullptr;  // owned
    ListNode<CameraShaderLink> link;

    CameraShaderLink() { link.owner = this; }
};

// One effect of a viewport's own: its own handle, in the viewport's pre- or post-process list.
struct ViewportShaderEntry {
    ShaderHandle* handle = nullptr;  // owned
    ListNode<ViewportShaderEntry> link;

    ViewportShaderEntry() { link.owner = this; }
};

// Attaches the handle's effect to the camera: nothing for no handle, an effect without a processing
// flag, an effect the camera already has or one that a viewport through the camera has of its own.
void AttachCameraShader(CameraRecord& camera, const ShaderHandle* shader);
// The camera's link on the handle's effect, or null.
CameraShaderLink* FindCameraShaderLink(const CameraRecord& camera, const ShaderHandle* shader);
// The link leaves its camera (the instances of its effect in the camera's viewports go), releases
// its handle and is freed.
void DestroyCameraShaderLink(CameraShaderLink* link);
// Every link of the pre-process list, then of the post-process list, from the head.
void RemoveAllCameraShaders(CameraRecord& camera);

// The viewport's own handle on an effect: nothing for no handle, an effect without a processing
// flag or one already in the list; the camera's link on the same effect goes.
void AddViewportShader(ViewportRecord& viewport, const ShaderHandle* shader);
// The viewport's entry on the handle's effect goes with its instance.
void RemoveViewportShader(ViewportRecord& viewport, const ShaderHandle* shader);
bool ViewportHasShader(const ViewportRecord& viewport, const ShaderHandle* shader);
void RemoveAllViewportShaders(ViewportRecord& viewport);

// The shader side of binding a viewport to a camera. Leaving: the instances of the camera's effects
// go. Joining: the camera's links on effects the viewport has of its own go, and the viewport gets an
// instance of every effect still in the camera's lists.
void LeaveCameraShaders(ViewportRecord& viewport, CameraRecord& camera);
void JoinCameraShaders(ViewportRecord& viewport, CameraRecord& camera);

}  // namespace orv::scene
