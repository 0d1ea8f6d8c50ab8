#pragma once
// Switching the colour and depth targets of the render-state cache: the pending clears and viewport
// reach the targets first (through a flush of the waiting passes, or as target bindings), then the
// new record is requested. The window frames and the effect scripts switch targets through these.
#include "render/core/render_targets.h"

namespace orv::pipeline {

// The pending pass state reaches the current targets; every pending flag but the camera's clears.
void CommitPendingPassState();
// Commits the pending state, then requests the record as colour target with its full viewport
// (nothing for null).
void BindColourTarget(render::core::RenderTargetRecord* record);
// Commits the pending state, then requests the record (or none) as depth target.
void BindDepthTarget(render::core::RenderTargetRecord* record);

}  // namespace orv::pipeline
