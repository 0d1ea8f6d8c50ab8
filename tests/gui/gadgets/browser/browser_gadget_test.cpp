// The browser gadget on the HTML view: navigations that complete in the pump, titles and
// addresses, pages painted where the layout puts their blocks and pictures, link clicks with back
// and forward, the error page for what is not shown, refresh, stop, home and search, embedded
// objects through the view's factory, fragments, and the owner's notices.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "gui/gadgets/browser/quon_browser.h"
#include "platform/html/html_addresses.h"
#include "platform/html/html_pages.h"
#include "platform/html/html_view.h"
#include "platform/mfc/html_view.h"
#include "platform/win/classes/window_data.h"
#include "platform/win/classes/window_styles.h"
#include "platform/win/controls/scroll_bar.h"
#include "platform/win/input/input_injection.h"
#include "platform/win/painting/screen_image.h"
#include "platform/win/placement/window_coordinates.h"
#include "platform/win/placement/window_placement.h"
#include "platform/win/windows/window.h"
#include "tests/gui/gadgets/gadget_fixture.h"
#include "tests/support/builders/image_files.h"
#include "tests/support/system/disk_files.h"

namespace orv::gui {
namespace {

namespace win = platform::win;
namespace fs = std::filesystem;

// Each test writes its own pages to disk, drives a browser through the cmd calls, and reads the
// result back as an address, a title or a pixel of the composed screen. A navigation completes
// only while pending messages are pumped, so a test either uses Go, which pumps, or issues the
// command itself and checks the state before and after the pump. Every page lives under folder_,
// which SetUp creates afresh and TearDown removes.
class BrowserGadget : public test::GadgetFixture {
 protected:
    void SetUp() override {
        GadgetFixture::SetUp();
        // The test's name keeps tests of one run apart. The seed can be the same from run to run,
        // so the path alone does not promise an empty folder.
        folder_ = fs::temp_directory_path() /
                  ("orv_browser_" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) + "_" +
                   ::testing::UnitTest::GetInstance()->current_test_info()->name());
        // Clears what a run that ended before TearDown may have left; a folder that does not exist
        // is no error here.
        fs::remove_all(folder_);
        fs::create_directories(folder_ / "sub");
    }
    void TearDown() override {
        GadgetFixture::TearDown();
        fs::remove_all(folder_);
    }

    // Writes the page under folder_ and returns its full path, which the tests pass on as a
    // location. A name may start with "sub/", since SetUp makes that folder. Calling it again with
    // the same name replaces the content, which the refresh test uses to change a page that is
    // being shown.
    std::string Page(const std::string& name, const std::string& html) {
        test::WriteDisk(folder_ / name, html);
        return (folder_ / name).string();
    }
    std::string Address(const std::string& path) { return platform::html::PathToFileAddress(path); }

    // The frame is switched off and the messages of creation are pumped here, so what a test pumps
    // later comes from its own commands.
    std::uintptr_t MakeBrowser(int width = 320, int height = 240) {
        const std::uintptr_t browser = cmd.MakeBrowserWindow(width, height, 0, 0);
        cmd.SetWindowHasFrame(browser, 0);
        win::PumpPendingMessages();
        return browser;
    }
    // The pointer starts as null and is filled by the call; before any page is shown the result
    // reads as an empty string.
    std::string Url(std::uintptr_t browser) {
        char* text = nullptr;
        cmd.GetBrowserLocationURL(&text, browser);
        return Text(text);
    }
    std::string Title(std::uintptr_t browser) {
        char* text = nullptr;
        cmd.GetBrowserLocationName(&text, browser);
        return Text(text);
    }
    // The page is complete when this returns. Tests that look at the time between command and
    // completion must call SetBrowserLocation themselves.
    void Go(std::uintptr_t browser, const std::string& location) {
        cmd.SetBrowserLocation(browser, location.c_str());
        win::PumpPendingMessages();
    }
    // The colour (0x00RRGGBB) at a client point of the browser's view, from the screen.
    std::uint32_t PixelAt(std::uintptr_t browser, int x, int y) {
        // Lets outstanding navigation and paint messages run first, otherwise the screen could
        // still hold the previous picture.
        win::PumpPendingMessages();
        win::POINT point{x, y};
        win::ClientToScreen(ControlOf(browser), &point);
        // The right and bottom edges are exclusive, so this rectangle is one pixel: with the
        // view's origin at screen 100, 100, client point 5, 5 composes 105, 105 to 106, 106.
        const win::Surface surface = win::ComposeScreen({point.x, point.y, point.x + 1, point.y + 1});
        // The top byte is masked off, so a real colour is at most 0xFFFFFF. 0xDEADBEEF lies above
        // that and can match no expected colour, which makes an empty surface fail the check
        // instead of passing as black.
        return surface.pixels.empty() ? 0xDEADBEEF : surface.pixels[0] & 0xFFFFFF;
    }
    win::RECT ScreenRect(std::uintptr_t browser) {
        win::RECT rect{};
        win::GetWindowRect(ControlOf(browser), &rect);
        return rect;
    }

