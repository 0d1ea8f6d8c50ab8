#pragma once
// The hearing pass of the rendering main-loop step: every visible listener hears the 3D sounds of
// its world, panned by their direction from its ear axis and faded between their near and far
// ranges; the loudest value of all listeners is kept per channel. Sounds heard in the last step and
// not in this one are paused where they are, and emitted copies that ended are destroyed.

namespace orv::scene {

// The render space's start of the step (BeginRenderSpaceFrame), then the hearing pass.
void UpdateSound3DFrame();
// Shutdown: both heard lists emptied without touching their sounds, and the pass's state reset.
void Reset3DSoundChannels();

}  // namespace orv::scene
