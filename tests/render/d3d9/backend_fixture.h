#pragma once
// What the back-end's tests share: a factory initialised over the built-in modules, a device made
// on it, quads of engine vertices, and pixels read back from a render-target texture.
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <vector>

#include "render/d3d9/device/render_device9.h"
#include "render/d3d9/device/render_factory9.h"
#include "render/interfaces/engine_format.h"
#include "render/interfaces/engine_vertex.h"

namespace orv::render::d3d9::test {

// Opaque colours, 0xAARRGGBB.
inline constexpr std::uint32_t kBlack = 0xFF000000;
inline constexpr std::uint32_t kWhite = 0xFFFFFFFF;
inline constexpr std::uint32_t kRed = 0xFFFF0000;
inline constexpr std::uint32_t kGreen = 0xFF00FF00;
inline constexpr std::uint32_t kBlue = 0xFF0000FF;

// Puts the process back as a test found it: module switches on, the device's test switches off.
void ResetSwitches();

// A factory that is shut down and a device that is destroyed when the test ends.
class BackendTest : public ::testing::Test {
 protected:
    void SetUp() override;
    void TearDown() override;

    // Initialises the factory (asserting success) and creates a windowed device of the size.
    void MakeDevice(std::uint32_t width = 64, std::uint32_t height = 64);
    DeviceParameters WindowedParameters(std::uint32_t width, std::uint32_t height) const;

    // A render-target texture of the size and engine format, bound as target 0.
    Ax::Texture* MakeTarget(std::uint32_t width, std::uint32_t height, std::int32_t format = 1);
    // A buffer of the engine's vertices or 16-bit indices with the contents, written through Map.
    Ax::Buffer* MakeVertexBuffer(const std::vector<EngineVertex>& vertices, std::uint32_t usage = 0);
    Ax::Buffer* MakeIndexBuffer(const std::vector<std::uint16_t>& indices, std::uint32_t usage = 0);

    Kx::RenderFactory9 factory;
    std::unique_ptr<Ax::RenderDevice> device;
    std::vector<std::unique_ptr<Ax::Object>> resources;  // deleted before the device goes
};

// An unlit quad in clip space (the transforms are identity) from (x0, y0) to (x1, y1), in one
// diffuse colour 0xAARRGGBB, as two clockwise triangles: four vertices and six indices.
std::vector<EngineVertex> QuadVertices(float x0, float y0, float x1, float y1, std::uint32_t colour, float z = 0.5f);
std::vector<std::uint16_t> QuadIndices();

// A render-target texture of the size and engine format on the device, owned by the caller; null
// (and a test failure) when the device refuses it.
Ax::Texture* CreateRenderTarget(Ax::RenderDevice& device, std::uint32_t width, std::uint32_t height,
                                std::int32_t format = 1);

// The pixel at (x, y) of level 0 of a render-target texture made by the back-end, as 0xAARRGGBB.
std::uint32_t PixelAt(Ax::Texture* texture, int x, int y);

// Leaves a screenshot of the render-target texture in the build folder.
void SaveScreenshot(Ax::Texture* texture, const char* name);

}  // namespace orv::render::d3d9::test
