// 3D text drawn end to end on both back-ends: two lines in a viewport's 2D world, one in the default
// 3D font (white) and one in a larger rasterised font (yellow), over a dark background. The frame
// shows each line's ink in its colour where it stands, and leaves a screenshot.
#include <stdlib.h>

#include <algorithm>
#include <filesystem>
#include <string>

#include "gui/windows/objects/quon_wnd.h"
#include "host/app/state/instance_folder.h"
#include "render/facade/windows/dx_windows.h"
#include "tests/pipeline/frame/frame_fixture.h"

namespace orv::pipeline::test {
namespace {

class TextFrame : public FrameTest {
 protected:
    // The run's temp folder, where rasterised fonts keep their glyph images, under a private root.
    static void SetUpTestSuite() {
        char pattern[] = "/tmp/orv-text3d-frame-XXXXXX";
        root = ::mkdtemp(pattern);
        ::setenv("XDG_RUNTIME_DIR", root.c_str(), 1);
        std::string app;
        ASSERT_TRUE(host::CreateInstanceFolder(app));
    }
    static void TearDownTestSuite() {
        host::RemoveInstanceFolders();
        std::error_code ignored;
        std::filesystem::remove_all(root, ignored);
    }
    static inline std::string root;

    static constexpr int kTextWidth = 256;
    static constexpr int kTextHeight = 96;
    void SetUp() override {
        FrameTest::SetUp();
        // A wider window than the frame tests' own, so that a line of text fits.
        render::facade::DestroyAllDXWindows();
        gui::CQuonWnd* made = render::facade::CreateDXWindowSimple(kTextWidth, kTextHeight, 32, 0, 0, 0);
        ASSERT_NE(made, nullptr);
        window = reinterpret_cast<std::uintptr_t>(made);
        hwnd = made->GetSafeHwnd();
    }
};

TEST_P(TextFrame, TwoLinesShowInTheirFontsColoursWhereTheyStand) {
    cmd.SetViewportColor(cmd.GetDefaultViewport(window), 0x402010);  // dark blue
    const std::uintptr_t first = cmd.MakeText2D("Hello, 3D text! AVAV", 0, 0);
    ASSERT_NE(first, 0u);
    cmd.PositionEnt(first, 8.0f, 8.0f, 0.0f, 1);
    const std::uintptr_t big = cmd.LoadFont2D("Arial", 20, 1, 0x00FFFF);  // 0x00BBGGRR: yellow
    ASSERT_NE(big, 0u);
    const std::uintptr_t second = cmd.MakeText2D("Orrivane", big, 0);
    ASSERT_NE(second, 0u);
    cmd.PositionEnt(second, 8.0f, 44.0f, 0.0f, 1);

    Step();
    Screenshot("text3d_two_lines.png");
    // Ink counted by colour: white (all channels up) and yellow (red and green up, blue down), and
    // the rows they reach.
    int white = 0, yellow = 0, other = 0;
    int whiteTop = kTextHeight, whiteBottom = -1, yellowTop = kTextHeight, yellowBottom = -1;
    for (int y = 0; y < kTextHeight; ++y) {
        for (int x = 0; x < kTextWidth; ++x) {
            const std::uint32_t c = Pixel(x, y);
            const bool r = Red(c) > 160, g = Green(c) > 160, b = Blue(c) > 160;
            if (r && g && b) {
                ++white;
                whiteTop = std::min(whiteTop, y);
                whiteBottom = std::max(whiteBottom, y);
            } else if (r && g && Blue(c) < 100) {
                ++yellow;
                yellowTop = std::min(yellowTop, y);
                yellowBottom = std::max(yellowBottom, y);
            } else if (r || g || b) {
                ++other;
            }
        }
    }
    EXPECT_GT(white, 40);
    EXPECT_GT(yellow, 60);
    EXPECT_GE(whiteTop, 8);
    EXPECT_LT(whiteBottom, 44) << "the first line stays above the second";
    EXPECT_GE(yellowTop, 44);
    EXPECT_EQ(Pixel(kTextWidth - 2, kTextHeight - 2), 0x102040u) << "the background";
    cmd.KillEnt(first);
    cmd.KillEnt(second);
}

INSTANTIATE_TEST_SUITE_P(BothBackEnds, TextFrame, ::testing::Values(BackEnd::kD3D9, BackEnd::kD3D11), BackEndName);

}  // namespace
}  // namespace orv::pipeline::test
