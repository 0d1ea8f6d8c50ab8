#pragma once
// Shared pieces of the Direct3D 11-shaped device tests: a device and its context made for every
// test, the colour shaders of tests/support/builders/shader_fixtures.h, vertex buffers of coloured
// positions, and read-back of a texture through a staging copy.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "platform/d3d11/context11.h"
#include "platform/d3d11/device11.h"
#include "platform/d3d11/dxgi.h"
#include "platform/win/win_types.h"

namespace orv::platform::d3d11::tests {

// One vertex of the colour shaders: position x, y, z and colour r, g, b, a.
struct ColourVertex {
    float x, y, z;
    float r, g, b, a;
};

// A top-level popup window of `width` x `height` client pixels.
win::HWND MakeTestWindow(int width, int height);

class D3D11Test : public ::testing::Test {
 protected:
    void SetUp() override;
    void TearDown() override;

    // Binds the colour shaders (optionally scaled by constant buffer 0) with their input layout.
    void UseColourShaders(bool scaled = false);
    Buffer11* VertexBuffer(const std::vector<ColourVertex>& vertices, std::uint32_t usage = D3D11_USAGE_DEFAULT);
    // A render-target texture of the size (R8G8B8A8) with its view bound as target 0 and a viewport.
    RenderTargetView11* BindTarget(std::uint32_t width, std::uint32_t height, Texture11** texture = nullptr);
    // The texture's level 0 as 0xAARRGGBB words, read through a staging copy (R8G8B8A8 textures).
    std::vector<std::uint32_t> Pixels(Texture11* texture);
    // Writes level 0 of an R8G8B8A8 texture as a PNG file into the test program's build folder.
    void Save(Texture11* texture, const std::string& name);
    // Keeps an object until the test ends.
    template <class T>
    T* Keep(T* object) {
        if (object) kept_.push_back(object);
        return object;
    }

    Device11* device_ = nullptr;
    DeviceContext11* context_ = nullptr;
    std::vector<Unknown11*> kept_;
    std::vector<win::HWND> windows_;
};

}  // namespace orv::platform::d3d11::tests
