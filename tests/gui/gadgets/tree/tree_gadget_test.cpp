// The tree gadget: the "(empty)" placeholder, items made and killed with their descendants, names,
// texts and data, the image entries shared between items and the image list that follows them (with
// pixel probes of the icons shown), activation by injected double clicks and Return with its hits
// and callbacks (also a callback that kills the host), and the item commands on handles that name
// no item of the tree. Ends with a screenshot of a tree with lines and icons.

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "gui/gadgets/tree/quon_tree.h"
#include "gui/images/win_image.h"
#include "host/app/state/instance_folder.h"
#include "platform/gdi/shapes.h"
#include "platform/win/common_controls/image_list.h"
#include "platform/win/controls/tree_view.h"
#include "platform/win/input/input_injection.h"
#include "platform/win/messages/message_queue.h"
#include "platform/win/painting/painting.h"
#include "platform/win/placement/window_coordinates.h"
#include "platform/win/windows/window_activation.h"
#include "tests/gui/gadgets/gadget_fixture.h"
#include "tests/support/builders/image_files.h"
#include "tests/support/programs/run_program.h"

namespace orv::gui {
namespace {

namespace win = platform::win;

// Runs a tree control through the program's commands and compares three views of it: what the
// commands return, what the control answers to its own messages, and which colours reach the
// screen. The fixture makes a tree in a parent window, loads one-coloured images whose icons a
// single pixel can identify, and injects real mouse input. Activation callbacks are plain
// functions, so their record and their access to the commands are static and are set afresh before
// each test. Most tests end by killing the parent window, which takes the tree along.
constexpr win::COLORREF kRed = win::RGB(220, 30, 30);
constexpr win::COLORREF kGreen = win::RGB(30, 170, 60);
constexpr win::COLORREF kBlue = win::RGB(40, 60, 220);

class TreeGadget : public test::GadgetFixture {
 protected:
    // The activation record outlives a single test, so it is emptied here. The pointer to the
    // commands is set last and serves the static callbacks, which have no fixture object to reach
    // them through.
    void SetUp() override {
        GadgetFixture::SetUp();
        std::string app;
        ASSERT_TRUE(host::CreateInstanceFolder(app));  // where image forms are converted
        Activations().clear();
        commands = &cmd;
    }
    // The images are freed after the base fixture's teardown, and the instance folder, where their
    // forms are converted, is removed last.
    void TearDown() override {
        commands = nullptr;
        GadgetFixture::TearDown();
        FreeAllWinImages();
        host::RemoveInstanceFolders();
    }

    // A tree 240 by 200 in a window of its own.
    std::uintptr_t NewTree(std::int32_t style = 0) {
        // parent_ remembers just the latest window. A test that calls NewTree twice has to kill
        // the first parent before the second call, or it no longer has a handle to it.
        parent_ = Make(50, 50, 400, 300);
        return cmd.MakeTreeWindow(240, 200, H(parent_), style);
    }
    // A bitmap image of one colour (COLORREF), loaded from a BMP file.
    std::uintptr_t Image(win::COLORREF colour, const std::string& name, int side = 16) {
        // A COLORREF keeps red in its low byte, while the picture wants alpha, red, green, blue
        // from the top, so red and blue change places. For kBlue, RGB(40, 60, 220), 0x00DC3C28
        // becomes 0xFF283CDC.
        const std::uint32_t argb = 0xFF000000u | ((colour & 0xFF) << 16) | (colour & 0xFF00) | ((colour >> 16) & 0xFF);
        // The name becomes the file name, so images used together in a test need different names
        // to have files of their own.
        const std::string path = (folder_.path() / (name + ".bmp")).string();
        EXPECT_TRUE(test::WriteBytes(
            path, test::BmpFile(test::Picture{side, side, std::vector<std::uint32_t>(side * side, argb)})));
        return cmd.LoadWinImage(path.c_str());
    }

