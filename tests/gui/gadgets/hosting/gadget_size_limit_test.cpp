// Huge window and gadget sizes from a program: creation gives null and a resize is refused, leaving
// the live windows as they were, in a process whose address space is held to 4 GiB (a surface of
// 100,000 x 100,000 pixels would need 40 GB).
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <unistd.h>

#include <cstdlib>
#include <functional>
#include <string>

#include "host/app/state/instance_folder.h"
#include "platform/win/painting/invalidation.h"
#include "platform/win/placement/window_placement.h"
#include "platform/win/placement/window_show_state.h"
#include "tests/gui/gadgets/gadget_fixture.h"
#include "tests/support/system/memory_limit.h"

namespace orv::test {
namespace {

constexpr std::int32_t kHuge = 100000;
// The minimum is written as -kMax - 1 because 2147483648 does not fit an int, so its negation
// would be an expression of a wider type.
constexpr std::int32_t kMax = 2147483647, kMin = -kMax - 1;  // the ends of the range

// The sanitizers' shadow memory cannot be mapped under such a limit: there the sizes are still
// refused, only without the limit behind them.
void LimitAddressSpace() {
    if (!kAddressSpaceLimitWorks) return;
    // 4ULL << 30 is 4,294,967,296 bytes. The hard limit is lowered together with the soft one, and
    // an ordinary process cannot raise it again, so call this only in a child process and never in
    // the test process itself.
    const rlimit limit{4ULL << 30, 4ULL << 30};
    if (setrlimit(RLIMIT_AS, &limit) != 0) std::abort();
}

// Reports a failed check on standard error and leaves the child with status 1.
#define CHILD_CHECK(condition, what)                                         \
    do {                                                                     \
        if (!(condition)) {                                                  \
            std::fprintf(stderr, "failed: %s\n", std::string(what).c_str()); \
            std::_Exit(1);                                                   \
        }                                                                    \
    } while (false)

// Fixture for tests that run their body in a child process, where running out of memory or a crash
// ends the child and shows up as a failed exit status.
class GadgetSizeLimit : public GadgetFixture {
 protected:
    void SetUp() override {
        // In this style the child is a fresh start of the test program that runs this test again
        // up to the EXPECT_EXIT statement. SetUp therefore runs in the child too, and the windows
        // of the child are not those of the parent.
        GTEST_FLAG_SET(death_test_style, "threadsafe");
        GadgetFixture::SetUp();
    }
};

// Gives the creating commands one common shape of width, height and parent, so one loop can try
// them all. The two plain window commands take no parent from it and ignore the last argument.
struct Creator {
    const char* name;
    std::function<std::uintptr_t(client::CommandCells&, std::int32_t, std::int32_t, std::uintptr_t)> make;
};

TEST_F(GadgetSizeLimit, HugeWindowsAndGadgetsAreNotMade) {
    const Creator creators[] = {
        {"MakeWindow",
         [](client::CommandCells& c, int w, int h, std::uintptr_t) { return c.MakeWindow(w, h, 0, 0, 0); }},
        {"MakeWindow2",
         [](client::CommandCells& c, int w, int h, std::uintptr_t) { return c.MakeWindow2(10, 10, w, h, 0); }},
        {"MakeButtonWindow",
         [](client::CommandCells& c, int w, int h, std::uintptr_t p) { return c.MakeButtonWindow(w, h, p, 0); }},
        {"MakeCheckBoxWindow",
         [](client::CommandCells& c, int w, int h, std::uintptr_t p) { return c.MakeCheckBoxWindow(w, h, p, 0); }},
        {"MakeRadioButtonWindow",
         [](client::CommandCells& c, int w, int h, std::uintptr_t p) { return c.MakeRadioButtonWindow(w, h, p, 0); }},
        {"MakeDropWindow",
         [](client::CommandCells& c, int w, int h, std::uintptr_t p) { return c.MakeDropWindow(w, h, p, 0); }},
        {"MakeListBoxWindow",
         [](client::CommandCells& c, int w, int h, std::uintptr_t p) { return c.MakeListBoxWindow(w, h, p, 0); }},
        {"MakeEdit", [](client::CommandCells& c, int w, int h, std::uintptr_t p) { return c.MakeEdit(w, h, p, 0); }},
        {"MakeTabWindow",
         [](client::CommandCells& c, int w, int h, std::uintptr_t p) { return c.MakeTabWindow(w, h, p, 0); }},
        {"MakeTreeWindow",
         [](client::CommandCells& c, int w, int h, std::uintptr_t p) { return c.MakeTreeWindow(w, h, p, 0); }},
        {"MakeSplitterWindow",
         [](client::CommandCells& c, int w, int h, std::uintptr_t p) { return c.MakeSplitterWindow(w, h, p, 0); }},
        {"MakeSliderWindow",
         [](client::CommandCells& c, int w, int h, std::uintptr_t p) { return c.MakeSliderWindow(w, h, p, 0); }},
        {"MakeSpinnerWindow",
         [](client::CommandCells& c, int w, int h, std::uintptr_t p) { return c.MakeSpinnerWindow(w, h, p, 0); }},
        {"MakeProgressWindow",
         [](client::CommandCells& c, int w, int h, std::uintptr_t p) { return c.MakeProgressWindow(w, h, p, 0); }},
        {"MakeScrollBarWindow",
         [](client::CommandCells& c, int w, int h, std::uintptr_t p) { return c.MakeScrollBarWindow(w, h, p, 0); }},
        {"MakeBrowserWindow",
         [](client::CommandCells& c, int w, int h, std::uintptr_t p) { return c.MakeBrowserWindow(w, h, p, 0); }},
        {"MakeFlashWindow",
         [](client::CommandCells& c, int w, int h, std::uintptr_t p) { return c.MakeFlashWindow(w, h, p, 0); }},
    };
    // The whole body runs in the child. A failed EXPECT there would not be counted by the parent,
    // so checks go through CHILD_CHECK, which prints the reason and exits with 1. Reaching the end
    // exits with 0, the only status accepted.
    EXPECT_EXIT(
        {
            LimitAddressSpace();
            const std::uintptr_t parent = cmd.MakeWindow2(10, 10, 300, 200, 0);
            CHILD_CHECK(parent != 0, "a window of 300 x 200");
            const std::int32_t width = cmd.GetWindowWidth(parent, 0);
            const std::int32_t height = cmd.GetWindowHeight(parent, 0);
            for (const Creator& c : creators) {
                // The command makes one of a size it can hold, so a null below is its refusal.
                CHILD_CHECK(c.make(cmd, 30, 30, parent) != 0, std::string(c.name) + " 30 x 30");
                // Each size is tried as a top level gadget and on a window, with either side huge
                // and with both. A surface of 100000 by 30 pixels needs only about 12 MB at 4
                // bytes a pixel and would fit under the limit, so those cases show that a long
                // side alone is enough for a refusal.
                for (std::uintptr_t on : {std::uintptr_t{0}, parent})
                    for (const auto& [w, h] : {std::pair{kHuge, 30}, std::pair{30, kHuge}, std::pair{kHuge, kHuge}}) {
                        const std::string what = std::string(c.name) + " " + std::to_string(w) + " x " +
                                                 std::to_string(h) + (on != 0 ? " on a window" : "");
                        CHILD_CHECK(c.make(cmd, w, h, on) == 0, what);
                        // Nothing left half made: the parent paints as before.
                        platform::win::UpdateWindow(Hwnd(gui::WindowFromHandle(parent)));
                    }
            }
            CHILD_CHECK(cmd.GetWindowWidth(parent, 0) == width && cmd.GetWindowHeight(parent, 0) == height,
                        "the parent keeps its size");
            std::_Exit(0);
        },
        ::testing::ExitedWithCode(0), "");
}

// A rectangle reaching past the coordinate range makes no window, whatever its size; one at the
// far end that fits is made (its screen rectangle, its parent's origin added, stays in range).
TEST_F(GadgetSizeLimit, WindowsPastTheCoordinateRangeAreNotMade) {
    // Lives through both rounds below, so its width can be compared at the end to show that the
    // refused gadgets left it alone.
    const std::uintptr_t parent = cmd.MakeWindow2(10, 10, 300, 200, 0);
    ASSERT_NE(parent, 0u);
    const std::int32_t width = cmd.GetWindowWidth(parent, 0);
    for (std::uintptr_t on : {std::uintptr_t{0}, parent}) {
        SCOPED_TRACE(on != 0 ? "on a window" : "top level");
        // The position itself is a valid number, but the right edge, 2147483647 + 100, is not. The
        // next line does the same with the bottom edge.
        EXPECT_EQ(cmd.MakeEdit2(kMax, 0, 100, 30, on, 0), 0u);
        EXPECT_EQ(cmd.MakeEdit2(0, kMax, 100, 30, on, 0), 0u);
        // Starts inside the range and crosses its end: kMax - 50 + 100 is 50 past the largest
        // value on both axes.
        EXPECT_EQ(cmd.MakeEdit2(kMax - 50, kMax - 50, 100, 100, on, 0), 0u);
        // MakeWindow2 is given no parent here, so trying it in the second round would only repeat
        // the first.
        if (on == 0) {
            EXPECT_EQ(cmd.MakeWindow2(kMax, kMax, 100, 100, 0), 0u);
        }
        // The right edge is kMax - 5000 + 100, which leaves 4900 units before the end of the
        // range. That is room enough for the parent's origin to be added.
        const std::uintptr_t fits = cmd.MakeEdit2(kMax - 5000, 0, 100, 30, on, 0);
        EXPECT_NE(fits, 0u);
        cmd.KillWindow(fits);
    }
    EXPECT_EQ(cmd.GetWindowWidth(parent, 0), width);
}

// Contents and settings at the ends of the range (font sizes, image sizes, counts, positions and
// heights of items): each is refused or held where it is taken, so that the window holding it
// paints and shows in bounded memory and time afterwards.
struct Setting {
    const char* name;
    std::function<void(client::CommandCells&, std::uintptr_t)> apply;
};

TEST_F(GadgetSizeLimit, HostileContentsLeaveTheNextPaintBounded) {
    const Setting settings[] = {
        {"fonts of huge and negative sizes",
         [](client::CommandCells& c, std::uintptr_t w) {
             for (std::int32_t size : {kMax, 100000, kMin, -100000}) {
                 const std::uintptr_t font = c.LoadFont("Arial", size, 1, 1);
                 // A null font is an acceptable answer to such a size. A font that is handed out
                 // must be usable, so it is measured with and then given to the title and to an
                 // edit, which the coming paint has to draw.
                 if (font == 0) continue;
                 c.GetTextWidth("Hello", font);
                 c.SetWindowTitleFont(w, font);
                 c.SetEditDefaultFont(c.MakeEdit(100, 30, w, 0), font);
             }
         }},
        {"window images of huge and negative sizes",
         [](client::CommandCells& c, std::uintptr_t w) {
             // Unlike a font, an image of any of these sizes must be refused, the negative pair
             // included.
             for (const auto& [x, y] : {std::pair{100000, 100000}, std::pair{kMax, kMax}, std::pair{kMin, -5}})
                 if (c.MakeWinImage(x, y) != 0) std::_Exit(3);
             std::string folder;  // an image keeps its bitmap form in the instance folder
             if (!host::CreateInstanceFolder(folder)) std::_Exit(4);
             // The image starts at a harmless 8 by 8 and only then gets the extreme sizes, which
             // takes them past the check made at creation. Putting it on the window makes the
             // paint deal with them.
             const std::uintptr_t image = c.MakeWinImage(8, 8);
             if (image == 0) std::_Exit(4);
             c.SetWinImageSizes(image, 100000, 100000);
             c.SetWinImageWidth(image, kMax);
             c.SetWinImageHeight(image, kMin);
             c.MakeWindowImage(w, image, 0, 0, 0, 0, 1);
         }},
        {"slider slots and ticks",
         [](client::CommandCells& c, std::uintptr_t w) {
             const std::uintptr_t slider = c.MakeSliderWindow(200, 30, w, 0);
             // The count goes up first, so that the tick and the hand set after it are asked for
             // at the far end of the largest possible slider.
             c.SetSliderSlotCount(slider, kMax);
             c.MakeSliderTick(slider, kMax);
             c.SetSliderHandPosition(slider, kMax);
         }},
        {"tab and tree item heights",
         [](client::CommandCells& c, std::uintptr_t w) {
             const std::uintptr_t tabs = c.MakeTabWindow(200, 100, w, 0);
             c.MakeTabItem(tabs, kMax, "a");
             c.SetHeightOfTabItems(tabs, kMax);
             // Both ends of the range on separate trees, so that the second height does not
             // overwrite the first before a paint has met it.
             c.SetTreeHeightOfItems(c.MakeTreeWindow(200, 100, w, 0), kMax);
             c.SetTreeHeightOfItems(c.MakeTreeWindow(200, 100, w, 0), kMin);
         }},
        {"status and tool bar items",
         [](client::CommandCells& c, std::uintptr_t w) {
             c.SetStatusItem(c.MakeStatusBar(w, kMax), kMax, "x");
             c.SetToolBarItemActive(c.MakeToolBar(w, kMax), kMax, 1);
         }},
        {"splitter panes sliced past the grid's bound",
         [](client::CommandCells& c, std::uintptr_t w) {
             const std::uintptr_t splitter = c.MakeSplitterWindow(200, 100, w, 0);
             const std::uintptr_t pane = c.GetDefaultSplitterPane(splitter);
             // Nothing happens: no grid of 2^62 panes is asked of the memory, no thousand windows
             // are made and laid out.
             for (const auto& [columns, rows] : {std::pair{kMax, kMax}, std::pair{1000, 0}, std::pair{0, 100000}}) {
                 c.SliceSplitterPane(splitter, pane, columns, rows, 1);
                 // A pane without column slices counts as one column, so 1 means that nothing was
                 // cut. The same pane is used for each attempt and has to stay usable after a
                 // refusal.
                 if (c.GetSplitterPaneColumnCount(splitter, pane) != 1) std::_Exit(3);
             }
             // Seven slices each way make eight columns and eight rows, 64 panes. This shows that
             // the refusals above come from the size of the grid and not from a pane that can no
             // longer be sliced.
             c.SliceSplitterPane(splitter, pane, 7, 7, 1);  // a grid within the bound
             if (c.GetSplitterPaneColumnCount(splitter, pane) != 8) std::_Exit(4);
         }},
        {"splitter slices, scroll bar and progress ranges",
         [](client::CommandCells& c, std::uintptr_t w) {
             c.SetSplitterSliceWidth(c.MakeSplitterWindow(200, 100, w, 0), kMax);
             c.SetSplitterSliceWidth(c.MakeSplitterWindow(200, 100, w, 0), kMin);
             const std::uintptr_t bar = c.MakeScrollBarWindow(200, 20, w, 0);
             // The distance from kMin to kMax is 4,294,967,295, more than an int holds, so scaling
             // the thumb to this range cannot be done with a plain int difference. The progress
             // bar below gets the same range.
             c.SetScrollBarRange(bar, kMin, kMax);
             c.SetScrollBarValue(bar, kMax);
             const std::uintptr_t progress = c.MakeProgressWindow(200, 20, w, 0);
             c.SetProgressBarRange(progress, kMin, kMax);
             c.SetProgressBarPosition(progress, kMax);
         }},
        {"edit ranges and an edit past the range's end",
         [](client::CommandCells& c, std::uintptr_t w) {
             // An edit whose right and bottom edges lie past the range is refused. The one made
             // next is of normal size and takes the extreme settings in its place.
             if (c.MakeEdit2(kMax, kMax, 100, 30, w, 0) != 0) std::_Exit(3);
             const std::uintptr_t edit = c.MakeEdit(100, 30, w, 0);
             c.SetEditTextLimit(edit, kMax);
             c.SetEditHiliteRange(edit, kMin, kMax);
             c.SetEditCursorLineNumber(edit, kMax);
             c.MakeEditLegal(edit, kMin, kMax);
         }},
    };
    // Each group gets a child of its own with 3 GiB, so memory used up or a crash in one cannot
    // spoil the next, and the failure names the group.
    for (const Setting& setting : settings) {
        const int code = ExitCodeUnderMemoryLimit(3ULL << 30, [&] {
            alarm(120);  // a paint that never ends ends the child
            const std::uintptr_t window = cmd.MakeWindow2(10, 10, 300, 200, 0);
            if (window == 0) return 2;
            setting.apply(cmd, window);
            const platform::win::HWND hwnd = Hwnd(gui::WindowFromHandle(window));
            // A null rectangle marks the whole client area as needing paint. Without that
            // UpdateWindow would have nothing to do and the contents just set would not be drawn
            // here.
            platform::win::InvalidateRect(hwnd, nullptr, 1);
            platform::win::UpdateWindow(hwnd);
            platform::win::ShowWindow(hwnd, platform::win::SW_SHOW);
            // The kill runs under the limit as well, so taking the contents apart again has to
            // stay within bounds too.
            cmd.KillWindow(window);
            host::RemoveInstanceFolders();
            return 0;
        });
        EXPECT_EQ(code, 0) << setting.name;
    }
}

// One way to ask for a huge size. The function gets the window or the button in turn, so it may
// use only commands that work on both.
struct Resize {
    const char* name;
    std::function<void(client::CommandCells&, std::uintptr_t)> apply;
};

TEST_F(GadgetSizeLimit, HugeResizesAreRefused) {
    const Resize resizes[] = {
        {"SetWindowWidth", [](client::CommandCells& c, std::uintptr_t w) { c.SetWindowWidth(w, kHuge, 0); }},
        {"SetWindowHeight", [](client::CommandCells& c, std::uintptr_t w) { c.SetWindowHeight(w, kHuge, 1); }},
        {"SetWindowWidth past an int",
         [](client::CommandCells& c, std::uintptr_t w) {
             // Neither number is out of range by itself, but the right edge would be 2,000,000,000
             // + 2,000,000,000 = 4,000,000,000, past the int limit of 2,147,483,647.
             c.SetWindowPosX(w, 2000000000, 0);
             c.SetWindowWidth(w, 2000000000, 0);
         }},
        {"SetWindowRestoreWidth",
         [](client::CommandCells& c, std::uintptr_t w) {
             // The restore size is used when the window is restored, so the second call is what
             // would bring a huge stored width onto the screen.
             c.SetWindowRestoreWidth(w, kHuge, 0);
             c.SetWindowRestored(w);
         }},
        {"SetWindowRestoreHeight",
         [](client::CommandCells& c, std::uintptr_t w) {
             c.SetWindowRestoreHeight(w, kHuge, 1);
             c.SetWindowRestored(w);
         }},
        {"maximised, then SetWindowWidth",
         [](client::CommandCells& c, std::uintptr_t w) {
             // A maximised window keeps its normal size aside. The huge width is asked for in that
             // state, and restoring then shows whether it slipped in through the stored size.
             c.SetWindowMaximized(w);
             c.SetWindowWidth(w, kHuge, 0);
             c.SetWindowRestored(w);
         }},
        {"maximised, then SetWindowRestoreHeight",
         [](client::CommandCells& c, std::uintptr_t w) {
             c.SetWindowMaximized(w);
             c.SetWindowRestoreHeight(w, kHuge, 0);
             c.SetWindowRestored(w);
         }},
    };
    EXPECT_EXIT(
        {
            LimitAddressSpace();
            const std::uintptr_t window = cmd.MakeWindow2(10, 10, 300, 200, 0);
            const std::uintptr_t child = cmd.MakeButtonWindow(100, 30, window, 0);
            CHILD_CHECK(window != 0 && child != 0, "a window of 300 x 200 with a button");
            for (const Resize& r : resizes)
                for (std::uintptr_t target : {window, child}) {
                    const std::string what = std::string(r.name) + (target == child ? " of a button" : "");
                    r.apply(cmd, target);
                    // The next paint and show meet the size the window has.
                    platform::win::UpdateWindow(Hwnd(gui::WindowFromHandle(window)));
                    // Painting and showing come before the size check on purpose: a huge size that
                    // had been taken would need its surface here, under the memory limit.
                    platform::win::ShowWindow(Hwnd(gui::WindowFromHandle(window)), platform::win::SW_SHOW);
                    // The bound lies between the two outcomes: well above 300 by 200 or a
                    // maximised window, and well below the 100000 asked for. Both sides are
                    // checked, whichever one the command set.
                    CHILD_CHECK(cmd.GetWindowWidth(target, 0) < 20000 && cmd.GetWindowHeight(target, 0) < 20000,
                                what + " was taken");
                    // Puts the window back for the next attempt. It is restored first, as a row
                    // may have left it in another state, and then gets its first position too,
                    // since one row moves it to 2,000,000,000.
                    cmd.SetWindowRestored(window);
                    platform::win::SetWindowPos(Hwnd(gui::WindowFromHandle(window)), nullptr, 10, 10, 300, 200,
                                                platform::win::SWP_NOZORDER);
                }
            std::_Exit(0);
        },
        ::testing::ExitedWithCode(0), "");
}

}  // namespace
}  // namespace orv::test
