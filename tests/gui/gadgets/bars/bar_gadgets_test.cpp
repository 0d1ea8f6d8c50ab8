// The docked bars: the status bar's items and texts, its docking along the bottom edge and its
// refusals; the tool bar's buttons made, inserted, hidden and killed, their captions, images, command
// IDs, hits and callbacks through injected clicks (also with the cursor moved on before the click
// is handled), and the children of the parent placed below it. Ends with a screenshot of a window
// holding every gadget of this kind.

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "gui/gadgets/bars/quon_tool_bar.h"
#include "gui/images/win_image.h"
#include "host/app/state/instance_folder.h"
#include "platform/win/classes/window_styles.h"
#include "platform/win/common_controls/status_bar.h"
#include "platform/win/common_controls/tool_bar.h"
#include "platform/win/input/input_injection.h"
#include "platform/win/messages/message_queue.h"
#include "platform/win/placement/window_coordinates.h"
#include "platform/win/placement/window_placement.h"
#include "platform/win/windows/window_activation.h"
#include "tests/gui/gadgets/gadget_fixture.h"
#include "tests/support/builders/image_files.h"
#include "tests/support/programs/run_program.h"

namespace orv::gui {
namespace {

namespace win = platform::win;

// Tests the status bar and the tool bar that dock in a top-level window, by calling the command
// cells and then asking the underlying control through its own messages. The fixture's helpers
// bridge the two: ControlOf turns a bar handle into its control, from which they read rectangles,
// part edges and part texts. Clicks are injected at screen positions and take effect when the
// queue is pumped; the callback then adds to a list shared by the tests, which SetUp clears.
// Images are loaded from files in a scratch folder, and TearDown frees those still loaded once the
// base fixture has finished.
class BarGadgets : public test::GadgetFixture {
 protected:
    void SetUp() override {
        GadgetFixture::SetUp();
        std::string app;
        ASSERT_TRUE(host::CreateInstanceFolder(app));  // where image forms are converted
        // The list is static and would otherwise carry hits over from an earlier test in the same
        // process.
        Hits().clear();
    }
    void TearDown() override {
        // The base goes first, so its cleanup runs while the images and the instance folder still
        // exist.
        GadgetFixture::TearDown();
        FreeAllWinImages();
        host::RemoveInstanceFolders();
    }

    // The tool bar callback's record: (host, index) per call.
    static std::vector<std::pair<std::uintptr_t, std::int32_t>>& Hits() {
        static std::vector<std::pair<std::uintptr_t, std::int32_t>> hits;
        return hits;
    }
    // The command takes a bare function address, which carries no object with it, so the hits have
    // to be kept in static storage.
    static void RecordHit(std::uintptr_t host, std::int32_t index) { Hits().emplace_back(host, index); }
    static void* HitCallback() { return reinterpret_cast<void*>(&RecordHit); }

    // A bitmap image of one colour, loaded from a BMP file.
    std::uintptr_t Image(std::uint32_t argb, const std::string& name) {
        const std::string path = (folder_.path() / (name + ".bmp")).string();
        EXPECT_TRUE(
            test::WriteBytes(path, test::BmpFile(test::Picture{16, 16, std::vector<std::uint32_t>(256, argb)})));
        return cmd.LoadWinImage(path.c_str());
    }
    static win::RECT WindowRect(win::HWND hwnd) {
        win::RECT rect{};
        win::GetWindowRect(hwnd, &rect);
        return rect;
    }
    static win::RECT ItemRect(std::uintptr_t bar, int index) {
        win::RECT rect{};
        win::SendMessage(ControlOf(bar), win::TB_GETITEMRECT, static_cast<win::WPARAM>(index),
                         reinterpret_cast<win::LPARAM>(&rect));
        return rect;
    }
    // The item's rectangle is in the control's client coordinates, while the injected mouse works
    // in screen coordinates, hence the conversion.
    static win::POINT ItemCentre(std::uintptr_t bar, int index) {
        const win::RECT rect = ItemRect(bar, index);
        win::POINT point{(rect.left + rect.right) / 2, (rect.top + rect.bottom) / 2};
        win::ClientToScreen(ControlOf(bar), &point);
        return point;
    }
    static void ClickItem(std::uintptr_t bar, int index) {
        const win::POINT point = ItemCentre(bar, index);
        win::InjectClick(point.x, point.y);
        // Injected input waits until it is pumped; after this the hit count and the callback's
        // record are up to date for the caller.
        win::PumpPendingMessages();
    }
    std::string Caption(std::uintptr_t bar, int index) {
        // A non-null start value shows whether the command wrote the cell: for an index without a
        // button it must store null, which the tests see as "<null>".
        char* text = reinterpret_cast<char*>(1);
        cmd.GetToolBarItemText(&text, bar, index);
        return Text(text);
    }
    static std::string PartText(std::uintptr_t bar, int part) {
        // SB_GETTEXT is given no buffer size, so the part texts used here must stay under 256
        // characters.
        char text[256] = {};
        win::SendMessage(ControlOf(bar), win::SB_GETTEXT, static_cast<win::WPARAM>(part),
                         reinterpret_cast<win::LPARAM>(text));
        return text;
    }
    static std::vector<int> Parts(std::uintptr_t bar) {
        // Room for 256 right edges; the control answers with the number of parts it has, and the
        // unused rest is cut off.
        std::vector<int> edges(256);
        const auto count = static_cast<int>(
            win::SendMessage(ControlOf(bar), win::SB_GETPARTS, 256, reinterpret_cast<win::LPARAM>(edges.data())));
        edges.resize(static_cast<std::size_t>(count));
        return edges;
    }