    // Asks the control, not the commands, so this also finds the placeholder, which the commands
    // do not give out.
    static win::HTREEITEM Root(std::uintptr_t tree) {
        return reinterpret_cast<win::HTREEITEM>(
            win::SendMessage(ControlOf(tree), win::TVM_GETNEXTITEM, win::TVGN_ROOT, 0));
    }
    // Counts the items of all levels, collapsed ones too, and the placeholder: a tree without
    // program items gives 1, not 0.
    static int Count(std::uintptr_t tree) {
        return static_cast<int>(win::SendMessage(ControlOf(tree), win::TVM_GETCOUNT, 0, 0));
    }
    // The texts the control shows, top-level items only.
    static std::vector<std::string> TopTexts(std::uintptr_t tree) {
        std::vector<std::string> texts;
        // Starts at the root and follows the next sibling until the control returns null; children
        // are not entered. The buffer holds 63 characters and the terminator, enough for the short
        // texts used here.
        for (win::HTREEITEM at = Root(tree); at != nullptr;
             at = reinterpret_cast<win::HTREEITEM>(win::SendMessage(
                 ControlOf(tree), win::TVM_GETNEXTITEM, win::TVGN_NEXT, reinterpret_cast<win::LPARAM>(at)))) {
            char buffer[64] = {};
            win::TVITEM item{};
            item.mask = win::TVIF_TEXT;
            item.hItem = at;
            item.pszText = buffer;
            item.cchTextMax = sizeof buffer;
            win::SendMessage(ControlOf(tree), win::TVM_GETITEM, 0, reinterpret_cast<win::LPARAM>(&item));
            texts.emplace_back(buffer);
        }
        return texts;
    }
    // A text command's result (GetTreeItemText, GetTreeItemName), "<null>" when it wrote null.
    std::string ItemText(void (client::CommandCells::*get)(char**, std::uintptr_t, std::uintptr_t) const,
                         std::uintptr_t tree, std::uintptr_t item) {
        // The pointer starts as null, so a command that writes nothing also reads as "<null>". The
        // test of handles that name no item needs to tell these apart and uses a non-null pointer
        // of its own.
        char* text = nullptr;
        (cmd.*get)(&text, tree, item);
        return Text(text);
    }
    // Null means that the control has no image list at all, which is the state expected when no
    // item shows an image.
    static win::HIMAGELIST ImageList(std::uintptr_t tree) {
        return reinterpret_cast<win::HIMAGELIST>(
            win::SendMessage(ControlOf(tree), win::TVM_GETIMAGELIST, win::TVSIL_NORMAL, 0));
    }
    // The control's item of a program's item.
    static win::HTREEITEM TreeItemOf(std::uintptr_t item) { return reinterpret_cast<TreeItem*>(item)->treeItem; }
    // The item's row: whole (text only: where its text starts) in the control's client coordinates.
    static win::RECT Row(std::uintptr_t tree, std::uintptr_t item, bool textOnly = false) {
        // The item handle is read directly as a TreeItem here, so it must name a live item. The
        // item must also be in view: for one under a collapsed parent the control fills in no
        // rectangle.
        win::RECT rect{};
        win::HTREEITEM named = TreeItemOf(item);
        // TVM_GETITEMRECT expects the item's handle in the first bytes of the very rectangle it
        // will fill. Copying the bytes puts it there without writing to the RECT through a pointer
        // of another type.
        std::memcpy(&rect, &named, sizeof named);
        win::SendMessage(ControlOf(tree), win::TVM_GETITEMRECT, textOnly ? 1 : 0, reinterpret_cast<win::LPARAM>(&rect));
        return rect;
    }
    // The colour in the middle of the item's icon (16 by 16, just left of its text).
    static win::COLORREF IconColour(std::uintptr_t tree, std::uintptr_t item) {
        // There are 3 pixels between icon and text, and 8 is half the icon's width. With text
        // starting at 40, the icon covers columns 21 to 36 and the probe reads column 29. The sum
        // holds for 16-pixel icons only.
        const win::RECT text = Row(tree, item, true);
        return Pixel(tree, text.left - 3 - 8, (text.top + text.bottom) / 2);
    }
    static win::COLORREF Pixel(std::uintptr_t tree, int x, int y) {
        // Changes to the tree are painted when its paint messages are handled. Without this pump
        // the probe could read the colour from before the change.
        win::PumpPendingMessages();
        win::HDC dc = win::GetDC(ControlOf(tree));
        const win::COLORREF colour = win::GetPixel(dc, x, y);
        win::ReleaseDC(ControlOf(tree), dc);
        return colour;
    }
    // Injected input takes screen coordinates, while the rows are measured in the control's client
    // area.
    static win::POINT ScreenPoint(std::uintptr_t tree, int x, int y) {
        win::POINT point{x, y};
        win::ClientToScreen(ControlOf(tree), &point);
        return point;
    }
    static void DoubleClickAt(std::uintptr_t tree, int x, int y) {
        const win::POINT point = ScreenPoint(tree, x, y);
        // Two clicks at the same point in quick succession make a double click for the system. The
        // pump afterwards delivers them, so the activation and its callback have run by the time
        // this returns.
        win::InjectClick(point.x, point.y);
        win::InjectClick(point.x, point.y);
        win::PumpPendingMessages();
    }
    static void DoubleClickItem(std::uintptr_t tree, std::uintptr_t item) {
        const win::RECT row = Row(tree, item, true);
        // Four pixels into the text hits the label itself, not the icon or the expand button to
        // its left, where a click would act differently.
        DoubleClickAt(tree, row.left + 4, (row.top + row.bottom) / 2);
    }

