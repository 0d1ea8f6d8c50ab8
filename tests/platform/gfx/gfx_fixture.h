#pragma once
// Shared pieces of the OpenGL core's tests: the context opened for every test with a neutral
// state, a colour (and depth-stencil) target bound for drawing, a flat-colour program, and vertex
// buffers of clip-space positions.
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/gfx/buffers.h"
#include "platform/gfx/context.h"
#include "platform/gfx/draw.h"
#include "platform/gfx/layouts.h"
#include "platform/gfx/programs.h"
#include "platform/gfx/state.h"
#include "platform/gfx/targets.h"
#include "platform/gfx/textures.h"

namespace orv::platform::gfx::tests {

// Opens the context and sets a neutral state: no blending, no depth or stencil test, no culling.
class GfxTest : public ::testing::Test {
 protected:
    void SetUp() override;
};

// States that draw everything: what GfxTest sets up.
DepthStencilState NoDepthOrStencil();
RasterState NoCulling();

// A colour target of the format (and a depth-stencil target when asked) in a framebuffer that is
// bound for drawing, with the viewport covering it.
struct Scene {
    Scene(int width, int height, PixelFormat color = PixelFormat::kBgra8,
          std::optional<PixelFormat> depth = std::nullopt);
    // The colour target as 0xAARRGGBB words, rows from the top (kBgra8 targets only).
    std::vector<std::uint32_t> Pixels() const;
    std::uint32_t At(int x, int y) const { return Pixels()[static_cast<std::size_t>(y * width + x)]; }
    // The raw bytes of a target (Texture::Read of level 0).
    std::vector<std::uint8_t> Bytes(const Texture& texture) const;
    bool ClearColor(std::uint32_t argb);

    int width;
    int height;
    std::unique_ptr<Texture> color;
    std::unique_ptr<Texture> depthStencil;
    std::unique_ptr<Framebuffer> framebuffer;
};

// Builds a program or fails the test with the compiler's words.
std::unique_ptr<Program> BuildOrFail(const char* vertexSource, const char* fragmentSource);

// Positions at location 0 (vec2, clip space) at the uniform depth `depth` (0.5 unless set), drawn
// in the uniform vec4 `colour`.
std::unique_ptr<Program> FlatProgram();
bool SetColour(Program& program, float r, float g, float b, float a = 1.0f);
bool SetDepth(Program& program, float depth);

// A vertex buffer of 2D positions (x, y pairs) at location 0, and its layout, bound for drawing.
struct Positions {
    explicit Positions(const std::vector<float>& xy);
    std::unique_ptr<Buffer> buffer;
    std::unique_ptr<VertexLayout> layout;
    int count;
};

// Clip-space coordinates of a pixel edge of an n-pixel-wide target: column x from the left, row y
// from the top.
inline float ClipX(float x, int n) { return 2.0f * x / static_cast<float>(n) - 1.0f; }
inline float ClipY(float y, int n) { return 1.0f - 2.0f * y / static_cast<float>(n); }

// Two clockwise triangles covering the pixels [x0, x1) x [y0, y1) of a width x height target
// (height 0: square).
std::vector<float> QuadOf(float x0, float y0, float x1, float y1, int width, int height = 0);

// Writes a kBgra8 target to a PNG file in the test program's build folder.
void SavePng(const Scene& scene, const std::string& name);

}  // namespace orv::platform::gfx::tests
