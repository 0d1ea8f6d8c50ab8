#pragma once
// Items drawn on a real device through the draw's entry points, on either back-end (the test's
// parameter: the facade's launch options, 1 Direct3D 9, 0 Direct3D 11): the assembled engine with
// one 64 x 64 DX window, its default camera looking along +z, and a 64 x 64 colour target with a
// depth target that each frame clears. Quads are made through the commands; render matrices are
// world times the camera's view, as the frame code makes them.
#include <memory>
#include <string>

#include "render/core/renderer_ports.h"
#include "render/interfaces/render_device.h"
#include "tests/geometry/shading/shading_fixture.h"

namespace orv::pipeline::test {

class DrawPixels : public geometry::test::ShadingTest, public ::testing::WithParamInterface<std::int32_t> {
 protected:
    void SetUp() override;
    void TearDown() override;

    struct Quad {
        std::uintptr_t mesh = 0;
        std::uintptr_t surface = 0;
    };
    // A square from (x0, y0) to (x1, y1) at depth z, facing the camera (clockwise as it sees it,
    // unless `reversed`), full bright in a colour 0xAARRGGBB.
    Quad MakeQuad(float x0, float y0, float x1, float y1, float z, std::uint32_t argb, bool reversed = false);
    // A PNG of 4 x 4 pixels: the left half `left`, the right half `right` (0xAARRGGBB).
    std::string WriteTwoTonePng(const std::string& name, std::uint32_t left, std::uint32_t right);

    // Binds and clears the targets and starts a scene with the camera's current view.
    void BeginFrame(std::uint32_t background);
    // Draws every surface of the mesh entity as one item each.
    void DrawMesh(std::uintptr_t mesh);
    // Ends the scene and leaves a screenshot named after the test's back-end.
    void EndFrame(const std::string& name);
    std::uint32_t Pixel(int x, int y);
    bool Native() const { return GetParam() == 1; }

    render::Ax::RenderDevice* device = nullptr;
    render::Axe::LegacyPipeline* legacy = nullptr;
    std::unique_ptr<render::Ax::Texture> colour;
    std::unique_ptr<render::Ax::Texture> depth;
    std::uintptr_t camera = 0;
    render::Matrix4x4 view{};
    render::core::RendererPorts savedRenderer;
};

// The red, green and blue of a 0xAARRGGBB pixel each within `tolerance` of the 0xRRGGBB colour.
::testing::AssertionResult NearRgb(std::uint32_t pixel, std::uint32_t expected, int tolerance = 3);

std::string BackEndName(const ::testing::TestParamInfo<std::int32_t>& info);

}  // namespace orv::pipeline::test
