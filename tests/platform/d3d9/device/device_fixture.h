#pragma once
// Shared pieces of the device tests: a Direct3D 9 object and a windowed 64 x 64 device made for
// every test (no window unless a test makes one), the engine's 13-element declaration, flat-colour
// drawing with lighting off, and read-back of render targets.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "platform/d3d9/device9.h"
#include "platform/d3d9/direct3d9.h"
#include "tests/platform/d3d9/device/engine_declaration.h"
#include "tests/platform/d3d9/fixed_function/ff_fixture.h"

namespace orv::platform::d3d9::tests {

// A windowed record of the given size (0: the window's client size) for the window.
PresentParameters9 WindowedParameters(std::uint32_t width, std::uint32_t height, win::HWND window = nullptr);

// A top-level window of the test window class, `width` x `height` client pixels.
win::HWND MakeTestWindow(int width, int height);

// A square A8R8G8B8 render-target texture of the device in *texture and its level 0 (a reference
// of its own); null when either could not be made.
Surface9* MakeRenderTargetTexture(Device9& device, std::uint32_t size, Texture9** texture);

class DeviceTest : public ::testing::Test {
 protected:
    static constexpr int kSize = 64;
    static void SetUpTestSuite();
    void SetUp() override;
    void TearDown() override;

    // Makes and sets the engine declaration (released after the test).
    void UseEngineDeclaration();
    // Flat colours: lighting off, so the vertex colours reach the target.
    void DrawFlat();
    // The triangles through DrawIndexedPrimitiveUP with indices 0, 1, 2, ... (inside a scene).
    HRESULT DrawUp(const std::vector<EngineVertex>& vertices);
    // The render target's pixels as 0xAARRGGBB words (A8R8G8B8 and X8R8G8B8 targets).
    static std::vector<std::uint32_t> Pixels(const Surface9& surface);
    std::uint32_t BackBufferAt(int x, int y) const;
    Surface9* backBuffer() const;
    // Writes the surface as a PNG file into the test program's build folder.
    static void Save(const Surface9& surface, const std::string& name);

    Direct3D9* direct3d_ = nullptr;
    Device9* device_ = nullptr;
    VertexDeclaration9* declaration_ = nullptr;
    std::vector<win::HWND> windows_;
};

// A colour with the given red, green, blue (and alpha) bytes.
constexpr std::uint32_t Argb(std::uint32_t a, std::uint32_t r, std::uint32_t g, std::uint32_t b) {
    return a << 24 | r << 16 | g << 8 | b;
}

}  // namespace orv::platform::d3d9::tests
