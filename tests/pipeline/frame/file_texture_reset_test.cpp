// A texture loaded from a file across a device reset, on both back-ends: the window goes to
// exclusive full screen and back (each switch resets the device), and a quad textured with the file
// still shows the file's pixels.
#include <string>
#include <vector>

#include "platform/win/placement/window_coordinates.h"
#include "render/facade/device/facade_state.h"
#include "tests/pipeline/frame/frame_fixture.h"
#include "tests/support/builders/image_files.h"
#include "tests/support/programs/run_program.h"
#include "tests/support/system/disk_files.h"

namespace orv::pipeline::test {
namespace {

using FileTextureReset = FrameTest;

// An 8 x 8 picture in four flat quarters: red, green on top; blue, white below.
std::string QuartersPng() {
    orv::test::Picture picture{8, 8, std::vector<std::uint32_t>(64)};
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 8; ++x)
            picture.argb[static_cast<std::size_t>(y * 8 + x)] =
                y < 4 ? (x < 4 ? 0xFFFF0000u : 0xFF00FF00u) : (x < 4 ? 0xFF0000FFu : 0xFFFFFFFFu);
    return orv::test::PngFile(picture);
}

TEST_P(FileTextureReset, ATexturedQuadShowsTheFileAfterFullScreenAndBack) {
    orv::test::ScratchFolder folder;
    const std::string path = (folder.path() / "quarters.png").string();
    orv::test::WriteDisk(path, QuartersPng());
    const std::uintptr_t texture = cmd.LoadTexture(path.c_str(), 0);
    ASSERT_NE(texture, 0u);
    // A full-bright white quad filling the view (a 90-degree camera at distance 10 sees 20 units
    // across), its texture coordinates from (0, 0) at the top left to (1, 1) at the bottom right.
    std::uintptr_t surface = 0;
    const std::uintptr_t mesh = MakeSquare(0.0f, 0.0f, 10.0f, 24.0f, &surface);
    const float uv[4][2] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
    for (int i = 0; i < 4; ++i) cmd.SetVertexTexCoord(surface, i, uv[i][0], uv[i][1], 0);
    cmd.SetSurfaceColor(surface, 0xFFFFFF);
    cmd.SetSurfaceFullBright(surface, 1);
    cmd.SetSurfaceTexture(surface, texture, 0);

    // The quarters' centres in a client area of the size given.
    auto quarters = [this](int width, int height) {
        return std::vector<std::uint32_t>{Pixel(width / 4, height / 4), Pixel(3 * width / 4, height / 4),
                                          Pixel(width / 4, 3 * height / 4), Pixel(3 * width / 4, 3 * height / 4)};
    };
    const std::vector<std::uint32_t> expected = {0xFF0000u, 0x00FF00u, 0x0000FFu, 0xFFFFFFu};
    Step();
    ASSERT_EQ(quarters(kWidth, kHeight), expected);

    ASSERT_EQ(cmd.SetWindowFullscreen(window, 1, 0, 0, 32, 1), 1);
    EXPECT_EQ(render::facade::Facade().present.Windowed, 0) << "the device was reset into full screen";
    ASSERT_EQ(cmd.SetWindowFullscreen(window, 0, 0, 0, 32, 0), 1);
    EXPECT_EQ(render::facade::Facade().present.Windowed, 1) << "and reset back";
    Step();
    Screenshot("file_texture_after_fullscreen.png");
    // The window keeps the size full screen gave it.
    platform::win::RECT client{};
    platform::win::GetClientRect(hwnd, &client);
    EXPECT_EQ(quarters(client.right, client.bottom), expected);
    cmd.KillEnt(mesh);
    cmd.KillTexture(texture);
}

INSTANTIATE_TEST_SUITE_P(BothBackEnds, FileTextureReset, ::testing::Values(BackEnd::kD3D9, BackEnd::kD3D11),
                         BackEndName);

}  // namespace
}  // namespace orv::pipeline::test
