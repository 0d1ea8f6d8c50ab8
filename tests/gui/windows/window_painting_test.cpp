// What runtime windows paint themselves: the client background in its colour, the no-background
// flag, and gadget hosts that show their parent's background.

#include <gtest/gtest.h>

#include "gui/windows/objects/quon_wnd.h"
#include "gui/windows/objects/window_creation.h"
#include "host/app/state/developer_data.h"
#include "platform/gdi/gdi_types.h"
#include "platform/win/classes/window_styles.h"
#include "platform/win/painting/invalidation.h"
#include "platform/win/painting/painting.h"
#include "platform/win/placement/window_coordinates.h"
#include "platform/win/placement/window_placement.h"
#include "platform/win/placement/window_show_state.h"
#include "platform/win/windows/window_relations.h"
#include "tests/gui/windows/window_paint_fixture.h"
#include "tests/support/screen/surface_png.h"

namespace orv::gui {
namespace {

namespace win = platform::win;

// Repaints runtime windows on demand and reads client pixels back to see whose background colour
// shows. The repaint is finished when the helper returns, so each test sets its colours and flags
// first, repaints and then reads at once. Strong, different colours are chosen so that a wrong
// source is easy to tell. The last test writes a picture of a parent and its child.
class WindowPainting : public WindowPaintTest {};

TEST_F(WindowPainting, BackgroundColourFillsTheClientAreaUnlessTheFlagSaysNot) {
    CQuonWnd* window = Make(10, 10, 200, 150);
    ASSERT_NE(window, nullptr);
    window->backgroundColour = win::RGB(20, 120, 200);
    Repaint(*window);
    EXPECT_EQ(ClientPixel(*window, 0, 0), win::RGB(20, 120, 200));
    EXPECT_EQ(ClientPixel(*window, 50, 60), win::RGB(20, 120, 200));
    // The colour changes together with the flag. If the window still filled its background, the
    // new red would appear instead of the old blue.
    window->backgroundColour = win::RGB(250, 0, 0);
    window->flags |= kWindowNoBackground;
    Repaint(*window);
    EXPECT_EQ(ClientPixel(*window, 50, 60), win::RGB(20, 120, 200)) << "left as it was";
    // The update region must be empty even though nothing was filled in. A region left invalid
    // would bring paint messages again and again.
    EXPECT_FALSE(win::GetUpdateRect(window->GetSafeHwnd(), nullptr, 0));
}

TEST_F(WindowPainting, AGadgetHostShowsItsParentsBackground) {
    CQuonWnd* parent = Make(0, 0, 300, 200);
    CQuonWnd* host = Make(40, 30, 100, 60, parent);
    ASSERT_NE(host, nullptr);
    parent->backgroundColour = win::RGB(0, 150, 0);
    // The host's own colour is one that must not be seen while it holds a gadget, and it serves as
    // the expected colour once the kind is None.
    host->backgroundColour = win::RGB(255, 0, 255);
    host->gadgetKind = GadgetKind::Button;
    Repaint(*parent);
    Repaint(*host);
    EXPECT_EQ(ClientPixel(*host, 0, 0), win::RGB(0, 150, 0));
    EXPECT_EQ(ClientPixel(*host, 90, 50), win::RGB(0, 150, 0));
    host->gadgetKind = GadgetKind::None;  // no control to tear down
    Repaint(*host);
    EXPECT_EQ(ClientPixel(*host, 0, 0), win::RGB(255, 0, 255));
}

TEST_F(WindowPainting, WindowScreenshot) {
    CQuonWnd* window = Make(0, 0, 260, 180);
    CQuonWnd* child = Make(20, 20, 120, 80, window);
    window->backgroundColour = win::RGB(236, 233, 216);
    child->backgroundColour = win::RGB(90, 140, 200);
    Repaint(*window);
    Repaint(*child);
    // A child has no surface of its own here; it is painted on that of its top-level window, so
    // one picture holds both.
    auto surface = win::GetWindowSurface(window->GetSafeHwnd());
    ASSERT_TRUE(surface);
    EXPECT_TRUE(test::WriteSurfacePng(*surface, test::ScreenshotPath("quon_window.png")));
}

}  // namespace
}  // namespace orv::gui
