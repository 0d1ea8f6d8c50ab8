#pragma once
// What the draw asks of the renderer parts that sit beside it and build on it (the camera and
// viewport code of the window frames, the effects): bringing an entity's render matrix up to date
// for the current view, and an open effect's textures and world values. Each member starts as the fallback that
// describes "not present"; the runtime fills the ports once when it assembles the engine.
#include "scene/entities/entity_record.h"

namespace orv::pipeline {

struct DrawPorts {
    // Makes entity.renderMatrix (world times the current view) current for this render frame and
    // camera state. Fallback: the matrix stays as it is.
    void (*refreshRenderMatrix)(scene::EntityRecord& entity) = [](scene::EntityRecord&) {};
    // While an effect is open: its texture bindings and render targets become the pending textures
    // of their stages (before the flush), and its world semantics are written and committed (before
    // each drawn object). Fallbacks: nothing.
    void (*bindEffectTextures)() = [] {};
    void (*commitItemSemantics)() = [] {};
};

const DrawPorts& GetDrawPorts();
// Installs the ports; DrawPorts{} puts the fallbacks back.
void SetDrawPorts(const DrawPorts& ports);

}  // namespace orv::pipeline
