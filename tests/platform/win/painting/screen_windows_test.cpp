// What a presenter reads of the top-level windows: the snapshot of where they are and how they
// show, the pixel version that rises with every change of their pixels and only then, and the copy
// of their pixels with presented frames folded in.
#include "platform/win/painting/screen_windows.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

#include "platform/gdi/icons.h"
#include "platform/win/classes/window_styles.h"
#include "platform/win/messages/message_queue.h"
#include "platform/win/painting/client_frames.h"
#include "platform/win/painting/gdi_objects.h"
#include "platform/win/painting/invalidation.h"
#include "platform/win/painting/painting.h"
#include "platform/win/painting/region.h"
#include "platform/win/painting/window_region.h"
#include "platform/win/placement/layered_window.h"
#include "platform/win/placement/window_coordinates.h"
#include "platform/win/placement/window_placement.h"
#include "platform/win/placement/window_show_state.h"
#include "platform/win/windows/window.h"
#include "platform/win/windows/window_icons.h"
#include "platform/win/windows/window_text.h"
#include "tests/platform/win/window_test_support.h"

namespace orv::platform::win::window_tests {
namespace {

// A frame of one colour; reading it may run a step of the test (a frame presented meanwhile).
class SteppingFrame final : public ClientFrame {
 public:
    SteppingFrame(int width, int height, std::uint32_t colour) : width_(width), height_(height), colour_(colour) {}
    int width() const override { return width_; }
    int height() const override { return height_; }
    bool ReadInto(int /*x*/, int /*y*/, int width, int height, std::uint32_t* target, int pitch) const override {
        // Runs before any pixel is written, so whatever it does happens while the reader is in the
        // middle of its copy.
        if (whileRead) whileRead();
        // The pitch counts pixels, not bytes, as it is added to a pointer to 32-bit values.
        for (int row = 0; row < height; ++row) std::fill_n(target + row * pitch, width, colour_);
        return true;
    }
    // Empty unless a test sets it; then it runs at each read of this frame.
    std::function<void()> whileRead;

 private:
    int width_, height_;
    std::uint32_t colour_;
};

// A frame whose pixels tell where in the frame they lie, read with a top byte that is no colour;
// or one that can no longer be read.
class PatternFrame final : public ClientFrame {
 public:
    PatternFrame(int width, int height, bool readable = true) : width_(width), height_(height), readable_(readable) {}
    int width() const override { return width_; }
    int height() const override { return height_; }
    bool ReadInto(int x, int y, int width, int height, std::uint32_t* target, int pitch) const override {
        // Catches a reader that asks for more than the frame holds or for an empty area, which
        // matters where the frame and the client area differ in size.
        EXPECT_TRUE(x >= 0 && y >= 0 && width > 0 && height > 0 && x + width <= width_ && y + height <= height_)
            << "a read outside the frame: " << x << "," << y << " " << width << " x " << height;
        // Fails without touching the target, so the pixels already there can be checked
        // afterwards.
        if (!readable_) return false;
        for (int row = 0; row < height; ++row)
            for (int column = 0; column < width; ++column)
                target[row * pitch + column] = 0xA5000000u | PixelAt(x + column, y + row);
        return true;
    }
    // Column and row are each raised by one, so no pixel is zero and 0, 0 gives 0x1001. The row
    // keeps the low 12 bits to itself: 5, 3 gives 0x6004, and the last pixel of a 200 by 200 frame
    // gives 0xC80C8, still within the three colour bytes.
    static std::uint32_t PixelAt(int x, int y) { return static_cast<std::uint32_t>((x + 1) << 12 | (y + 1)); }

