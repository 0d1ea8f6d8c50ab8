#pragma once
// What the Direct3D 11 back-end's tests share: a factory initialised over the built-in modules, a
// device made on it for a test window, the colour shaders bound on its native context (effects
// are not part of this back-end yet), and pixels read back from a texture through a staging copy.
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <vector>

#include "platform/win/win_types.h"
#include "render/d3d11/render_device11.h"
#include "render/d3d11/render_factory11.h"
#include "render/interfaces/engine_vertex.h"

namespace orv::render::d3d11::test {

// Puts the process back as a test found it: module switches on, the device's test switches off.
void ResetSwitches();

class Backend11Test : public ::testing::Test {
 protected:
    void SetUp() override;
    void TearDown() override;

    // Initialises the factory (asserting success) and creates a windowed device of the size.
    void MakeDevice(std::uint32_t width = 32, std::uint32_t height = 32);
    DeviceParameters WindowedParameters(std::uint32_t width, std::uint32_t height);
    HxRenderDevice11& Device() { return static_cast<HxRenderDevice11&>(*device); }
    // The colour shaders and their input layout on the device's context, a triangle list.
    void UseColourShaders();
    // A render-target texture (engine format A8R8G8B8) bound as the only target, with a viewport.
    Ax::Texture* MakeTarget(std::uint32_t width, std::uint32_t height);
    // A vertex buffer of the engine vertices, set as stream 0, with the triangle-list topology.
    void UseVertices(const EngineVertex* vertices, std::uint32_t count);

    std::unique_ptr<HxRenderFactory11> factory = std::make_unique<HxRenderFactory11>();
    std::unique_ptr<Ax::RenderDevice> device;
    std::vector<std::unique_ptr<Ax::Object>> resources;  // deleted before the device goes
    std::vector<native::Unknown11*> natives;             // released before the device goes
    std::vector<platform::win::HWND> windows;
};

// The red, green and blue of a 0xAARRGGBB pixel each within `tolerance` of the 0xRRGGBB colour.
::testing::AssertionResult NearRgb(std::uint32_t pixel, std::uint32_t expected, int tolerance = 2);

// Level 0 of a texture the back-end made (R8G8B8A8 or B8G8R8A8), as 0xAARRGGBB words.
std::vector<std::uint32_t> Pixels(HxRenderDevice11& device, Ax::Texture* texture);
// Leaves a screenshot of level 0 of the texture in the build folder.
void SaveScreenshot(HxRenderDevice11& device, Ax::Texture* texture, const char* name);

}  // namespace orv::render::d3d11::test
