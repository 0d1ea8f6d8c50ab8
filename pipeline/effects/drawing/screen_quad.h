#pragma once
// The quad over the whole target that an effect's full-screen step and the shadow overlay draw: its
// vertices and its draw with identity transforms.
#include <cstdint>

#include "render/interfaces/engine_vertex.h"

namespace orv::pipeline {

// Four vertices at the corners (-1, 1), (1, 1), (-1, -1), (1, -1) of the clip square at depth 1,
// facing the viewer, and six indices (two triangles).
struct ScreenQuad {
    render::EngineVertex vertices[4]{};
    std::uint16_t indices[6] = {0, 1, 2, 2, 1, 3};
};

// The quad with `colour` as every vertex's diffuse and specular colour and the corner's texture
// coordinates (0, 0), (1, 0), (0, 1), (1, 1) in the first `texCoordPairs` pairs (the others 0).
ScreenQuad MakeScreenQuad(std::uint32_t colour, int texCoordPairs);

// Draws the quad from memory with identity world, view and projection transforms, committed through
// the active effect when there is one and else with the emulated states (Direct3D 9 commits nothing
// here); nothing is drawn when the commit fails. The renderer's camera transforms are given back
// after. Nothing without a device.
void DrawScreenQuad(const ScreenQuad& quad);

}  // namespace orv::pipeline
