#pragma once
// The render half of every rendering main-loop step: the fixed-rate tick and tween fraction on the
// engine clock, frame drop, frames per second, the device check and the frame draw callback under
// the scene draw lock.
namespace orv::render::facade {

// Answers false when there is nothing to draw with or the device is not ready, true when a frame
// was drawn or a step was dropped; *tickDue says whether a tick was taken.
bool RenderFrameStep(bool* tickDue);

}  // namespace orv::render::facade