    // The item callback's record: (host, item) per call.
    static std::vector<std::pair<std::uintptr_t, std::uintptr_t>>& Activations() {
        // One list for the whole run, created on first use. It grows with each call until SetUp or
        // a test clears it.
        static std::vector<std::pair<std::uintptr_t, std::uintptr_t>> calls;
        return calls;
    }
    static void RecordActivation(std::uintptr_t host, std::uintptr_t item) { Activations().emplace_back(host, item); }
    // The call is recorded first, so the record is there whatever the two kills do. The item is
    // killed before its host because the host's handle is needed to name the item.
    static void KillHostOnActivation(std::uintptr_t host, std::uintptr_t item) {
        RecordActivation(host, item);
        commands->KillTreeItem(host, item);
        commands->KillWindow(host);
    }
    // The commands take and return a callback as an untyped address. The typed parameter makes the
    // compiler check the signature before the type is dropped.
    static void* Callback(void (*call)(std::uintptr_t, std::uintptr_t)) { return reinterpret_cast<void*>(call); }

    // Set from SetUp to TearDown only; KillHostOnActivation uses it without a null check, so it
    // must not run outside that time.
    static inline const client::CommandCells* commands = nullptr;
    // Holds the BMP files that Image writes before loading them.
    test::ScratchFolder folder_;
    CQuonWnd* parent_ = nullptr;
};

TEST_F(TreeGadget, ThePlaceholderStandsInWhileTheTreeHoldsNoItem) {
    const std::uintptr_t tree = NewTree();
    ASSERT_NE(tree, 0u);
    EXPECT_EQ(TopTexts(tree), std::vector<std::string>{"(empty)"});
    EXPECT_EQ(cmd.GetFirstVisibleTreeItem(tree), 0u) << "the placeholder is shown, yet not given out";
    // The placeholder has no program handle, so it can be selected only by a message with the
    // control's own handle. The selection query must then report 0 rather than an item the program
    // never made.
    win::SendMessage(ControlOf(tree), win::TVM_SELECTITEM, win::TVGN_CARET, reinterpret_cast<win::LPARAM>(Root(tree)));
    EXPECT_EQ(cmd.GetSelectedTreeItem(tree), 0u) << "selected, yet not given out";
    EXPECT_EQ(win::SendMessage(ControlOf(tree), win::TVM_GETBKCOLOR, 0, 0), 0xFFFFFF);

    const std::uintptr_t first = cmd.MakeTreeItem(tree, "first", 0);
    ASSERT_NE(first, 0u);
    // The list has one entry, so the placeholder left when the first real item came in.
    EXPECT_EQ(TopTexts(tree), std::vector<std::string>{"first"});
    EXPECT_EQ(cmd.GetFirstVisibleTreeItem(tree), first);
    EXPECT_EQ(ItemText(&client::CommandCells::GetTreeItemText, tree, first), "first");
    EXPECT_EQ(ItemText(&client::CommandCells::GetTreeItemName, tree, first), "") << "no name yet";
    cmd.SetTreeItemName(tree, first, "name one");
    cmd.SetTreeItemText(tree, first, "shown");
    cmd.SetTreeItemData(tree, first, -7);
    EXPECT_EQ(ItemText(&client::CommandCells::GetTreeItemName, tree, first), "name one");
    EXPECT_EQ(ItemText(&client::CommandCells::GetTreeItemText, tree, first), "shown");
    EXPECT_EQ(cmd.GetTreeItemData(tree, first), -7);
    const std::uintptr_t blank = cmd.MakeTreeItem(tree, "", 0);
    EXPECT_EQ(ItemText(&client::CommandCells::GetTreeItemText, tree, blank), "");

    cmd.KillTreeItem(tree, first);
    // Killing "first" still leaves the blank item, so the placeholder is due only after this
    // second kill.
    cmd.KillTreeItem(tree, blank);
    EXPECT_EQ(TopTexts(tree), std::vector<std::string>{"(empty)"}) << "the last item took the placeholder back";
    // The one item counted is the placeholder.
    EXPECT_EQ(Count(tree), 1);
    cmd.MakeTreeItem(tree, "a", 0);
    cmd.MakeTreeItem(tree, "b", 0);
    // Emptying the tree in one command must bring the placeholder back just as killing the items
    // one by one does.
    cmd.KillAllTreeItems(tree);
    EXPECT_EQ(TopTexts(tree), std::vector<std::string>{"(empty)"});
    EXPECT_EQ(cmd.GetFirstVisibleTreeItem(tree), 0u);
    cmd.KillWindow(H(parent_));
}

TEST_F(TreeGadget, KillingAnItemTakesItsDescendants) {
    const std::uintptr_t tree = NewTree();
    const std::uintptr_t top = cmd.MakeTreeItem(tree, "top", 0);
    const std::uintptr_t child = cmd.MakeTreeItem(tree, "child", top);
    const std::uintptr_t grandchild = cmd.MakeTreeItem(tree, "grandchild", child);
    const std::uintptr_t other = cmd.MakeTreeItem(tree, "other", 0);
    // One item each for top, child, grandchild and other; the count does not depend on what is
    // expanded.
    EXPECT_EQ(Count(tree), 4);
    cmd.ExpandTreeItem(tree, top);
    EXPECT_EQ(cmd.IsTreeItemExpanded(tree, top), 1);
    // A handle must match an item exactly; one byte past a real item is refused and no item is
    // made.
    EXPECT_EQ(cmd.MakeTreeItem(tree, "under nothing", top + 1), 0u) << "a parent handle that names no item";
    cmd.KillTreeItem(tree, top);
    // Killing "top" removes three of the four items, its child and grandchild included.
    EXPECT_EQ(Count(tree), 1);
    EXPECT_EQ(TopTexts(tree), std::vector<std::string>{"other"});
    for (std::uintptr_t gone : {top, child, grandchild}) {
        // The handles of the descendants must be as dead as that of the killed item: the write has
        // no effect and the read gives 0, not 5.
        cmd.SetTreeItemData(tree, gone, 5);
        EXPECT_EQ(cmd.GetTreeItemData(tree, gone), 0);
    }
    EXPECT_EQ(cmd.GetFirstVisibleTreeItem(tree), other);
    cmd.KillWindow(H(parent_));
}

TEST_F(TreeGadget, HeightsCountsAndColours) {
    const std::uintptr_t tree = NewTree();
    for (int i = 0; i < 30; ++i) cmd.MakeTreeItem(tree, "row", 0);
    const int rows = cmd.GetVisibleTreeItemCount(tree);
    win::RECT client{};
    win::GetClientRect(ControlOf(tree), &client);
    // The count is of rows that fit completely, hence the integer division. With a height of 40, a
    // client area of 200 would give 5 rows and one of 190 gives 4.
    EXPECT_EQ(rows, client.bottom / win::kTreeDefaultItemHeight);
    cmd.SetTreeHeightOfItems(tree, 40);
    EXPECT_EQ(cmd.GetVisibleTreeItemCount(tree), client.bottom / 40);
    // 65535 is 0xFFFF, which is -1 as a signed 16-bit number, and -1 asks the control for its
    // default height.
    cmd.SetTreeHeightOfItems(tree, 65535);
    EXPECT_EQ(cmd.GetVisibleTreeItemCount(tree), rows) << "65535 is -1, the default height";
    EXPECT_EQ(cmd.GetTreeTextColor(tree), -1) << "the system's colour";
    cmd.SetTreeTextColor(tree, 0x123456);
    EXPECT_EQ(cmd.GetTreeTextColor(tree), 0x123456);
    // The low byte of 0x100 is 0, so this nonzero value still makes the tree inactive.
    cmd.SetTreeActive(tree, 0x100);
    EXPECT_EQ(cmd.GetTreeActive(tree), 0) << "the low byte counts";
    cmd.SetTreeActive(tree, 1);
    EXPECT_EQ(cmd.GetTreeActive(tree), 1);
    cmd.KillWindow(H(parent_));
}

TEST_F(TreeGadget, ItemsShowingOneImageShareItsIcon) {
    const std::uintptr_t tree = NewTree();
    const std::uintptr_t a = cmd.MakeTreeItem(tree, "a", 0), b = cmd.MakeTreeItem(tree, "b", 0);
    // The second image is 32 pixels wide on purpose: it later shows that a new image list takes
    // its size from the new image.
    const std::uintptr_t red = Image(kRed, "red"), big = Image(kBlue, "big", 32);
    cmd.SetTreeItemNormalImage(tree, a, red);
    cmd.SetTreeItemNormalImage(tree, b, red);
    ASSERT_NE(ImageList(tree), nullptr);
    // Both items refer to one entry, so the list holds one icon, not two.
    EXPECT_EQ(win::ImageList_GetImageCount(ImageList(tree)), 1);
    // An image's use count follows the tree's entries, not its items: two items show it, yet the
    // count is 1.
    EXPECT_EQ(WinImageFromHandle(red)->useCount, 1) << "the one entry's use";
    cmd.SetTreeItemNormalImage(tree, a, 0);
    EXPECT_EQ(win::ImageList_GetImageCount(ImageList(tree)), 1) << "b still shows it";
    EXPECT_EQ(IconColour(tree, b), kRed);
    // This was the last item using the entry. The entry goes, the image gets its use back, and
    // with no entry left the control has no image list either.
    cmd.SetTreeItemNormalImage(tree, b, 0);
    EXPECT_EQ(ImageList(tree), nullptr) << "the only entry went with the list";
    EXPECT_EQ(WinImageFromHandle(red)->useCount, 0);
    // The old list of 16-pixel icons is gone, so the next image decides the size of a new one. The
    // select slot is used here to show that it makes an entry as the normal slot does.
    cmd.SetTreeItemSelectImage(tree, a, big);
    int cx = 0, cy = 0;
    ASSERT_TRUE(win::ImageList_GetIconSize(ImageList(tree), &cx, &cy));
    EXPECT_EQ(cx, 32) << "a new list of the new image's size";
    EXPECT_EQ(cy, 32);
    // The image is still in use when the window dies. Its count has to fall to 0 while the image
    // itself stays loaded, since its handle is looked up again on the next line.
    cmd.KillWindow(H(parent_));
    EXPECT_EQ(WinImageFromHandle(big)->useCount, 0) << "the tree's end gave its uses back";
}

TEST_F(TreeGadget, EveryItemKeepsItsIconAfterAMiddleOneLeaves) {
    const std::uintptr_t tree = NewTree();
    const std::uintptr_t red = Image(kRed, "red"), green = Image(kGreen, "green"), blue = Image(kBlue, "blue");
    std::vector<std::uintptr_t> items;
    // The icons enter the list in this order, so green stands between the other two and its
    // removal shifts the one behind it.
    for (std::uintptr_t image : {red, green, blue}) {
        items.push_back(cmd.MakeTreeItem(tree, "item", 0));
        cmd.SetTreeItemNormalImage(tree, items.back(), image);
    }
    EXPECT_EQ(IconColour(tree, items[1]), kGreen);
    // With green gone the list closes the gap, and blue moves from index 1 + 1 = 2 down to 1. An
    // item still holding the old index would show the wrong icon or none.
    cmd.SetTreeItemNormalImage(tree, items[1], 0);
    EXPECT_EQ(win::ImageList_GetImageCount(ImageList(tree)), 2);
    EXPECT_EQ(IconColour(tree, items[0]), kRed);
    EXPECT_EQ(IconColour(tree, items[2]), kBlue) << "its icon moved forward; its entry followed";
    EXPECT_EQ(IconColour(tree, items[1]), kRed) << "an empty slot shows the list's first icon";
    // Bringing green back must not disturb blue, whose index has changed once already.
    cmd.SetTreeItemNormalImage(tree, items[1], green);
    EXPECT_EQ(IconColour(tree, items[1]), kGreen);
    EXPECT_EQ(IconColour(tree, items[2]), kBlue);
    cmd.KillWindow(H(parent_));
}

TEST_F(TreeGadget, ExpandedItemsShowTheExpandImageSelectedOrNot) {
    const std::uintptr_t tree = NewTree();
    const std::uintptr_t item = cmd.MakeTreeItem(tree, "item", 0), other = cmd.MakeTreeItem(tree, "other", 0);
    // The child is what makes "item" expandable; without it the expand commands below would have
    // nothing to open.
    cmd.MakeTreeItem(tree, "child", item);
    const std::uintptr_t red = Image(kRed, "red"), green = Image(kGreen, "green"), blue = Image(kBlue, "blue");
    // Each of the three slots gets a colour of its own, so one pixel tells which slot is being
    // shown.
    cmd.SetTreeItemNormalImage(tree, item, red);
    cmd.SetTreeItemSelectImage(tree, item, green);
    cmd.SetTreeItemExpandImage(tree, item, blue);
    EXPECT_EQ(IconColour(tree, item), kRed);
    cmd.ExpandTreeItem(tree, item);
    EXPECT_EQ(IconColour(tree, item), kBlue);
    // Now both the select and the expand image could apply, and the expand image has to win.
    cmd.SetSelectedTreeItem(tree, item);
    EXPECT_EQ(cmd.GetSelectedTreeItem(tree), item);
    EXPECT_EQ(IconColour(tree, item), kBlue) << "selected and expanded";
    cmd.CollapseTreeItem(tree, item);
    EXPECT_EQ(IconColour(tree, item), kGreen) << "selected and collapsed";
    cmd.SetSelectedTreeItem(tree, other);
    // Blue goes into the normal slot only. While "other" is selected its select slot counts, and
    // that one is empty, so red, the first icon of the list, appears instead of blue.
    cmd.SetTreeItemNormalImage(tree, other, blue);
    cmd.SetSelectedTreeItem(tree, other);
    EXPECT_EQ(IconColour(tree, other), kRed) << "no select image: the list's first icon";
    cmd.SetSelectedTreeItem(tree, item);
    // The item was left collapsed above, so one toggle expands it again; it is selected as well,
    // and blue must win once more.
    cmd.ToggleTreeItem(tree, item);
    EXPECT_EQ(cmd.IsTreeItemExpanded(tree, item), 1);
    EXPECT_EQ(IconColour(tree, item), kBlue);
    cmd.KillWindow(H(parent_));
}

TEST_F(TreeGadget, ADoubleClickTogglesOnceCountsAHitAndCallsBack) {
    const std::uintptr_t tree = NewTree();
    const std::uintptr_t item = cmd.MakeTreeItem(tree, "item", 0);
    // With a child the item can expand, so its state shows how often it was toggled: two toggles
    // would leave it collapsed.
    cmd.MakeTreeItem(tree, "child", item);
    const std::uintptr_t other = cmd.MakeTreeItem(tree, "other", 0);
    cmd.SetTreeItemCallback(tree, item, Callback(&RecordActivation));
    EXPECT_EQ(cmd.GetTreeItemCallback(tree, item), reinterpret_cast<std::uintptr_t>(Callback(&RecordActivation)));

    DoubleClickItem(tree, item);
    EXPECT_EQ(cmd.GetSelectedTreeItem(tree), item);
    EXPECT_EQ(cmd.IsTreeItemExpanded(tree, item), 1) << "toggled once, not twice";
    EXPECT_EQ(Activations(), (std::vector<std::pair<std::uintptr_t, std::uintptr_t>>{{tree, item}}));
    // Reading the hit count also resets it, so the second read gives 0. Each later check therefore
    // counts just the hits since the last read.
    EXPECT_EQ(cmd.GetTreeItemHitCount(tree, item), 1);
    EXPECT_EQ(cmd.GetTreeItemHitCount(tree, item), 0);

    // Return in the focused tree activates the selection the same way.
    Key(0x1C);
    // The double click left the item expanded, so this activation collapses it and the next one
    // expands it again.
    EXPECT_EQ(cmd.IsTreeItemExpanded(tree, item), 0);
    // The record is not cleared within this test, so its size grows by one with each activation,
    // from 1 to 3.
    EXPECT_EQ(Activations().size(), 2u);
    EXPECT_EQ(cmd.GetTreeItemHitCount(tree, item), 1);

    // A double click below the items activates the selected item.
    DoubleClickAt(tree, 20, 180);
    EXPECT_EQ(cmd.IsTreeItemExpanded(tree, item), 1);
    EXPECT_EQ(cmd.GetTreeItemHitCount(tree, item), 1);
    // The item next to the empty area must not get the hit; it belongs to the selected item alone.
    EXPECT_EQ(cmd.GetTreeItemHitCount(tree, other), 0);
    EXPECT_EQ(Activations().size(), 3u);
    cmd.KillWindow(H(parent_));
}

TEST_F(TreeGadget, ACallbackMayKillItsItemButNotTheHost) {
    // A double click and Return reach the activation by different messages, and the callback must
    // be able to kill its item in both.
    for (bool byKey : {false, true}) {
        SCOPED_TRACE(byKey ? "Return" : "double click");
        const std::uintptr_t tree = NewTree();
        const std::uintptr_t item = cmd.MakeTreeItem(tree, "item", 0);
        cmd.MakeTreeItem(tree, "child", item);
        cmd.SetTreeItemCallback(tree, item, Callback(&KillHostOnActivation));
        // In the Return pass the double click goes to a second item without a callback, so the
        // item under test is still alive when the key is pressed.
        DoubleClickItem(tree, byKey ? cmd.MakeTreeItem(tree, "first click here", 0) : item);
        if (byKey) {
            Activations().clear();
            // Return acts on the selected item of the window that has the focus, so both are set
            // before the key goes in.
            cmd.SetSelectedTreeItem(tree, item);
            win::SetFocus(ControlOf(tree));
            Key(0x1C);
        }
        // Exactly one call, although the callback killed its own item while the activation was
        // still under way.
        EXPECT_EQ(Activations(), (std::vector<std::pair<std::uintptr_t, std::uintptr_t>>{{tree, item}}));
        ASSERT_NE(WindowFromHandle(tree), nullptr) << "the host was inside its window procedure: not killed";
        EXPECT_EQ(cmd.GetTreeItemCallback(tree, item), 0u) << "the item is gone";
        // Outside the window procedure the kill works: the parent takes the surviving tree along.
        // It also has to happen in each pass, because the next NewTree replaces parent_.
        cmd.KillWindow(H(parent_));
        EXPECT_EQ(WindowFromHandle(tree), nullptr);
    }
}

TEST_F(TreeGadget, ItemCommandsOnHandlesThatNameNoItemDoNothing) {
    const std::uintptr_t tree = NewTree();
    const std::uintptr_t otherTree = cmd.MakeTreeWindow(100, 100, H(parent_), 0);
    const std::uintptr_t kept = cmd.MakeTreeItem(tree, "kept", 0);
    const std::uintptr_t killed = cmd.MakeTreeItem(tree, "killed", 0);
    cmd.MakeTreeItem(tree, "its child", killed);
    // No later command adds an item to this tree, so the killed handle cannot come to name a new
    // item of it by reuse of its address.
    cmd.KillTreeItem(tree, killed);
    const std::uintptr_t foreign = cmd.MakeTreeItem(otherTree, "foreign", 0);
    const std::uintptr_t image = Image(kRed, "red");
    int local = 0;
    // The address of a local variable is readable memory but no item. A command that wrote through
    // it could change the variable, which is checked after the loop.
    const std::uintptr_t wild = reinterpret_cast<std::uintptr_t>(&local);
    // Three kinds of wrong handle: an item already killed, a live item of another tree, and an
    // address that never was an item.
    for (std::uintptr_t item : {killed, foreign, wild}) {
        cmd.SetTreeItemData(tree, item, 9);
        cmd.SetTreeItemName(tree, item, "x");
        cmd.SetTreeItemText(tree, item, "x");
        cmd.SetTreeItemCallback(tree, item, Callback(&RecordActivation));
        cmd.SetTreeItemNormalImage(tree, item, image);
        cmd.SetTreeItemSelectImage(tree, item, image);
        cmd.SetTreeItemExpandImage(tree, item, image);
        cmd.ExpandTreeItem(tree, item);
        cmd.CollapseTreeItem(tree, item);
        cmd.ToggleTreeItem(tree, item);
        cmd.SetSelectedTreeItem(tree, item);
        cmd.KillTreeItem(tree, item);
        EXPECT_EQ(cmd.GetTreeItemData(tree, item), 0);
        EXPECT_EQ(cmd.IsTreeItemExpanded(tree, item), 0);
        EXPECT_EQ(cmd.GetTreeItemHitCount(tree, item), 0);
        EXPECT_EQ(cmd.GetTreeItemCallback(tree, item), 0u);
        EXPECT_EQ(cmd.MakeTreeItem(tree, "under it", item), 0u);
        // A non-null start value shows that the text commands leave the pointer alone, rather than
        // writing null into it.
        char* text = reinterpret_cast<char*>(&local);
        cmd.GetTreeItemName(&text, tree, item);
        cmd.GetTreeItemText(&text, tree, item);
        EXPECT_EQ(text, reinterpret_cast<char*>(&local)) << "nothing written";
    }
    EXPECT_EQ(local, 0);
    // The image commands on wrong handles must leave no trace: no list was made for the tree and
    // the image has no use.
    EXPECT_EQ(ImageList(tree), nullptr);
    EXPECT_EQ(WinImageFromHandle(image)->useCount, 0);
    EXPECT_EQ(TopTexts(tree), std::vector<std::string>{"kept"});
    EXPECT_EQ(TopTexts(otherTree), std::vector<std::string>{"foreign"});
    // The loop tried to store 9 through the wrong tree; 0 shows that the item's data was not
    // reached that way.
    EXPECT_EQ(cmd.GetTreeItemData(otherTree, foreign), 0) << "its own tree still has it";
    EXPECT_EQ(ItemText(&client::CommandCells::GetTreeItemText, otherTree, foreign), "foreign");
    EXPECT_EQ(cmd.GetSelectedTreeItem(tree), 0u);
    (void)kept;
    cmd.KillWindow(H(parent_));
}

TEST_F(TreeGadget, ATreeWithLinesAndIcons) {
    // A local parent is used here instead of parent_, because the tree needs style 1 and a size of
    // its own.
    CQuonWnd* parent = Make(40, 40, 300, 260);
    const std::uintptr_t tree = cmd.MakeTreeWindow(280, 240, H(parent), 1);
    const std::uintptr_t folder = Image(win::RGB(230, 190, 60), "folder"),
                         open = Image(win::RGB(250, 220, 120), "open"), file = Image(win::RGB(90, 140, 210), "file");
    const std::uintptr_t docs = cmd.MakeTreeItem(tree, "Documents", 0);
    const std::uintptr_t pics = cmd.MakeTreeItem(tree, "Pictures", 0);
    const std::uintptr_t music = cmd.MakeTreeItem(tree, "Music", 0);
    for (std::uintptr_t item : {docs, pics, music}) {
        cmd.SetTreeItemNormalImage(tree, item, folder);
        cmd.SetTreeItemSelectImage(tree, item, folder);
        cmd.SetTreeItemExpandImage(tree, item, open);
    }
    // The files get a normal image only. None of them is selected or expanded below, so the other
    // two slots are never shown.
    for (const char* name : {"letter.txt", "report.doc", "notes.md"})
        cmd.SetTreeItemNormalImage(tree, cmd.MakeTreeItem(tree, name, docs), file);
    const std::uintptr_t holiday = cmd.MakeTreeItem(tree, "Holiday", pics);
    cmd.SetTreeItemNormalImage(tree, holiday, folder);
    cmd.SetTreeItemNormalImage(tree, cmd.MakeTreeItem(tree, "beach.png", holiday), file);
    // After the three expand commands all eight items are in view, one row each, which still
    // leaves empty space at the bottom for the probe at y = 200.
    cmd.ExpandTreeItem(tree, docs);
    cmd.ExpandTreeItem(tree, pics);
    cmd.ExpandTreeItem(tree, holiday);
    cmd.SetSelectedTreeItem(tree, pics);
    cmd.SetWindowHasFrame(tree, 0);
    // Taken before the background colour changes below, so the picture shows the tree with its
    // first background.
    Screenshot(Outer(parent), "tree_gadget.png");
    // The host's background colour is the tree's; below the last item the erase strip shows it.
    cmd.SetWindowBackgroundColor(tree, 0xE8F0F8);
    EXPECT_EQ(win::SendMessage(ControlOf(tree), win::TVM_GETBKCOLOR, 0, 0), 0xE8F0F8);
    EXPECT_EQ(Pixel(tree, 100, 200), 0xE8F0F8u);
    // Column 200 is to the right of the short label "Documents", and 2 pixels below the row's top,
    // so the probe meets the row's background and not its text.
    EXPECT_EQ(Pixel(tree, 200, Row(tree, docs).top + 2), 0xE8F0F8u) << "and the rows";
    cmd.KillWindow(H(parent));
}

}  // namespace
}  // namespace orv::gui