 private:
    int width_, height_;
    bool readable_;
};

class ScreenWindowsTest : public WindowTest {
 protected:
    // The pointer leads into the caller's vector and is good only as long as that lives. Null
    // means the window is not in the snapshot.
    const ScreenWindow* Find(const std::vector<ScreenWindow>& shots, HWND hwnd) {
        for (const ScreenWindow& shot : shots)
            if (shot.hwnd == hwnd) return &shot;
        return nullptr;
    }
    std::uint64_t VersionOf(HWND hwnd) {
        // Kept in a local variable, since the shot found below points into it.
        const std::vector<ScreenWindow> shots = SnapshotScreenWindows();
        const ScreenWindow* shot = Find(shots, hwnd);
        // A window missing from the snapshot counts as version 0.
        return shot == nullptr ? 0 : shot->pixelVersion;
    }
    static void Paint(HWND hwnd, COLORREF colour) {
        // The window device context covers the frame as well as the client area, so the whole
        // window takes the colour.
        HDC dc = GetWindowDC(hwnd);
        FillAll(dc, colour);
        ReleaseDC(hwnd, dc);
    }
};

TEST_F(ScreenWindowsTest, ThePixelVersionRisesWithEveryChangeOfTheWindowsPixelsAndOnlyThen) {
    HWND top = Make(WS_POPUP | WS_VISIBLE | WS_CLIPCHILDREN, nullptr, 0, RECT{10, 10, 90, 70});
    HWND child = Make(WS_CHILD | WS_VISIBLE, top, 0, RECT{5, 5, 25, 25});
    HWND other = Make(WS_POPUP | WS_VISIBLE, nullptr, 0, RECT{200, 200, 240, 240});
    ASSERT_NE(child, nullptr);
    // Gives the window pixels before the first case, so no case measures the first drawing.
    Paint(top, RGB(1, 2, 3));
    struct Case {
        const char* change;
        std::function<void()> make;
        bool rises;
    };
    // The cases run in this order on the same windows, and their effects stay. The device context
    // left unreleased in the third case is still open during the later ones, and the move must
    // nevertheless not raise the version. The resize goes from 80 to 70 pixels wide without
    // redrawing, so the change of size alone has to count.
    const Case cases[] = {
        {"painting through a window device context", [&] { Paint(top, RGB(9, 9, 9)); }, true},
        {"a child's painting",
         [&] {
             InvalidateRect(child, nullptr, 1);
             UpdateWindow(child);
         },
         true},
        {"a device context made and not yet released", [&] { GetDC(child); }, true},
        {"a frame presented to a child",
         [&] { PresentClientFrame(child, std::make_shared<SteppingFrame>(20, 20, 0x123456u)); }, true},
        {"a resize", [&] { SetWindowPos(top, nullptr, 0, 0, 70, 60, SWP_NOMOVE | SWP_NOZORDER | SWP_NOREDRAW); }, true},
        {"a move", [&] { SetWindowPos(top, nullptr, 30, 40, 0, 0, SWP_NOSIZE | SWP_NOZORDER); }, false},
        {"another window's painting", [&] { Paint(other, RGB(7, 7, 7)); }, false},
        {"a look at the surface", [&] { GetWindowSurface(top); }, false},
    };
    for (const Case& c : cases) {
        // Read afresh for each case, so only the change made in between is measured.
        const std::uint64_t before = VersionOf(top);
        c.make();
        EXPECT_EQ(VersionOf(top) > before, c.rises) << c.change;
    }
}

TEST_F(ScreenWindowsTest, TheSnapshotListsTheTopLevelWindowsTopFirstWithHowTheScreenShowsThem) {
    HWND plain = Make(WS_OVERLAPPEDWINDOW | WS_VISIBLE, nullptr, 0, RECT{10, 20, 210, 170});
    // A title with a byte above 0x7F, which has to reach the snapshot unchanged.
    SetWindowText(plain, "Caf\xE9");
    HICON icon = LoadIcon(nullptr, IDI_APPLICATION);
    SendMessage(plain, WM_SETICON, ICON_BIG, reinterpret_cast<LPARAM>(icon));
    Paint(plain, RGB(200, 0, 0));
    // Visible but never drawn into, unlike the others here, so there are no pixels to show.
    HWND undrawn = Make(WS_POPUP | WS_VISIBLE, nullptr, 0, RECT{0, 0, 30, 30});
    HWND hidden = Make(WS_POPUP, nullptr, 0, RECT{0, 0, 30, 30});
    // The hidden window is painted all the same, so being hidden is the only reason left for not
    // being shown.
    Paint(hidden, RGB(0, 0, 1));
    HWND minimised = Make(WS_OVERLAPPEDWINDOW | WS_VISIBLE, nullptr, 0, RECT{0, 0, 130, 90});
    Paint(minimised, RGB(0, 0, 2));
    // Minimised only after painting, so it is the show state and not a lack of pixels that keeps
    // it off the screen.
    ShowWindow(minimised, SW_MINIMIZE);
    HWND layered = Make(WS_POPUP | WS_VISIBLE, nullptr, WS_EX_LAYERED, RECT{0, 0, 30, 30});
    // Painted, but its layered attributes are never set; the keyed window below differs from it in
    // having them.
    Paint(layered, RGB(0, 0, 3));
    HWND keyed = Make(WS_POPUP | WS_VISIBLE, nullptr, WS_EX_LAYERED, RECT{0, 0, 30, 30});
    Paint(keyed, RGB(0, 0, 4));
    ASSERT_TRUE(SetLayeredWindowAttributes(keyed, RGB(1, 2, 3), 77, LWA_ALPHA | LWA_COLORKEY));
    RECT screen{};
    GetWindowRect(GetDesktopWindow(), &screen);
    // Takes the desktop window's rectangle exactly, which is what makes it count as full screen.
    HWND full = Make(WS_POPUP | WS_VISIBLE, nullptr, WS_EX_TOPMOST, screen);
    Paint(full, RGB(0, 0, 5));
    HWND topmostSmall = Make(WS_POPUP | WS_VISIBLE, nullptr, WS_EX_TOPMOST, RECT{0, 0, 30, 30});
    Paint(topmostSmall, RGB(0, 0, 6));
    HWND shaped = Make(WS_POPUP | WS_VISIBLE, nullptr, 0, RECT{40, 40, 80, 80});
    Paint(shaped, RGB(0, 0, 7));
    HRGN shape = CreateRectRgn(2, 3, 20, 10);
    HRGN more = CreateRectRgn(5, 10, 8, 30);
    CombineRgn(shape, shape, more, RGN_OR);
    // CombineRgn has copied its area into the other region, so this one is still the test's to
    // delete. The combined one passes to the window with SetWindowRgn and must not be deleted.
    DeleteObject(more);
    ASSERT_NE(SetWindowRgn(shaped, shape, 1), 0);
    // HWND_TOP raises a window only within its own band: it goes above the other ordinary windows
    // but stays below the topmost ones.
    SetWindowPos(plain, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);

    const std::vector<ScreenWindow> shots = SnapshotScreenWindows();
    // Only four windows are compared; the order of the rest is left open.
    std::vector<HWND> order;
    for (const ScreenWindow& shot : shots)
        if (shot.hwnd == plain || shot.hwnd == keyed || shot.hwnd == full || shot.hwnd == topmostSmall)
            order.push_back(shot.hwnd);
    // The small topmost window was made after the full-screen one and so lies above it. The plain
    // window was made first, and comes before the keyed one only because it was raised.
    EXPECT_EQ(order, (std::vector<HWND>{topmostSmall, full, plain, keyed})) << "topmost band first, then the rest";

    const ScreenWindow* p = Find(shots, plain);
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(p->rect.left, 10);
    EXPECT_EQ(p->rect.top, 20);
    EXPECT_EQ(p->rect.right, 210);
    EXPECT_EQ(p->rect.bottom, 170);
    EXPECT_TRUE(p->shown);
    // The byte 0xE9 comes back as it was set, with no change of encoding.
    EXPECT_EQ(p->title, "Caf\xE9");
    EXPECT_EQ(p->icon, icon);
    EXPECT_FALSE(p->topmost);
    EXPECT_FALSE(p->fullScreen);
    EXPECT_FALSE(p->layered);

    struct Shown {
        HWND hwnd;
        const char* what;
        bool shown;
    };
    for (const Shown& s : {Shown{undrawn, "never drawn into", false}, Shown{hidden, "hidden", false},
                           Shown{minimised, "minimised", false}, Shown{layered, "layered, attributes unset", false},
                           Shown{keyed, "layered, attributes set", true}, Shown{full, "full screen", true}}) {
        const ScreenWindow* shot = Find(shots, s.hwnd);
        // Windows that are not shown are still listed, with the flag cleared, so a reader has to
        // look at the flag and not at presence in the list.
        ASSERT_NE(shot, nullptr) << s.what;
        EXPECT_EQ(shot->shown, s.shown) << s.what;
    }
    const ScreenWindow* k = Find(shots, keyed);
    EXPECT_TRUE(k->layered);
    EXPECT_TRUE(k->layeredSet);
    EXPECT_EQ(k->layeredKey, RGB(1, 2, 3));
    EXPECT_EQ(k->layeredAlpha, 77);
    EXPECT_EQ(k->layeredFlags, LWA_ALPHA | LWA_COLORKEY);
    EXPECT_TRUE(Find(shots, full)->fullScreen);
    EXPECT_TRUE(Find(shots, full)->topmost);
    // Full screen depends on the area covered, not on the topmost style, which both windows have.
    EXPECT_FALSE(Find(shots, topmostSmall)->fullScreen) << "topmost but not covering the screen";

    EXPECT_FALSE(p->hasRegion);
    EXPECT_TRUE(p->region.empty());
    const ScreenWindow* withRegion = Find(shots, shaped);
    ASSERT_NE(withRegion, nullptr);
    EXPECT_TRUE(withRegion->hasRegion);
    // Adding up the areas gives the right sum only if the listed rectangles do not overlap, so the
    // total checks that as well as the shape.
    int area = 0;
    for (const RECT& r : withRegion->region) {
        area += (r.right - r.left) * (r.bottom - r.top);
        // The limits are the box around both rectangles, counted from the window's corner. The
        // window stands at 40, 40, so screen coordinates would fail here.
        EXPECT_TRUE(r.left >= 2 && r.top >= 3 && r.right <= 20 && r.bottom <= 30) << "window coordinates";
    }
    // 18 by 7 and 3 by 20 make 126 + 60 = 186. The two meet at row 10 without sharing a row, so
    // nothing is counted twice.
    EXPECT_EQ(area, 18 * 7 + 3 * 20) << "the union of the two rectangles";
}

TEST_F(ScreenWindowsTest, TheCopyShowsPresentedFramesAndAVersionThatAFrameArrivingDuringItPasses) {
    HWND top = Make(WS_POPUP | WS_VISIBLE | WS_CLIPCHILDREN, nullptr, 0, RECT{0, 0, 8, 6});
    HWND child = Make(WS_CHILD | WS_VISIBLE, top, 0, RECT{2, 2, 6, 5});
    Paint(top, RGB(0x11, 0x22, 0x33));
    // The frame is 4 by 3, exactly the child's size, and covers columns 2 to 5 and rows 2 to 4 of
    // the window.
    ASSERT_EQ(PresentClientFrame(child, std::make_shared<SteppingFrame>(4, 3, 0x00ABCDEFu)), 1);

    // A target wider and taller than the surface, rows 12 pixels apart.
    std::vector<std::uint32_t> target(12 * 8, 0xFFFFFFFFu);
    std::uint64_t version = 0;
    // Asks for 10 by 8 pixels with rows 12 apart from a surface of 8 by 6, so there is a margin to
    // clear and two columns of padding to leave alone.
    ASSERT_EQ(CopyWindowPixels(top, target.data(), 10, 8, 12, &version), 1);
    EXPECT_EQ(target[0], 0x112233u);
    // Indexes are row times 12 plus column: row 3, column 3 lies inside the child.
    EXPECT_EQ(target[3 * 12 + 3], 0xABCDEFu) << "the child's frame is folded in";
    EXPECT_EQ(target[5 * 12 + 7], 0x112233u);
    // Column 8 is the first past the surface but within the 10 asked for, so it is cleared to zero
    // and does not keep the old value.
    EXPECT_EQ(target[2 * 12 + 8], 0u) << "beyond the surface's width";
    EXPECT_EQ(target[6 * 12 + 1], 0u) << "below the surface";
    // Column 11 lies between the requested width and the pitch; the copy must not write there.
    EXPECT_EQ(target[2 * 12 + 11], 0xFFFFFFFFu) << "past the rows' width";
    // Nothing changed during this copy, so its version is the window's current one.
    EXPECT_EQ(version, VersionOf(top));

    // A frame presented while the copy reads the one before: the copy cannot show it, and its
    // version is below the window's, so the next look copies again.
    auto read = std::make_shared<SteppingFrame>(4, 3, 0x00777777u);
    auto later = std::make_shared<SteppingFrame>(4, 3, 0x00FEDCBAu);
    // The later frame has no step of its own, so presenting it from inside the read does not start
    // another.
    read->whileRead = [&] { PresentClientFrame(child, later); };
    ASSERT_EQ(PresentClientFrame(child, read), 1);
    ASSERT_EQ(CopyWindowPixels(top, target.data(), 10, 8, 12, &version), 1);
    EXPECT_NE(target[3 * 12 + 3], 0xFEDCBAu);
    // A version equal to the window's would tell the caller its copy is current, and the later
    // frame would never be fetched.
    EXPECT_LT(version, VersionOf(top));
    ASSERT_EQ(CopyWindowPixels(child, target.data(), 10, 8, 12, &version), 1) << "a child names its top-level window";
    // The next copy picks up the frame that arrived during the last one, and its version catches
    // up again.
    EXPECT_EQ(target[3 * 12 + 3], 0xFEDCBAu);
    EXPECT_EQ(version, VersionOf(top));

    HWND undrawn = Make(WS_POPUP | WS_VISIBLE, nullptr, 0, RECT{0, 0, 8, 6});
    // Without any drawing there are no pixels to copy, and the call returns 0. The version pointer
    // may be null.
    EXPECT_EQ(CopyWindowPixels(undrawn, target.data(), 10, 8, 12, nullptr), 0);
    DestroyWindow(top);
    // A destroyed window's handle gives 0 as well.
    EXPECT_EQ(CopyWindowPixels(top, target.data(), 10, 8, 12, nullptr), 0);
}

// A copy brought up to date reads only the frames while nothing else changed, and the whole window
// after anything that may have changed the pixels around them.
TEST_F(ScreenWindowsTest, ACopyBroughtUpToDateReadsOnlyTheFramesWhileNothingElseChanged) {
    HWND top = Make(WS_POPUP | WS_VISIBLE | WS_CLIPCHILDREN, nullptr, 0, RECT{0, 0, 40, 30});
    HWND child = Make(WS_CHILD | WS_VISIBLE, top, 0, RECT{5, 5, 25, 20});
    Paint(top, RGB(0x11, 0x22, 0x33));
    // The rows are four pixels longer than the window is wide.
    constexpr int kWidth = 40, kHeight = 30, kPitch = 44;
    constexpr std::uint32_t kMark = 0xDEADBEEFu;  // put beside the frame between copies
    std::vector<std::uint32_t> target(kPitch * kHeight, 0);
    // Carries what is known about the target from one copy to the next, so the same object has to
    // go with the same target throughout.
    WindowPixelsCopy copy;
    std::uint32_t colour = 0x000100u;
    auto presentAndCopy = [&](int width, int height, int pitch) {
        // A new colour for every frame, so a frame left over from the copy before cannot pass for
        // the new one.
        colour += 0x010101u;
        PresentClientFrame(child, std::make_shared<SteppingFrame>(20, 15, colour));
        // The mark is at 2, 2, outside the child, which starts at 5, 5. It survives a copy that
        // reads only the frames and is overwritten by one that reads the whole window.
        target[2 * kPitch + 2] = kMark;
        return CopyChangedWindowPixels(top, target.data(), width, height, pitch, &copy);
    };
    ASSERT_EQ(presentAndCopy(kWidth, kHeight, kPitch), 1);
    EXPECT_FALSE(copy.framesOnly) << "the first copy";
    // The first copy has nothing to build on, so it writes the window's own colour over the mark.
    EXPECT_EQ(target[2 * kPitch + 2], 0x112233u);

    struct Case {
        const char* change;
        std::function<void()> make;
        bool framesOnly;
    };
    // The order matters: after the painting has forced a whole copy, the next case shows that
    // frames alone suffice again. Clearing the held flag is how a caller says the target's old
    // contents can no longer be relied on.
    const Case cases[] = {
        {"nothing but the frame", [] {}, true},
        {"painting the window", [&] { Paint(top, RGB(0x44, 0x55, 0x66)); }, false},
        {"another frame after the painting", [] {}, true},
        {"the child moved", [&] { SetWindowPos(child, nullptr, 8, 6, 0, 0, SWP_NOSIZE | SWP_NOZORDER); }, false},
        {"the window resized", [&] { SetWindowPos(top, nullptr, 0, 0, 38, 30, SWP_NOMOVE | SWP_NOZORDER); }, false},
        {"the copy's target given up", [&] { copy.held = false; }, false},
    };
    for (const Case& c : cases) {
        // The change comes before the frame is presented, so the copy that follows has to deal
        // with both at once.
        c.make();
        ASSERT_EQ(presentAndCopy(kWidth, kHeight, kPitch), 1) << c.change;
        EXPECT_EQ(copy.framesOnly, c.framesOnly) << c.change;
        // Checks the pixels against the flag: the mark may remain exactly when only the frames
        // were read.
        EXPECT_EQ(target[2 * kPitch + 2] == kMark, c.framesOnly) << c.change << ": the pixel beside the frame";
        ASSERT_EQ(copy.frameRects.size(), 1u) << c.change;
        // The rectangle is taken from the copy and not written as a constant because the child
        // moves from 5, 5 to 8, 6 along the way.
        const RECT& r = copy.frameRects[0];
        EXPECT_EQ(target[r.top * kPitch + r.left], colour) << c.change << ": the new frame";
        EXPECT_EQ(copy.version, VersionOf(top)) << c.change;
    }
    // Only the width differs, with the same target and pitch, and that alone rules out building on
    // the copy before.
    ASSERT_EQ(presentAndCopy(kWidth - 1, kHeight, kPitch), 1);
    EXPECT_FALSE(copy.framesOnly) << "a copy of another size";
}

TEST_F(ScreenWindowsTest, TheCopyShowsAFrameAsTheSurfaceWillOnceLookedAtAndLeavesItWaiting) {
    // A frame larger than the client area of a window with a caption and a border, a child over
    // the client area that the frame leaves out, and a copy narrower and taller than the surface.
    HWND top = Make(WS_OVERLAPPEDWINDOW | WS_VISIBLE | WS_CLIPCHILDREN, nullptr, 0, RECT{0, 0, 120, 90});
    HWND child = Make(WS_CHILD | WS_VISIBLE, top, 0, RECT{10, 10, 40, 30});
    Paint(top, RGB(0x11, 0x22, 0x33));
    Paint(child, RGB(0x44, 0x55, 0x66));
    // 100 columns of a window 120 wide and 95 rows of one 90 high: the copy cuts off the right
    // side and has five rows to clear below.
    constexpr int kWidth = 100, kHeight = 95, kPitch = 104;
    // The copy has to be taken before the surface is fetched, because fetching folds the waiting
    // frame into the surface; the other way round the copy would no longer be tested with a frame
    // waiting. A failed ASSERT ends only this lambda, not the test.
    auto expectCopyAsSurface = [&](const char* when) {
        std::vector<std::uint32_t> copy(kPitch * kHeight, 0xDEADBEEFu);
        ASSERT_EQ(CopyWindowPixels(top, copy.data(), kWidth, kHeight, kPitch, nullptr), 1) << when;
        const std::shared_ptr<const Surface> surface = GetWindowSurface(top);
        ASSERT_NE(surface, nullptr);
        ASSERT_EQ(surface->height, 90);
        // Counts every differing pixel but reports the place of the first alone, so a shifted copy
        // does not give thousands of messages.
        int wrong = 0;
        for (int y = 0; y < kHeight; ++y) {
            for (int x = 0; x < kWidth; ++x) {
                // The top byte is masked off on both sides, as it is no part of the colour. Rows
                // 90 to 94 lie below the surface and must be zero.
                const std::uint32_t expected = y < surface->height ? surface->At(x, y) & 0xFFFFFFu : 0u;
                if ((copy[y * kPitch + x] & 0xFFFFFFu) != expected && wrong++ == 0)
                    ADD_FAILURE() << when << ": first difference at " << x << "," << y;
            }
            for (int x = kWidth; x < kPitch; ++x) EXPECT_EQ(copy[y * kPitch + x], 0xDEADBEEFu) << "past the rows";
        }
        EXPECT_EQ(wrong, 0) << when;
    };

    // At 200 by 200 the frame is larger than the client area, so only its upper left part can
    // show.
    ASSERT_EQ(PresentClientFrame(top, std::make_shared<PatternFrame>(200, 200)), 1);
    expectCopyAsSurface("a frame presented");
    POINT client{0, 0};
    // The window stands at 0, 0 on the screen, so these screen coordinates are also coordinates on
    // its surface.
    ClientToScreen(top, &client);
    const std::shared_ptr<const Surface> surface = GetWindowSurface(top);
    EXPECT_EQ(surface->At(client.x + 5, client.y + 3), PatternFrame::PixelAt(5, 3)) << "the frame is on the surface";
    // 20, 20 lies inside the child, which covers 10, 10 to 40, 30 of the client area.
    EXPECT_EQ(surface->At(client.x + 20, client.y + 20), 0x445566u) << "the child is left out";
    EXPECT_EQ(surface->At(client.x - 1, client.y), 0x112233u) << "the border is left out";

    // A frame that can no longer be read leaves what the surface shows.
    ASSERT_EQ(PresentClientFrame(top, std::make_shared<PatternFrame>(200, 200, false)), 1);
    expectCopyAsSurface("a frame that cannot be read");
    // The pixel is still the first frame's, 0x6004: a failed read neither clears the area nor
    // brings back the colour painted before.
    EXPECT_EQ(GetWindowSurface(top)->At(client.x + 5, client.y + 3), PatternFrame::PixelAt(5, 3));
}

}  // namespace
}  // namespace orv::platform::win::window_tests
