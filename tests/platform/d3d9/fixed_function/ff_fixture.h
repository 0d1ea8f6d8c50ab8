#pragma once
// Shared pieces of the fixed-function tests: the engine's 112-byte vertex at the pipeline's
// attribute locations, a device-like state record starting at the documented defaults, and a
// 64 x 64 target to draw into and probe.
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/d3d9/fixed_function/fixed_function.h"
#include "platform/d3d9/types/records.h"
#include "platform/d3d9/types/render_states.h"
#include "render/interfaces/engine_vertex.h"
#include "tests/platform/gfx/gfx_fixture.h"

namespace orv::platform::d3d9::tests {

using render::EngineVertex;  // the engine's 112-byte vertex

// A vertex at (x, y, z) with the normal facing the viewer (0, 0, -1) and the given colour.
EngineVertex Vertex(float x, float y, float z, std::uint32_t diffuse = 0xFFFFFFFF);

// Two triangles covering the clip-space rectangle [x0, x1] x [y0, y1] at depth z, copied from
// `model` (texture set 0 runs from (0, 0) at the top left to (1, 1) at the bottom right).
std::vector<EngineVertex> Quad(float x0, float y0, float x1, float y1, float z, const EngineVertex& model);

// What a device holds, with every state at its documented starting value and identity matrices.
struct DeviceState {
    DeviceState();
    FixedFunctionInputs Inputs(int width, int height) const;

    std::uint32_t renderStates[kRenderStateCount];
    std::uint32_t stageStates[kTextureStageCount][kTextureStageStateCount];
    Matrix9 world[kWorldMatrixCount];
    Matrix9 view;
    Matrix9 projection;
    Matrix9 texture[kTextureStageCount];
    Light9 lights[8] = {};
    bool lightEnabled[8] = {};
    Material9 material = {};
    StageTextureKind stageTextures[8] = {};
};

Matrix9 Translation(float x, float y, float z);

class FixedFunctionTest : public gfx::tests::GfxTest {
 protected:
    static constexpr int kSize = 64;
    void SetUp() override;

    // Applies the state and draws the triangles; fails the test (false) when either step fails.
    bool DrawTriangles(const std::vector<EngineVertex>& vertices);
    std::uint32_t At(int x, int y) const { return scene_->At(x, y); }
    void Save(const std::string& name) const { gfx::tests::SavePng(*scene_, name); }
    bool Clear(std::uint32_t argb) { return scene_->ClearColor(argb); }

    DeviceState state_;
    FixedFunctionPipeline pipeline_;
    std::unique_ptr<gfx::tests::Scene> scene_;
};

// Expects the pixel's red, green and blue to be within `tolerance` of the colour (0 to 1 each).
void ExpectRgb(std::uint32_t pixel, float r, float g, float b, const std::string& what, int tolerance = 2);
inline std::uint32_t Red(std::uint32_t argb) { return argb >> 16 & 0xFF; }
inline std::uint32_t Green(std::uint32_t argb) { return argb >> 8 & 0xFF; }
inline std::uint32_t Blue(std::uint32_t argb) { return argb & 0xFF; }

// Pixel column and row of a clip-space point (its D3D screen position rounded down).
inline int PixelX(float clipX, int size) { return static_cast<int>((clipX + 1.0f) * 0.5f * static_cast<float>(size)); }
inline int PixelY(float clipY, int size) { return static_cast<int>((1.0f - clipY) * 0.5f * static_cast<float>(size)); }

}  // namespace orv::platform::d3d9::tests
