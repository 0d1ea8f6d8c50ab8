// Frames presented into a window's client area: read only when someone looks at the surface, read
// once, placed at the client origin and clipped like the window's own painting.
#include "platform/win/painting/client_frames.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>

#include "platform/win/classes/window_styles.h"
#include "platform/win/painting/painting.h"
#include "platform/win/windows/window.h"
#include "tests/platform/win/window_test_support.h"

namespace orv::platform::win::window_tests {
namespace {

class SolidFrame final : public ClientFrame {
 public:
    SolidFrame(int width, int height, std::uint32_t colour, bool readable = true)
        : width_(width), height_(height), colour_(colour), readable_(readable) {}
    int width() const override { return width_; }
    int height() const override { return height_; }
    bool ReadInto(int /*x*/, int /*y*/, int width, int height, std::uint32_t* target, int pitch) const override {
        ++reads;
        if (!readable_) return false;
        for (int row = 0; row < height; ++row) std::fill_n(target + row * pitch, width, colour_);
        return true;
    }
    mutable std::atomic<int> reads{0};

 private:
    int width_, height_;
    std::uint32_t colour_;
    bool readable_;
};

using ClientFramesTest = WindowTest;

TEST_F(ClientFramesTest, AFrameIsReadOnceWhenLookedAtAndClippedLikePainting) {
    HWND top = Make(WS_POPUP | WS_VISIBLE | WS_CLIPCHILDREN, nullptr, 0, RECT{0, 0, 40, 30});
    HWND child = Make(WS_CHILD | WS_VISIBLE, top, 0, RECT{0, 0, 10, 10});
    ASSERT_NE(child, nullptr);
    auto frame = std::make_shared<SolidFrame>(30, 30, 0x00112233u);
    ASSERT_EQ(PresentClientFrame(top, frame), 1);
    EXPECT_EQ(frame->reads.load(), 0) << "presenting read the pixels";
    std::shared_ptr<const Surface> surface = GetWindowSurface(top);
    ASSERT_NE(surface, nullptr);
    EXPECT_EQ(frame->reads.load(), 1);
    EXPECT_EQ(surface->At(20, 20), 0x112233u);
    EXPECT_NE(surface->At(5, 5), 0x112233u) << "drew over the child";
    EXPECT_NE(surface->At(35, 20), 0x112233u) << "drew beyond the frame's width";
    GetWindowSurface(top);
    EXPECT_EQ(frame->reads.load(), 1) << "a frame already on the surface was read again";

    // A frame that cannot be read leaves the pixels as they were; a gone window takes none.
    auto broken = std::make_shared<SolidFrame>(30, 30, 0x00FFFFFFu, false);
    ASSERT_EQ(PresentClientFrame(top, broken), 1);
    surface = GetWindowSurface(top);
    EXPECT_EQ(broken->reads.load(), 1);
    EXPECT_EQ(surface->At(20, 20), 0x112233u);
    DestroyWindow(top);
    EXPECT_EQ(PresentClientFrame(top, frame), 0);
}

}  // namespace
}  // namespace orv::platform::win::window_tests