    fs::path folder_;
};

TEST_F(BrowserGadget, ANavigationCompletesInThePumpWithItsTitleAndAddress) {
    const std::uintptr_t browser = MakeBrowser();
    ASSERT_NE(browser, 0u);
    const std::string first = Page("first.html", "<html><head><title>First page</title></head><body>one</body></html>");
    const std::string second = Page("second.html", "<html><body>two</body></html>");

    // Called without Go on purpose: the next check needs the moment before the pump has run.
    cmd.SetBrowserLocation(browser, first.c_str());
    EXPECT_EQ(Url(browser), "") << "nothing is shown until the pump completes the navigation";
    win::PumpPendingMessages();
    EXPECT_EQ(Url(browser), Address(first));
    EXPECT_EQ(Title(browser), "First page");

    // The second navigation starts from a shown page, so here the old address and title must
    // survive until the pump, where the first one had only an empty address to keep.
    cmd.SetBrowserLocation(browser, second.c_str());
    EXPECT_EQ(Url(browser), Address(first)) << "the previous address while the navigation is under way";
    EXPECT_EQ(Title(browser), "First page");
    win::PumpPendingMessages();
    EXPECT_EQ(Url(browser), Address(second));
    EXPECT_EQ(Title(browser), "second.html") << "a page without a title is named by its file";
    cmd.KillWindow(browser);
}

TEST_F(BrowserGadget, BlocksAndPicturesArePaintedWhereTheLayoutPutsThem) {
    // The pixel list must hold width times height entries, 20 x 20 = 400. The value is opaque blue
    // with alpha in the top byte, so PixelAt reads it back as 0x0000FF.
    test::Picture blue{20, 20, std::vector<std::uint32_t>(400, 0xFF0000FF)};
    // The picture and the style sheet lie beside the page in "sub", and the page names them
    // without a folder. They load only if relative links are resolved against the page's own
    // address.
    test::WriteDisk(folder_ / "sub" / "blue.png", test::PngFile(blue));
    test::WriteDisk(folder_ / "sub" / "look.css",
                    "body { margin: 0; background: #ffffff; }\n#block { width: 40px; height: 30px; background: "
                    "#ff0000; }\n");
    const std::string page =
        Page("sub/look.html",
             "<html><head><link rel=\"stylesheet\" href=\"look.css\"></head><body>"
             "<div id=\"block\"></div>"
             "<div style=\"margin-left: 100px\"><img src=\"blue.png\" width=\"20\" height=\"20\"></div>"
             "<p style=\"font-family: Arial; color: #000000\">Local pages only</p>"
             "</body></html>");
    const std::uintptr_t browser = MakeBrowser();
    Go(browser, page);
    EXPECT_EQ(PixelAt(browser, 5, 5), 0xFF0000u) << "the block's colour comes from the linked style sheet";
    // With no body margin the block covers x 0 to 39 and y 0 to 29, so this is its last pixel; the
    // next check, at x 41, is just past its right edge.
    EXPECT_EQ(PixelAt(browser, 39, 29), 0xFF0000u);
    EXPECT_EQ(PixelAt(browser, 41, 10), 0xFFFFFFu) << "beside the block";
    // The second div begins at y 30, under the block, and its margin puts the picture at x 100 to
    // 119 and y 30 to 49. This point is inside it, while x 95 in the next check is still in the
    // margin.
    EXPECT_EQ(PixelAt(browser, 110, 40), 0x0000FFu) << "the picture below the block, 100 pixels in";
    EXPECT_EQ(PixelAt(browser, 95, 40), 0xFFFFFFu);
    Screenshot(ScreenRect(browser), "browser_page.png");
    cmd.KillWindow(browser);
}

TEST_F(BrowserGadget, ALinkClickNavigatesThenBackAndForwardMoveThroughTheHistory) {
    const std::string second = Page("second.html", "<html><head><title>Second</title></head><body>two</body></html>");
    // The link is a block of 200 by 60 pixels in the page's corner, so the click at 30, 30 below
    // lands on it wherever its text is drawn.
    const std::string first = Page("first.html",
                                   "<html><head><title>First</title></head><body style=\"margin: 0\">"
                                   "<a href=\"second.html\" style=\"display: block; width: 200px; height: 60px; "
                                   "background: #00ff00\">go on</a></body></html>");
    const std::uintptr_t browser = MakeBrowser();
    // These commands return 0 when they succeed and something else when there is nowhere to go.
    EXPECT_NE(cmd.SetBrowserBack(browser), 0) << "no history yet";
    Go(browser, first);
    EXPECT_NE(cmd.SetBrowserBack(browser), 0) << "nothing before the first page";
    // Pumping after the refused command shows that it left no navigation waiting.
    win::PumpPendingMessages();
    EXPECT_EQ(Title(browser), "First") << "a failed back keeps the page";

    ClickAt(ControlOf(browser), 30, 30);
    win::PumpPendingMessages();
    EXPECT_EQ(Url(browser), Address(second));
    EXPECT_EQ(Title(browser), "Second");

    // The history is now First, Second with Second current. The status comes back at once, but the
    // title changes only after the pump.
    EXPECT_EQ(cmd.SetBrowserBack(browser), 0);
    EXPECT_EQ(Title(browser), "Second") << "back completes in the pump too";
    win::PumpPendingMessages();
    EXPECT_EQ(Title(browser), "First");
    EXPECT_NE(cmd.SetBrowserBack(browser), 0);
    EXPECT_EQ(cmd.SetBrowserForward(browser), 0);
    win::PumpPendingMessages();
    EXPECT_EQ(Title(browser), "Second");
    EXPECT_NE(cmd.SetBrowserForward(browser), 0) << "nothing after the last page";

    // A new navigation from the middle of the history cuts what lies ahead.
    cmd.SetBrowserBack(browser);
    win::PumpPendingMessages();
    // First is current and the old Second lies ahead. The new visit takes the place of that entry,
    // so the history ends here and forward must fail although a forward step worked earlier.
    Go(browser, second);
    EXPECT_NE(cmd.SetBrowserForward(browser), 0);
    cmd.KillWindow(browser);
}

TEST_F(BrowserGadget, SlashAndBackslashPathsReachOneDocument) {
    const std::string page = Page("sub/same.html", "<html><head><title>Same</title></head></html>");
    // The same path with every slash turned round. Nothing else differs, so both spellings must
    // give one address.
    std::string backslashed = page;
    for (char& c : backslashed)
        if (c == '/') c = '\\';
    const std::uintptr_t browser = MakeBrowser();
    Go(browser, page);
    const std::string bySlash = Url(browser);
    Go(browser, backslashed);
    EXPECT_EQ(Url(browser), bySlash);
    EXPECT_EQ(Title(browser), "Same");
    // The scheme is already there, so the location must come back exactly as typed and is not
    // converted as a plain path would be.
    Go(browser, "file://" + page);
    EXPECT_EQ(Url(browser), "file://" + page) << "a location with a scheme keeps it";
    EXPECT_EQ(Title(browser), "Same");
    cmd.KillWindow(browser);
}

TEST_F(BrowserGadget, WhatCannotBeShownShowsTheErrorPage) {
    const std::string kError(platform::html::kErrorTitle);
    const std::uintptr_t browser = MakeBrowser();
    struct Case {
        std::string location, address;
    } cases[] = {
        {(folder_ / "missing.html").string(), Address((folder_ / "missing.html").string())},
        {"http://example.com/page.html", "http://example.com/page.html"},
        {"https:\\\\example.com\\page.html", "https://example.com/page.html"},
        {"javascript:alert(1)", "javascript:alert(1)"},
        {"file://otherhost/page.html", "file://otherhost/page.html"},
    };
    // One browser goes through all the cases, so the title is the error title from the first case
    // on. The address check is what shows that each later navigation really happened.
    for (const Case& c : cases) {
        Go(browser, c.location);
        EXPECT_EQ(Url(browser), c.address) << c.location;
        EXPECT_EQ(Title(browser), kError) << c.location;
    }
    // The error page paints (white with its text), nothing from a network.
    EXPECT_EQ(PixelAt(browser, 2, 2), 0xFFFFFFu);
    Screenshot(ScreenRect(browser), "browser_error_page.png");
    cmd.KillWindow(browser);
}

TEST_F(BrowserGadget, RefreshShowsTheChangedFileAndStopDropsANavigation) {
    const std::string page =
        Page("changing.html",
             "<html><head><title>Before</title></head><body style=\"margin:0; background:#ff0000\">"
             "</body></html>");
    const std::string other = Page("other.html", "<html><head><title>Other</title></head></html>");
    const std::uintptr_t browser = MakeBrowser();
    Go(browser, page);
    EXPECT_EQ(PixelAt(browser, 10, 10), 0xFF0000u);
    // Rewrites the file under the page being shown. The address stays the same, so the new title
    // and colour can only come from reading the file again.
    Page("changing.html",
         "<html><head><title>After</title></head><body style=\"margin:0; background:#0000ff\"></body></html>");
    EXPECT_EQ(cmd.SetBrowserRefresh(browser), 0);
    win::PumpPendingMessages();
    EXPECT_EQ(Title(browser), "After");
    EXPECT_EQ(PixelAt(browser, 10, 10), 0x0000FFu);
    EXPECT_NE(cmd.SetBrowserBack(browser), 0) << "a refresh adds no history";

    // Stop has to come between the command and the pump. With Go the navigation would already be
    // complete and there would be nothing left to drop.
    cmd.SetBrowserLocation(browser, other.c_str());
    EXPECT_EQ(cmd.SetBrowserStop(browser), 0);
    win::PumpPendingMessages();
    EXPECT_EQ(Title(browser), "After") << "the stopped navigation never completes";
    cmd.KillWindow(browser);
}

TEST_F(BrowserGadget, HomeIsTheBlankPageAndSearchFailsKeepingThePage) {
    const std::string page = Page("page.html", "<html><head><title>Kept</title></head></html>");
    const std::uintptr_t browser = MakeBrowser();
    Go(browser, page);
    // Search reports failure, and the pump after it shows that no navigation was started either.
    EXPECT_NE(cmd.SetBrowserSearch(browser), 0);
    win::PumpPendingMessages();
    EXPECT_EQ(Title(browser), "Kept");
    // Home is an ordinary navigation: it completes in the pump and adds an entry, which is why
    // back returns to the page before it.
    EXPECT_EQ(cmd.SetBrowserHome(browser), 0);
    win::PumpPendingMessages();
    EXPECT_EQ(Url(browser), "about:blank");
    EXPECT_EQ(PixelAt(browser, 50, 50), 0xFFFFFFu);
    EXPECT_EQ(cmd.SetBrowserBack(browser), 0) << "home is in the history";
    win::PumpPendingMessages();
    EXPECT_EQ(Title(browser), "Kept");
    cmd.KillWindow(browser);
}

TEST_F(BrowserGadget, AnotherKindsHostIsLeftAloneAndItsTextResultUnwritten) {
    const std::uintptr_t button = cmd.MakeButtonWindow(50, 20, 0, 0);
    // A marker that is only compared and never read through. Starting from null would not tell a
    // call that writes nothing from one that writes null.
    char* untouched = reinterpret_cast<char*>(1);
    cmd.GetBrowserLocationURL(&untouched, button);
    EXPECT_EQ(untouched, reinterpret_cast<char*>(1));
    cmd.GetBrowserLocationName(&untouched, button);
    EXPECT_EQ(untouched, reinterpret_cast<char*>(1));
    cmd.SetBrowserLocation(button, "/nowhere.html");
    // On a host of another kind each of these returns 0, the same value as success, so a status of
    // 0 alone does not prove that a browser acted.
    const std::int32_t statuses[] = {cmd.SetBrowserBack(button),    cmd.SetBrowserForward(button),
                                     cmd.SetBrowserHome(button),    cmd.SetBrowserSearch(button),
                                     cmd.SetBrowserRefresh(button), cmd.SetBrowserStop(button)};
    for (std::int32_t status : statuses) EXPECT_EQ(status, 0);
    EXPECT_EQ(GetBrowserGadget(button), nullptr);
    cmd.KillWindow(button);
}

TEST_F(BrowserGadget, AFragmentScrollsAndTheBarFollowsATallPage) {
    // The marked block starts at y 2000 and the page is 2000 + 50 + 2000 = 4050 high. The last div
    // matters: without it a view 240 high could scroll only to 2050 - 240 = 1810, and the block
    // would never reach the top.
    const std::string page = Page("tall.html",
                                  "<html><body style=\"margin:0\"><div style=\"height:2000px\">top</div>"
                                  "<div id=\"far\" style=\"height:50px; background:#00ff00\">far</div>"
                                  "<div style=\"height:2000px\"></div></body></html>");
    const std::uintptr_t browser = MakeBrowser();
    Go(browser, page);
    const win::HWND view = ControlOf(browser);
    EXPECT_NE(win::GetWindowLongPtr(view, win::GWL_STYLE) & win::WS_VSCROLL, 0) << "a page taller than the view";
    Go(browser, Address(page) + "#far");
    EXPECT_EQ(Url(browser), Address(page) + "#far");
    EXPECT_EQ(platform::html::FindHtmlView(view)->ScrollY(), 2000);
    // The block is 50 high and now starts at y 0, so y 25 is its middle; x 150 keeps clear of the
    // word at its left.
    EXPECT_EQ(PixelAt(browser, 150, 25), 0x00FF00u) << "the fragment's block at the top";
    Screenshot(ScreenRect(browser), "browser_scrolled.png");
    cmd.KillWindow(browser);
}

// A view made straight from the class library, that records what its owner hears.
class RecordingView : public platform::mfc::CHtmlView {
 public:
    // Both notices go into one list with a prefix each, so a single comparison checks their text
    // and their order.
    void OnNavigateComplete2(const std::string& address) override { heard.push_back("done " + address); }
    void OnTitleChange(const std::string& title) override { heard.push_back("title " + title); }
    std::vector<std::string> heard;
};

TEST_F(BrowserGadget, EmbeddedObjectsBecomeChildWindowsFromTheFactory) {
    CQuonWnd* parent = Make(50, 50, 400, 300);
    RecordingView view;
    // The view's size of 300 by 200 is what the page's 100% sizes must come to further down.
    ASSERT_TRUE(view.Create("", win::WS_CHILD | win::WS_VISIBLE, {0, 0, 300, 200}, parent, 1));
    std::vector<platform::html::EmbedRequest> asked;
    // The factory notes each request and returns a real child window. A scroll bar serves because
    // the test needs only some window that the view can hold and destroy. The rectangle is used as
    // it comes, relative to the view, as a child window's position is.
    view.SetEmbedFactory([&](win::HWND viewWindow, const platform::html::EmbedRequest& request) {
        asked.push_back(request);
        const win::RECT& r = request.rect;
        return win::CreateWindowEx(0, win::kScrollBarClass, "", win::WS_CHILD | win::WS_VISIBLE, r.left, r.top,
                                   r.right - r.left, r.bottom - r.top, viewWindow, nullptr, nullptr, nullptr);
    });
    // The object holds an embed for the same clip, so a view that took both would ask the factory
    // twice. The page also has no title, so the title notice carries its file name.
    const std::string page = Page("movie.html",
                                  "<body topmargin  = \"0\" leftmargin = \"0\" scroll=no>\n"
                                  "<object width=\"100%\" height = \"100%\">\n"
                                  "<param name=\"movie\" value=\"clip.swf\">\n"
                                  "<embed src=\"clip.swf\" width=\"100%\" height = \"100%\">\n"
                                  "</embed></object>\n");
    view.Navigate2(Address(page).c_str());
    EXPECT_TRUE(asked.empty()) << "nothing before the navigation completes";
    win::PumpPendingMessages();
    // Must stop the test on failure, since the checks below index the first request.
    ASSERT_EQ(asked.size(), 1u) << "the object's embed stands for it";
    EXPECT_EQ(asked[0].tag, "embed");
    EXPECT_EQ(asked[0].source, Address((folder_ / "clip.swf").string()));
    EXPECT_EQ(asked[0].rect.right - asked[0].rect.left, 300);
    EXPECT_EQ(asked[0].rect.bottom - asked[0].rect.top, 200);
    ASSERT_EQ(view.View()->EmbeddedWindows().size(), 1u);
    // Kept so that the window can be looked for again once the page has been left.
    const win::HWND child = view.View()->EmbeddedWindows()[0];
    EXPECT_TRUE(win::IsWindow(child));
    // Completion is told first and the title after it.
    EXPECT_EQ(view.heard, (std::vector<std::string>{"done " + Address(page), "title movie.html"}));

    view.heard.clear();
    view.GoHome();
    win::PumpPendingMessages();
    EXPECT_FALSE(win::IsWindow(child)) << "leaving the page destroys its objects' windows";
    EXPECT_EQ(view.heard, (std::vector<std::string>{"done about:blank", "title about:blank"}));
    view.Refresh();
    // Cleared after Refresh but before the pump, so the list holds only what completing the
    // refresh tells.
    view.heard.clear();
    win::PumpPendingMessages();
    EXPECT_EQ(view.heard, (std::vector<std::string>{"done about:blank"})) << "the same title is not told again";
    // The view is a local object, so its window is closed before its parent is killed and before
    // the object itself ends.
    view.DestroyWindow();
    cmd.KillWindow(H(parent));
}

}  // namespace
}  // namespace orv::gui
