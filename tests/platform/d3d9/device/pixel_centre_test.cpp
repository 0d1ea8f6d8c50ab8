// Pixel centres: the device samples each pixel at its whole screen coordinate, the way Direct3D 9
// does, so a quad given in screen coordinates from -0.5 to width - 0.5 (the pixel centres 0 .. W-1
// with half a pixel to spare) fills every pixel of the viewport, first and last row and column
// included, and nothing outside it; edges that lie on centres fill them by the top-left rule.
#include <cstdio>
#include <string>

#include "tests/platform/d3d9/device/device_fixture.h"

namespace orv::platform::d3d9::tests {
namespace {

using PixelCentreTest = DeviceTest;

// The row-vector projection that takes screen coordinates x in [left, right), y in [top, bottom)
// onto the viewport (y down, as on the target).
Matrix9 ScreenProjection(float left, float top, float right, float bottom) {
    Matrix9 m = kIdentityMatrix9;
    m.m[0][0] = 2.0f / (right - left);
    m.m[1][1] = -2.0f / (bottom - top);
    m.m[3][0] = -(right + left) / (right - left);
    m.m[3][1] = (bottom + top) / (bottom - top);
    return m;
}

TEST_F(PixelCentreTest, AQuadOverThePixelCentresFillsTheViewportExactly) {
    struct Case {
        const char* what;
        Viewport9 viewport;
    } cases[] = {
        {"the whole target", {0, 0, kSize, kSize, 0.0f, 1.0f}},
        {"a viewport inside the target", {16, 8, 24, 40, 0.0f, 1.0f}},
        {"an odd-sized viewport at odd offsets", {5, 3, 37, 29, 0.0f, 1.0f}},
        {"a viewport touching the right and bottom edges", {40, 33, 24, 31, 0.0f, 1.0f}},
    };
    // How far the quad's edges sit from -0.5 and W - 0.5. A quarter pixel either way still covers
    // the same centres, and tells a shift of half a pixel either way. Half a pixel puts the edges on
    // the centres: the top-left rule keeps the centres on the top and left edges and drops those on
    // the right and bottom edges, so +0.5 (the quad from 0 to W) still fills the viewport and -0.5
    // leaves out its last column and row.
    struct Nudge {
        float by;
        int lost;  // columns and rows at the right and bottom that the quad leaves out
    } nudges[] = {{0.0f, 0}, {-0.25f, 0}, {0.25f, 0}, {0.5f, 0}, {-0.5f, 1}};
    constexpr std::uint32_t kClear = 0xFF0000FFu, kQuad = 0xFFFF8000u;
    const Viewport9 kFullTarget = {0, 0, kSize, kSize, 0.0f, 1.0f};
    DrawFlat();
    int saved = 0;
    for (const Case& c : cases) {
        for (const Nudge& n : nudges) {
            SCOPED_TRACE(std::string(c.what) + ", nudged by " + std::to_string(n.by));
            const float nudge = n.by;
            const Viewport9& v = c.viewport;
            const float left = static_cast<float>(v.X), top = static_cast<float>(v.Y);
            const float right = left + static_cast<float>(v.Width), bottom = top + static_cast<float>(v.Height);
            ASSERT_EQ(device_->SetViewport(&kFullTarget), D3D_OK);
            ASSERT_EQ(device_->Clear(0, nullptr, D3DCLEAR_TARGET, kClear, 1.0f, 0), D3D_OK);
            ASSERT_EQ(device_->SetViewport(&v), D3D_OK);
            const Matrix9 projection = ScreenProjection(left, top, right, bottom);
            ASSERT_EQ(device_->SetTransform(D3DTS_PROJECTION, &projection), D3D_OK);
            ASSERT_EQ(device_->BeginScene(), D3D_OK);
            // Quad's y0 is the bottom edge: in screen coordinates, the larger y.
            ASSERT_EQ(DrawUp(Quad(left - 0.5f + nudge, bottom - 0.5f + nudge, right - 0.5f + nudge, top - 0.5f + nudge,
                                  0.5f, Vertex(0, 0, 0, kQuad))),
                      D3D_OK);
            ASSERT_EQ(device_->EndScene(), D3D_OK);

            const std::vector<std::uint32_t> pixels = Pixels(*backBuffer());
            ASSERT_EQ(pixels.size(), static_cast<std::size_t>(kSize * kSize));
            int wrong = 0;
            std::string first;
            for (int y = 0; y < kSize; ++y) {
                for (int x = 0; x < kSize; ++x) {
                    const int lastX = static_cast<int>(v.X + v.Width) - 1 - n.lost;
                    const int lastY = static_cast<int>(v.Y + v.Height) - 1 - n.lost;
                    const bool inside =
                        x >= static_cast<int>(v.X) && x <= lastX && y >= static_cast<int>(v.Y) && y <= lastY;
                    const std::uint32_t got = pixels[static_cast<std::size_t>(y * kSize + x)];
                    if ((got & 0xFFFFFF) == ((inside ? kQuad : kClear) & 0xFFFFFF)) continue;
                    if (wrong++ == 0) {
                        char text[96];
                        std::snprintf(text, sizeof text, "(%d, %d), %s, is 0x%06X", x, y,
                                      inside ? "to be filled" : "to keep the clear colour", got & 0xFFFFFFu);
                        first = text;
                    }
                }
            }
            EXPECT_EQ(wrong, 0) << "pixels wrong, the first " << first;
            if (nudge == 0.0f && saved < 2)
                Save(*backBuffer(), "d3d9_pixel_centres_" + std::to_string(++saved) + ".png");
        }
    }
}

}  // namespace
}  // namespace orv::platform::d3d9::tests