 private:
    test::ScratchFolder folder_;
};

TEST_F(BarGadgets, StatusItemsLieAHundredPixelsApartUpToTheLastPart) {
    const std::uintptr_t bar = cmd.MakeStatusBar(H(Make(50, 50, 600, 300)), 0);
    ASSERT_NE(bar, 0u);
    EXPECT_EQ(cmd.AddStatusItem(bar, "zero"), 0);
    EXPECT_EQ(cmd.AddStatusItem(bar, "one"), 1);
    EXPECT_EQ(cmd.AddStatusItem(bar, "two"), 2);
    // Part 0 has no width, and item n is shown in part n + 1: three items make four parts, with
    // right edges at 0, 100, 200 and 300.
    EXPECT_EQ(Parts(bar), (std::vector<int>{0, 100, 200, 300}));
    EXPECT_EQ(PartText(bar, 1), "zero");
    EXPECT_EQ(PartText(bar, 3), "two");

    // The expected part is index + 1 reduced to its low byte. So -1 gives 0; 254 gives 255, which
    // this four-part bar lacks; 65535 gives 65536, low byte 0; 2147483647 gives 0x80000000, again
    // 0; and the smallest int gives 0x80000001, low byte 1. That last index is written as a
    // subtraction because 2147483648 does not fit an int.
    struct Case {
        std::int32_t index;
        int part;  // the part whose text changes; -1 for none
    } cases[] = {{-1, 0}, {0, 1}, {2, 3}, {254, -1}, {65535, 0}, {2147483647, 0}, {-2147483647 - 1, 1}};
    for (const Case& c : cases) {
        // All four texts are kept, so that a write to a wrong part shows up as well as a missing
        // one.
        const std::vector<std::string> before{PartText(bar, 0), PartText(bar, 1), PartText(bar, 2), PartText(bar, 3)};
        cmd.SetStatusItem(bar, c.index, "set");
        for (int part = 0; part < 4; ++part)
            EXPECT_EQ(PartText(bar, part), part == c.part ? "set" : before[static_cast<std::size_t>(part)])
                << "index " << c.index << ", part " << part;
        // Clears the part again: several cases name part 0, and a leftover "set" would let a later
        // one pass without having written anything.
        cmd.SetStatusItem(bar, c.index, "");
    }

    // Items 3 to 253 bring the total to 254, which together with the empty part 0 makes 255 parts,
    // the most the bar accepts. Item 253 therefore lies in part 254, the last one.
    for (std::int32_t item = 3; item < 254; ++item) ASSERT_EQ(cmd.AddStatusItem(bar, "x"), item);
    EXPECT_EQ(cmd.AddStatusItem(bar, "full"), -1) << "the 255th item";
    EXPECT_EQ(Parts(bar).size(), 255u);
    cmd.SetStatusItem(bar, 253, "last");
    EXPECT_EQ(PartText(bar, 254), "last");
    EXPECT_EQ(cmd.AddStatusItem(H(Make(0, 0, 100, 100)), "x"), -1) << "no status bar";
}

TEST_F(BarGadgets, StatusBarsDockOnlyInTopLevelWindowsAlongTheBottomEdge) {
    CQuonWnd* parent = Make(50, 50, 600, 300);
    CQuonWnd* child = Make(10, 10, 200, 100, parent);
    // A null parent and a child window are both refused with a zero handle, for either kind of
    // bar.
    EXPECT_EQ(cmd.MakeStatusBar(0, 0), 0u);
    EXPECT_EQ(cmd.MakeStatusBar(H(child), 0), 0u);
    EXPECT_EQ(cmd.MakeToolBar(0, 0), 0u);
    EXPECT_EQ(cmd.MakeToolBar(H(child), 0), 0u);

    const std::uintptr_t bar = cmd.MakeStatusBar(H(parent), 0);
    ASSERT_NE(bar, 0u);
    // Width and height change in opposite directions at each step. The loop pumps no messages, so
    // the bar must already have moved when SetWindowPos returns.
    for (win::SIZE size : {win::SIZE{600, 300}, win::SIZE{420, 500}, win::SIZE{800, 200}}) {
        win::SetWindowPos(Hwnd(parent), nullptr, 0, 0, size.cx, size.cy, win::SWP_NOMOVE | win::SWP_NOZORDER);
        const win::RECT client = Client(parent);
        const win::RECT rect = WindowRect(ControlOf(bar));
        EXPECT_EQ(rect.left, client.left) << size.cx << " x " << size.cy;
        EXPECT_EQ(rect.right, client.right) << size.cx << " x " << size.cy;
        EXPECT_EQ(rect.bottom, client.bottom) << size.cx << " x " << size.cy;
        EXPECT_EQ(rect.bottom - rect.top, win::kStatusBarHeight);
        EXPECT_EQ(parent->GetStatusBarHeight(), win::kStatusBarHeight) << "the host follows its bar";
    }
    EXPECT_TRUE(win::IsWindowVisible(ControlOf(bar)));

    // Made from a record whose visible byte is 0, it stays hidden, also when its host is shown.
    WindowCreationRecord record{};
    record.width = 200;
    record.height = 200;
    record.parent = H(parent);
    const std::uintptr_t hidden = cmd.MakeStatusBarEx(&record);
    ASSERT_NE(hidden, 0u);
    EXPECT_FALSE(win::IsWindowVisible(ControlOf(hidden)));
    cmd.SetWindowVisible(hidden, 1, 0);
    EXPECT_FALSE(win::IsWindowVisible(ControlOf(hidden)));
    cmd.KillWindow(hidden);
    EXPECT_EQ(parent->GetStatusBarHeight(), win::kStatusBarHeight) << "the first bar still docks";
}

TEST_F(BarGadgets, ToolBarButtonsCaptionsAndCommandIds) {
    const std::uintptr_t bar = cmd.MakeToolBar(H(Make(50, 50, 600, 300)), 0);
    ASSERT_NE(bar, 0u);
    EXPECT_EQ(cmd.MakeToolBarTextButton(bar, "Open"), 0);
    EXPECT_EQ(cmd.MakeToolBarTextButton(bar, "Save"), 1);
    EXPECT_EQ(Caption(bar, 0), "Open ") << "the caption has one space after the text";
    // Inserting at 0 gives a button with an empty caption and moves Open and Save to 1 and 2, so
    // the next text button is number 3. Inserting at 4, the count at that point, appends instead,
    // and that button's caption is a single space.
    EXPECT_EQ(cmd.InsertToolBarButton(bar, 0), 0);
    EXPECT_EQ(Caption(bar, 0), "");
    EXPECT_EQ(Caption(bar, 1), "Open ");
    EXPECT_EQ(cmd.MakeToolBarTextButton(bar, "Close"), 3);
    EXPECT_EQ(cmd.InsertToolBarButton(bar, 4), 4) << "at the count: appended";
    EXPECT_EQ(Caption(bar, 4), " ");
    // A negative index is refused, not read as "at the end".
    EXPECT_EQ(cmd.InsertToolBarButton(bar, -1), -1);

    // Every button answers by itself: no two share a command ID.
    for (std::int32_t i = 0; i < 5; ++i) cmd.SetToolBarItemText(bar, ("b" + std::to_string(i)).c_str(), i);
    // Reading back in a second pass matters: were an ID shared, the later write would have
    // replaced the earlier caption. Captions set this way get no space added.
    for (std::int32_t i = 0; i < 5; ++i) EXPECT_EQ(Caption(bar, i), "b" + std::to_string(i));

    // An index that names no button: false, and the set commands change nothing.
    for (std::int32_t index : {-1, 5}) {
        cmd.SetToolBarItemActive(bar, 0, index);
        cmd.SetToolBarItemVisible(bar, 0, index);
        EXPECT_EQ(cmd.GetToolBarItemActive(bar, index), 0) << index;
        EXPECT_EQ(cmd.GetToolBarItemVisible(bar, index), 0) << index;
        EXPECT_EQ(Caption(bar, index), "<null>") << index;
    }
    // The refused calls above asked for 0, so five buttons still active and visible show that
    // indices -1 and 5 reached none of them.
    for (std::int32_t i = 0; i < 5; ++i) {
        EXPECT_EQ(cmd.GetToolBarItemActive(bar, i), 1) << i;
        EXPECT_EQ(cmd.GetToolBarItemVisible(bar, i), 1) << i;
    }
    // The set commands take the new value before the index, so this disables button 2.
    cmd.SetToolBarItemActive(bar, 0, 2);
    EXPECT_EQ(cmd.GetToolBarItemActive(bar, 2), 0);

    // A hidden button takes no room: the next one closes the gap.
    const win::RECT second = ItemRect(bar, 1);
    cmd.SetToolBarItemVisible(bar, 0, 1);
    EXPECT_EQ(cmd.GetToolBarItemVisible(bar, 1), 0);
    // `second` was measured before the hiding: button 2 now starts where button 1 did, and once
    // button 1 is back it starts at that button's right edge.
    EXPECT_EQ(ItemRect(bar, 2).left, second.left);
    cmd.SetToolBarItemVisible(bar, 1, 1);
    EXPECT_EQ(ItemRect(bar, 2).left, second.right);

    cmd.KillToolBarItem(bar, 0);
    EXPECT_EQ(Caption(bar, 0), "b1") << "the later buttons move forward";
    // Index 9 names none of the four buttons left, so b1 to b4 stay at 0 to 3.
    cmd.KillToolBarItem(bar, 9);
    EXPECT_EQ(Caption(bar, 3), "b4");
    EXPECT_EQ(Caption(bar, 4), "<null>");
}

TEST_F(BarGadgets, ImageButtonsKeepTheirImagesAfterEarlierOnesGo) {
    const std::uintptr_t bar = cmd.MakeToolBar(H(Make(50, 50, 600, 300)), 0);
    const std::uintptr_t red = Image(0xFFFF0000, "red"), green = Image(0xFF00FF00, "green"),
                         blue = Image(0xFF0000FF, "blue"), grey = Image(0xFF808080, "grey");
    // A refused button uses up no index: the red one after it still gets 0.
    EXPECT_EQ(cmd.MakeToolBarImageButton(bar, 0), -1) << "no image";
    EXPECT_EQ(cmd.MakeToolBarImageButton(bar, red), 0);
    EXPECT_EQ(cmd.MakeToolBarImageButton(bar, green), 1);
    EXPECT_EQ(cmd.MakeToolBarTextButton(bar, "text"), 2);
    EXPECT_EQ(cmd.MakeToolBarImageButton(bar, blue), 3);
    // Loading alone counts no use. The count comes from the tool bar's entry and returns to 0 when
    // the button is killed, while the image stays loaded and its record can still be read.
    EXPECT_EQ(WinImageFromHandle(green)->useCount, 1) << "the entry's use";
    cmd.KillToolBarItem(bar, 0);
    EXPECT_EQ(WinImageFromHandle(red)->useCount, 0);
    // Killing the red button shifts green, text and blue to 0, 1 and 2, and each image has to move
    // along with its button.
    EXPECT_EQ(cmd.GetToolBarItemImage(bar, 0), green);
    EXPECT_EQ(cmd.GetToolBarItemImage(bar, 1), 0u) << "a text button";
    EXPECT_EQ(cmd.GetToolBarItemImage(bar, 2), blue);
    cmd.SetToolBarItemImage(bar, grey, 0);
    EXPECT_EQ(cmd.GetToolBarItemImage(bar, 0), grey);
    cmd.SetToolBarItemImage(bar, 0, 0);
    EXPECT_EQ(cmd.GetToolBarItemImage(bar, 0), grey) << "a null image changes nothing";
    cmd.KillWindow(bar);
    // Red lost its use with its button and green when grey replaced it; blue and grey lose theirs
    // with the bar.
    for (std::uintptr_t image : {red, green, blue, grey}) EXPECT_EQ(WinImageFromHandle(image)->useCount, 0);
    for (std::uintptr_t image : {red, green, blue, grey}) cmd.KillWinImage(image);
}

TEST_F(BarGadgets, ClicksCountTheButtonTheControlNamed) {
    const std::uintptr_t bar = cmd.MakeToolBar(H(Make(50, 50, 600, 300)), 0);
    for (const char* text : {"a", "b", "c"}) cmd.MakeToolBarTextButton(bar, text);
    cmd.SetToolBarItemCallback(bar, HitCallback(), 2);
    EXPECT_EQ(cmd.GetToolBarItemCallback(bar, 2), reinterpret_cast<std::uintptr_t>(HitCallback()));
    ClickItem(bar, 2);
    // The callback gets the tool bar's own handle, not the parent's, and the index of the button.
    EXPECT_EQ(Hits(), (std::vector<std::pair<std::uintptr_t, std::int32_t>>{{bar, 2}}));
    EXPECT_EQ(cmd.GetToolBarItemHitCount(bar, 2), 1);
    // Reading the count also sets it back to 0, so a second read finds nothing.
    EXPECT_EQ(cmd.GetToolBarItemHitCount(bar, 2), 0);
    ClickItem(bar, 2);
    // Resetting drops a click that has not been read yet.
    cmd.ResetToolBarItem(bar, 2);
    EXPECT_EQ(cmd.GetToolBarItemHitCount(bar, 2), 0);

    // Beside the buttons: nothing counts, nothing is called.
    Hits().clear();
    const win::RECT last = ItemRect(bar, 2);
    ClickAt(ControlOf(bar), last.right + 20, (last.top + last.bottom) / 2);
    for (std::int32_t i = 0; i < 3; ++i) EXPECT_EQ(cmd.GetToolBarItemHitCount(bar, i), 0) << i;
    EXPECT_TRUE(Hits().empty());

    // The cursor moves on to button 0 before the click is handled: button 2 was clicked.
    const win::POINT on = ItemCentre(bar, 2), away = ItemCentre(bar, 0);
    win::InjectMouseMove(on.x, on.y);
    win::InjectMouseButton(0, true);
    win::InjectMouseButton(0, false);
    // The moves and the click are all injected before the pump, so the cursor already lies on
    // button 0 when the click is handled. A handler that went by the current cursor position would
    // count button 0 here.
    win::InjectMouseMove(away.x, away.y);
    win::PumpPendingMessages();
    EXPECT_EQ(cmd.GetToolBarItemHitCount(bar, 2), 1);
    EXPECT_EQ(cmd.GetToolBarItemHitCount(bar, 0), 0);
    EXPECT_EQ(Hits(), (std::vector<std::pair<std::uintptr_t, std::int32_t>>{{bar, 2}}));

    // A disabled button takes no clicks.
    cmd.SetToolBarItemActive(bar, 0, 2);
    ClickItem(bar, 2);
    EXPECT_EQ(cmd.GetToolBarItemHitCount(bar, 2), 0);
}

TEST_F(BarGadgets, InsertingMovesHitsAndCallbacksAlong) {
    const std::uintptr_t bar = cmd.MakeToolBar(H(Make(50, 50, 600, 300)), 0);
    cmd.MakeToolBarTextButton(bar, "a");
    cmd.MakeToolBarTextButton(bar, "b");
    cmd.SetToolBarItemCallback(bar, HitCallback(), 1);
    // Both clicks are left unread, because reading would zero the counts that the insertion has to
    // carry along.
    ClickItem(bar, 0);
    ClickItem(bar, 1);
    Hits().clear();
    EXPECT_EQ(cmd.InsertToolBarButton(bar, 0), 0);
    // The new button starts without hits, a moves to 1 with its count and still no callback, and b
    // moves to 2 with both its count and its callback.
    EXPECT_EQ(cmd.GetToolBarItemHitCount(bar, 0), 0);
    EXPECT_EQ(cmd.GetToolBarItemHitCount(bar, 1), 1);
    EXPECT_EQ(cmd.GetToolBarItemHitCount(bar, 2), 1);
    EXPECT_EQ(cmd.GetToolBarItemCallback(bar, 1), 0u);
    EXPECT_EQ(cmd.GetToolBarItemCallback(bar, 2), reinterpret_cast<std::uintptr_t>(HitCallback()));
    ClickItem(bar, 2);
    EXPECT_EQ(Hits(), (std::vector<std::pair<std::uintptr_t, std::int32_t>>{{bar, 2}})) << "called with its new index";
}

TEST_F(BarGadgets, ChildrenSitBelowTheToolBarAndAMaximisedChildFitsBetweenTheBars) {
    CQuonWnd* parent = Make(50, 50, 600, 400);
    CQuonWnd* child = Make(10, 10, 200, 100, parent);
    // Measured before the bar is made: docking must shift an existing child down by exactly the
    // bar's height and leave its left edge alone.
    const win::RECT before = Outer(child);
    const std::uintptr_t bar = cmd.MakeToolBar(H(parent), 0);
    ASSERT_NE(bar, 0u);
    const int height = parent->GetToolBarHeight();
    const win::RECT control = WindowRect(ControlOf(bar));
    EXPECT_EQ(height, control.bottom - control.top) << "the host follows its bar";
    EXPECT_GT(height, 0);
    EXPECT_EQ(control.top, Client(parent).top);
    const win::RECT after = Outer(child);
    EXPECT_EQ(after.top, before.top + height);
    EXPECT_EQ(after.left, before.left);

    cmd.MakeStatusBar(H(parent), 0);
    CQuonWnd* zoomed = Make(20, 20, 200, 100, parent);
    cmd.SetWindowMaximized(H(zoomed));
    win::PumpPendingMessages();
    const win::RECT area = Client(parent);
    const win::RECT inside = Client(zoomed);
    EXPECT_GE(inside.top, area.top + height);
    EXPECT_LE(inside.bottom, area.bottom - parent->GetStatusBarHeight());
    // The two limits above could also hold for a window that was never enlarged. It was made 200
    // by 100, so a client height over 200 shows that it did grow.
    EXPECT_GT(inside.bottom - inside.top, 200);
}

// Puts the gadgets together for two screenshots. The test compares no positions itself, so a wrong
// layout has to be seen in the pictures.
TEST_F(BarGadgets, AWindowWithEveryBarAndValueGadget) {
    CQuonWnd* parent = Make(40, 40, 640, 400);
    cmd.SetWindowBackgroundColor(H(parent), 0xE0E0E0);
    const std::uintptr_t tools = cmd.MakeToolBar(H(parent), 0);
    const std::uintptr_t red = Image(0xFFD02020, "red"), green = Image(0xFF20A040, "green");
    cmd.MakeToolBarTextButton(tools, "Open");
    cmd.MakeToolBarTextButton(tools, "Save");
    cmd.MakeToolBarImageButton(tools, red);
    cmd.MakeToolBarImageButton(tools, green);
    const std::uintptr_t status = cmd.MakeStatusBar(H(parent), 0);
    for (const char* text : {"Ready", "Line 12", "Saved"}) cmd.AddStatusItem(status, text);

    auto place = [&](std::int32_t x, std::int32_t y, std::int32_t width, std::int32_t height) {
        WindowCreationRecord record{};
        record.x = x;
        record.y = y;
        record.width = width;
        record.height = height;
        record.parent = H(parent);
        // A zeroed record means hidden, so visibility has to be asked for.
        record.visible = 1;
        return record;
    };
    WindowCreationRecord record = place(10, 10, 320, 150);
    const std::uintptr_t tabs = cmd.MakeTabWindowEx(&record);
    for (const char* text : {"General", "View", "Advanced"}) cmd.MakeTabItem(tabs, 9, text);
    record = place(10, 180, 320, 22);
    const std::uintptr_t progress = cmd.MakeProgressWindowEx(&record);
    cmd.SetProgressBarPosition(progress, 50);
    record = place(10, 215, 320, 40);
    const std::uintptr_t slider = cmd.MakeSliderWindowEx(&record);
    cmd.SetAllSliderTicks(slider, 1);
    cmd.SetSliderHandPosition(slider, 6);
    record = place(350, 180, 20, 40);
    record.styleWord = 1;
    const std::uintptr_t spinner = cmd.MakeSpinnerWindowEx(&record);
    for (std::uintptr_t gadget : {tabs, progress, slider, spinner}) cmd.SetWindowHasFrame(gadget, 0);
    Screenshot(Outer(parent), "bar_gadgets.png");

    // Shrinking the window from 640 by 400 to 520 by 360 makes both bars dock anew before the
    // second picture.
    win::SetWindowPos(Hwnd(parent), nullptr, 0, 0, 520, 360, win::SWP_NOMOVE | win::SWP_NOZORDER);
    Screenshot(Outer(parent), "bar_gadgets_resized.png");
    // The window goes before the images, so that the tool bar's entries are gone when red and
    // green are killed.
    cmd.KillWindow(H(parent));
    for (std::uintptr_t image : {red, green}) cmd.KillWinImage(image);
}

}  // namespace
}  // namespace orv::gui
