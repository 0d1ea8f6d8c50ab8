#pragma once
// Rendering from a light: when a RenderPort command changed the effect's render-port light, the
// camera matrices are set up from that light (its rotation and position, the light projection of
// its range), so that render matrices and the semantics see the scene from it; when the render port
// names no light again, the scene camera the effect's cycle began with comes back.
namespace orv::pipeline {

// Works on the effect being stepped.
void UpdateCameraSemantics();

}  // namespace orv::pipeline
