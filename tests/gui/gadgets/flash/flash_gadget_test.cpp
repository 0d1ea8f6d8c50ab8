// The Flash gadget on movies the test writer makes: the page files it writes into the instance
// folder (names, bytes, escaping, rewrites, deletion with the gadget), the attach step (no page, no
// player, the frame count held from the last attach), and the commands on the player: background
// colour, variables, frames and labels of the root and of clips, looping on the engine clock,
// stepping, the player's menu, and the pixels the page shows.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "gui/gadgets/flash/quon_flash.h"
#include "host/app/state/host_state.h"
#include "host/app/state/instance_folder.h"
#include "platform/clock/engine_clock.h"
#include "platform/html/html_addresses.h"
#include "platform/html/html_view.h"
#include "platform/swf/flash_window.h"
#include "platform/win/input/input_injection.h"
#include "platform/win/input/input_messages.h"
#include "platform/win/menus/menu.h"
#include "platform/win/messages/message_queue.h"
#include "platform/win/painting/screen_image.h"
#include "platform/win/placement/window_placement.h"
#include "tests/gui/gadgets/gadget_fixture.h"
#include "tests/platform/swf/movie_writer.h"
#include "tests/support/system/disk_files.h"

namespace orv::gui {
namespace {

namespace win = platform::win;
namespace fs = std::filesystem;
using test::swf::ActionList;
using test::swf::Colour;
using test::swf::MovieWriter;
using test::swf::Place;

// Binary mode keeps the carriage returns and the closing zero byte that Expected holds. A file
// that cannot be opened gives an empty string, so the comparison fails instead of throwing.
std::string ReadBytes(const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
}

// Gives each test its own instance folder for the pages and its own movie folder. The helpers turn
// absent players and unwritten results into marker values that the tests can compare.
class FlashGadget : public test::GadgetFixture {
 protected:
    void SetUp() override {
        GadgetFixture::SetUp();
        ASSERT_TRUE(host::CreateInstanceFolder(host::Host().appFolderPath));
        folder_ = host::CopyInstanceFolderPath();
        // The test's name keeps the movie folders of different tests apart.
        movies_ = fs::temp_directory_path() /
                  ("orv_flash_" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) + "_" +
                   ::testing::UnitTest::GetInstance()->current_test_info()->name());
        // Clears what an interrupted earlier run may have left under the same name.
        fs::remove_all(movies_);
        fs::create_directories(movies_);
    }
    void TearDown() override {
        // A choice that a test queued but did not use would otherwise answer a menu in a later
        // test.
        win::ClearMenuChoices();
        // The base teardown runs while the instance folder and its path are still in place; both
        // go only afterwards.
        GadgetFixture::TearDown();
        host::RemoveInstanceFolders();
        host::Host().appFolderPath.clear();
        fs::remove_all(movies_);
        // Puts the real clock back after every test, so a failed assertion in the test that
        // switches clocks cannot leave the test clock on for the next one.
        platform::clock::UseRealClock();
    }

    // Three root frames ("intro" on 0, "end" on 2) at 10 frames a second on a green stage; a red
    // square that moves right on frame 1; a clip "mover" of two frames; frame 0 sets the root's
    // "score" and the clip's "speed".
    std::string Movie(const std::string& name = "movie.swf") {
        MovieWriter writer(100, 60, 10, 3);
        writer.Background(0x20, 0xA0, 0x40);
        writer.RectangleShape(1, 0, 0, 20, 20, Colour{255, 0, 0});
        // Everything up to EndClip goes on the clip's own timeline. The square placed before its
        // first ShowFrame is not removed, so both clip frames show it.
        writer.BeginClip(2, 2);
        Place inner;
        inner.character = 1;
        writer.PlaceObject(inner);
        writer.ShowFrame();
        // A label belongs to the frame that the next ShowFrame closes, so "second" names the
        // clip's frame 1.
        writer.FrameLabel("second");
        writer.ShowFrame();
        writer.EndClip();
        Place square;
        square.character = 1;
        square.x = 10;
        square.y = 20;
        writer.PlaceObject(square);
        Place clip;
        clip.character = 2;
        clip.depth = 2;
        clip.name = "mover";
        clip.x = 70;
        clip.y = 40;
        clip.scaleX = clip.scaleY = 0.5;
        writer.PlaceObject(clip);
        writer.FrameLabel("intro");
        // SetVariable takes the value and then the name from the stack, so the name is pushed
        // first. The slash path reaches into the clip, which has to be placed under the name
        // "mover" for it to resolve.
        writer.Actions(ActionList()
                           .PushString("score")
                           .PushString("7")
                           .SetVariable()
                           .PushString("/mover:speed")
                           .PushNumber(2.5)
                           .SetVariable());
        writer.ShowFrame();
        // A move names a depth, not a character: depth 1 holds the square, while the clip sits at
        // 2. The square goes from x 10..30 to 50..70 on the stage.
        Place moved;
        moved.move = true;
        moved.depth = 1;
        moved.x = 50;
        moved.y = 20;
        writer.PlaceObject(moved);
        writer.ShowFrame();
        writer.FrameLabel("end");
        writer.ShowFrame();
        const std::string path = (movies_ / name).string();
        // EXPECT and not ASSERT, because a fatal assertion returns void and this function returns
        // a string.
        EXPECT_TRUE(writer.Save(path, true));
        return path;
    }

    // Makes a host without a frame and runs the messages this causes, so the window has settled
    // before a test loads a movie or measures it.
    std::uintptr_t MakeFlash(int width = 200, int height = 120) {
        const std::uintptr_t flash = cmd.MakeFlashWindow(width, height, 0, 0);
        cmd.SetWindowHasFrame(flash, 0);
        win::PumpPendingMessages();
        return flash;
    }
    std::string PagePath(int n) const { return folder_ + "/" + std::to_string(n) + ".html"; }
    // Puts m in both places unchanged, so callers pass the path already escaped. The last byte is
    // appended as its own string because the zero that ends a literal is lost in the conversion to
    // std::string.
    static std::string Expected(const std::string& m) {
        return std::string(
                   "<body topmargin  = \"0\" bottommargin  = \"0\" rightmargin = \"0\" leftmargin = \"0\" "
                   "scroll=no>\r\n<object width=\"100%\" height = \"100%\">\r\n<param name=\"movie\" value=\"") +
               m + "\">\r\n<embed src=\"" + m + "\" width=\"100%\" height = \"100%\">\r\n</embed></object>\r\n" +
               std::string(1, '\0');
    }
    // Null stands for two cases: the handle has no Flash gadget, or the gadget holds no player at
    // the moment.
    platform::swf::FlashPlayer* PlayerOf(std::uintptr_t flash) {
        CQuonFlash* gadget = GetFlashGadget(flash);
        return gadget != nullptr ? gadget->Player() : nullptr;
    }
    // Frames count from 0, so the starting -1 cannot be mistaken for a real frame when there is no
    // player.
    long Frame(std::uintptr_t flash, const std::string& target = "_root") {
        long frame = -1;
        platform::swf::FlashPlayer* player = PlayerOf(flash);
        if (player != nullptr) player->TCurrentFrame(target, &frame);
        return frame;
    }
    // The pointer starts as null, so "<null>" covers both a null result and one that the command
    // never wrote.
    std::string Label(std::uintptr_t flash, const char* target) {
        char* text = nullptr;
        cmd.CurrentFlashLabel(&text, flash, target);
        return text == nullptr ? "<null>" : Text(text);
    }
    std::string Variable(std::uintptr_t flash, const char* name) {
        // The address 1 marks a pointer the command has not touched, which tells "nothing written"
        // from "null written". It has to be tested before Text, which would read and free it.
        char* text = reinterpret_cast<char*>(1);
        cmd.GetFlashVariable(&text, flash, name);
        if (text == reinterpret_cast<char*>(1)) return "<unwritten>";
        return text == nullptr ? "<null>" : Text(text);
    }

    std::string folder_;
    fs::path movies_;
};

TEST_F(FlashGadget, TwoGadgetsWritePagesZeroAndOneAndKillingOneDeletesOnlyItsPage) {
    const std::string movie = Movie();
    const std::uintptr_t first = MakeFlash();
    const std::uintptr_t second = MakeFlash();
    ASSERT_NE(first, 0u);
    ASSERT_NE(second, 0u);
    EXPECT_FALSE(fs::exists(PagePath(0))) << "no page before the first load";
    cmd.LoadFlashMovie(first, movie.c_str());
    cmd.LoadFlashMovie(second, movie.c_str());
    ASSERT_TRUE(fs::exists(PagePath(0)));
    ASSERT_TRUE(fs::exists(PagePath(1)));
    EXPECT_EQ(GetFlashGadget(first)->PagePath(), PagePath(0));
    EXPECT_EQ(GetFlashGadget(second)->PagePath(), PagePath(1));
    EXPECT_EQ(ReadBytes(PagePath(0)), Expected(movie));

    cmd.KillWindow(first);
    win::PumpPendingMessages();
    EXPECT_FALSE(fs::exists(PagePath(0)));
    EXPECT_TRUE(fs::exists(PagePath(1)));
    // No messages are run after this call: the page has to be gone by the time KillWindow returns.
    cmd.KillWindow(second);
    EXPECT_FALSE(fs::exists(PagePath(1)));
}

// Without an instance folder (no run started) a load writes no page anywhere.
TEST_F(FlashGadget, WithoutAnInstanceFolderALoadWritesNoPage) {
    const std::string movie = Movie();
    const std::uintptr_t gadget = MakeFlash();
    ASSERT_NE(gadget, 0u);
    // The path is cleared after the gadget exists, so the load itself has to notice that there is
    // no folder.
    host::Host().appFolderPath.clear();
    cmd.LoadFlashMovie(gadget, movie.c_str());
    EXPECT_EQ(GetFlashGadget(gadget)->PagePath(), "");
    // An empty folder name joined with "/0.html" would give a file at the root of the disk.
    EXPECT_FALSE(fs::exists("/0.html"));
    cmd.KillWindow(gadget);
}

TEST_F(FlashGadget, ThePageHoldsTheAbsolutePathEscapedAndASecondLoadRewritesIt) {
    const std::uintptr_t flash = MakeFlash();
    struct Case {
        std::string given;
        std::string written;
    };
    const std::string cwd = fs::current_path().string();
    // Markup characters become entities, so a quote in a file name cannot end the attribute: q">
    // turns into q&quot;&gt;. The relative path is completed with the current directory. The test
    // creates none of these movies, as only the text of the page counts here.
    const Case cases[] = {
        {(movies_ / "plain.swf").string(), (movies_ / "plain.swf").string()},
        {"rel/a.swf", cwd + "/rel/a.swf"},
        {(movies_ / "q\"><script>x</script>.swf").string(),
         (movies_ / "q&quot;&gt;&lt;script&gt;x&lt;/script&gt;.swf").string()},
        {(movies_ / "it's & more.swf").string(), (movies_ / "it&#39;s &amp; more.swf").string()},
    };
    for (const Case& c : cases) {
        cmd.LoadFlashMovie(flash, c.given.c_str());
        EXPECT_EQ(ReadBytes(PagePath(0)), Expected(c.written)) << c.given;
        EXPECT_FALSE(fs::exists(PagePath(1))) << "every load rewrites the same page";
    }
    // The escaped path still names the movie: the page's player plays it.
    const std::string tricky = Movie("q\"<b>.swf");
    cmd.LoadFlashMovie(flash, tricky.c_str());
    cmd.PlayFlash(flash);
    ASSERT_NE(PlayerOf(flash), nullptr);
    // The player reports the raw path, so the entities in the page have been turned back on the
    // way.
    EXPECT_EQ(PlayerOf(flash)->Movie(), tricky);
    EXPECT_EQ(cmd.GetFlashFrameCount(flash), 3);
    cmd.KillWindow(flash);
}

TEST_F(FlashGadget, WithoutAPageOrAPlayerCommandsDoNothingAndReturnAtOnce) {
    const std::uintptr_t flash = MakeFlash();
    cmd.PlayFlash(flash);  // no page: returns at once
    EXPECT_EQ(PlayerOf(flash), nullptr);
    EXPECT_EQ(cmd.GetFlashIsPlaying(flash), 0);
    EXPECT_EQ(cmd.GetFlashFrameCount(flash), 0);
    EXPECT_EQ(cmd.GetFlashBackgroundColor(flash), 0);
    // GetFlashVariable leaves the caller's pointer as it was, so the marker address is still
    // there.
    EXPECT_EQ(Variable(flash, "a"), "<unwritten>");
    EXPECT_EQ(Label(flash, ""), "<null>");

    // A movie that cannot be read: the page has a player without a movie, whose calls fail and give
    // the empty result.
    cmd.LoadFlashMovie(flash, (movies_ / "missing.swf").string().c_str());
    cmd.PlayFlash(flash);
    // From here on a player exists, so the empty results below come from its failing calls and not
    // from a missing player.
    ASSERT_NE(PlayerOf(flash), nullptr);
    EXPECT_EQ(cmd.GetFlashIsPlaying(flash), 0);
    EXPECT_EQ(cmd.GetFlashFrameCount(flash), 0);
    EXPECT_EQ(Variable(flash, "a"), "<unwritten>");
    EXPECT_EQ(Label(flash, ""), "<null>");

    // A page without an embedded object leaves no player.
    const std::string other = (movies_ / "other.html").string();
    test::WriteDisk(other, "<html><body>no movie</body></html>");
    // Navigating directly bypasses LoadFlashMovie and its page, which brings up a document with
    // nothing embedded.
    GetFlashGadget(flash)->Navigate2(platform::html::PathToFileAddress(other).c_str());
    // The command attaches again, and the player held from the previous page gives way to null.
    cmd.StopFlash(flash);
    EXPECT_EQ(PlayerOf(flash), nullptr);
    cmd.KillWindow(flash);
}

TEST_F(FlashGadget, TheFrameCountComesFromThePlayerHeldSinceTheLastAttach) {
    const std::uintptr_t flash = MakeFlash();
    cmd.LoadFlashMovie(flash, Movie().c_str());
    EXPECT_EQ(cmd.GetFlashFrameCount(flash), 0) << "no player held yet";
    // StopFlash attaches to the page's player; asking for the frame count does not, so the count
    // changes only after a command like this one.
    cmd.StopFlash(flash);
    EXPECT_EQ(cmd.GetFlashFrameCount(flash), 3);

    // The count of 9 comes from the constructor's last argument; no frame content is added.
    MovieWriter longer(50, 50, 10, 9);
    const std::string nine = (movies_ / "nine.swf").string();
    ASSERT_TRUE(longer.Save(nine));
    cmd.LoadFlashMovie(flash, nine.c_str());
    EXPECT_EQ(cmd.GetFlashFrameCount(flash), 3) << "still the player of the previous page";
    cmd.StopFlash(flash);
    EXPECT_EQ(cmd.GetFlashFrameCount(flash), 9);
    cmd.KillWindow(flash);
}

TEST_F(FlashGadget, BackgroundColourVariablesAndLabels) {
    const std::uintptr_t flash = MakeFlash();
    cmd.LoadFlashMovie(flash, Movie().c_str());
    // Reading the colour needs no play or stop before it, unlike the frame count.
    EXPECT_EQ(cmd.GetFlashBackgroundColor(flash), 0x20A040) << "the movie's own";
    // The top byte is dropped: 0x7F123456 reads back as 0x123456.
    cmd.SetFlashBackgroundColor(flash, static_cast<std::int32_t>(0x7F123456));
    EXPECT_EQ(cmd.GetFlashBackgroundColor(flash), 0x123456);
    long raw = 0;
    PlayerOf(flash)->get_BackgroundColor(&raw);
    EXPECT_EQ(raw, 0x563412) << "the player holds red and blue exchanged";

    EXPECT_EQ(Variable(flash, "score"), "7");
    // The same variable that frame 0 set as "/mover:speed": slash and dot paths reach one clip,
    // and the number 2.5 comes back as text.
    EXPECT_EQ(Variable(flash, "_root.mover.speed"), "2.5");
    // An unknown name on an existing target writes null, while an empty name leaves the pointer
    // untouched.
    EXPECT_EQ(Variable(flash, "nothing"), "<null>");
    EXPECT_EQ(Variable(flash, ""), "<unwritten>");
    cmd.SetFlashVariable(flash, "/mover:name", "clip");
    EXPECT_EQ(Variable(flash, "mover.name"), "clip");
    cmd.SetFlashVariable(flash, "score", "");
    EXPECT_EQ(Variable(flash, "score"), "7") << "an empty value does nothing";
    EXPECT_EQ(Variable(flash, "ghost:x"), "<unwritten>") << "a failing player call gives the empty result";

    EXPECT_EQ(Label(flash, ""), "intro");
    cmd.GotoFlashLabel(flash, "end", "");
    EXPECT_EQ(Frame(flash), 2);
    EXPECT_EQ(Label(flash, "_root"), "end");
    // Neither an empty label nor an unknown one moves the root from frame 2.
    cmd.GotoFlashLabel(flash, "", "");
    cmd.GotoFlashLabel(flash, "missing", "");
    EXPECT_EQ(Frame(flash), 2);
    cmd.GotoFlashLabel(flash, "second", "mover");
    EXPECT_EQ(Frame(flash, "mover"), 1);
    EXPECT_EQ(Label(flash, "mover"), "second");
    cmd.KillWindow(flash);
}

TEST_F(FlashGadget, GotoFrameStepsAndClips) {
    const std::uintptr_t flash = MakeFlash();
    cmd.LoadFlashMovie(flash, Movie().c_str());
    cmd.StopFlash(flash);
    cmd.GotoFlashFrame(flash, 2, "");
    EXPECT_EQ(Frame(flash), 2);
    cmd.GotoFlashFrame(flash, -1, "");
    EXPECT_EQ(Frame(flash), 2) << "a negative frame does nothing";
    cmd.GotoFlashFrame(flash, 0, "");
    EXPECT_EQ(Frame(flash), 0) << "an empty target is the root";
    // A frame past the end is ignored, not clamped: with three frames, 7 leaves the root on 0 and
    // does not go to 2.
    cmd.GotoFlashFrame(flash, 7, "");
    EXPECT_EQ(Frame(flash), 0);

    cmd.NextFlashFrame(flash);
    cmd.NextFlashFrame(flash);
    EXPECT_EQ(Frame(flash), 2);
    cmd.PreviousFlashFrame(flash);
    EXPECT_EQ(Frame(flash), 1);
    EXPECT_EQ(cmd.GetFlashIsPlaying(flash), 0);
    cmd.PlayFlash(flash);
    EXPECT_EQ(cmd.GetFlashIsPlaying(flash), 1);
    // The movie is playing before this call, so the checks show that rewinding also stops it.
    cmd.RewindFlash(flash);
    EXPECT_EQ(Frame(flash), 0);
    EXPECT_EQ(cmd.GetFlashIsPlaying(flash), 0);

    cmd.StopFlashMovieClip(flash, "mover");
    platform::swf::FlashPlayer* player = PlayerOf(flash);
    ASSERT_NE(player, nullptr);
    // Advance steps the playing timelines by hand, so this part does not depend on the clock.
    player->Advance();
    EXPECT_EQ(Frame(flash, "mover"), 0);
    cmd.PlayFlashMovieClip(flash, "");  // an empty target does nothing
    player->Advance();
    EXPECT_EQ(Frame(flash, "mover"), 0);
    cmd.PlayFlashMovieClip(flash, "/mover");
    player->Advance();
    EXPECT_EQ(Frame(flash, "mover"), 1);
    // The clip is on the second of its two frames. If it still plays, the next step wraps it from
    // 1 to 0; a stopped clip would stay on 1.
    cmd.StopFlashMovieClip(flash, "");
    player->Advance();
    EXPECT_EQ(Frame(flash, "mover"), 0) << "still playing";
    cmd.KillWindow(flash);
}

TEST_F(FlashGadget, WithLoopOffTheClockStopsTheMovieOnItsLastFrame) {
    // Set before the window and player are made, so that they run on the test clock from the
    // start.
    platform::clock::UseTestClock(1000);
    const std::uintptr_t flash = MakeFlash();
    cmd.LoadFlashMovie(flash, Movie().c_str());
    // Only the low byte counts: 0x100 is not zero, but its low byte is, so looping goes off.
    cmd.LoopFlash(flash, 0x100);  // the low byte: off
    EXPECT_EQ(cmd.GetFlashIsPlaying(flash), 1);
    // At 10 frames a second one frame lasts 100 ms. Messages run after each step, so every frame
    // gets its turn.
    for (int i = 0; i < 5; ++i) {
        platform::clock::AdvanceTestClock(100);
        win::PumpPendingMessages();
    }
    // Five looping steps would also land on 2 (1, 2, 0, 1, 2), so this check needs the next one,
    // which shows that playing has ended.
    EXPECT_EQ(Frame(flash), 2);
    EXPECT_EQ(cmd.GetFlashIsPlaying(flash), 0);

    cmd.LoopFlash(flash, 1);
    cmd.PlayFlash(flash);
    // One frame's time takes the root from its last frame, 2, back to 0.
    platform::clock::AdvanceTestClock(100);
    win::PumpPendingMessages();
    EXPECT_EQ(Frame(flash), 0) << "looping again";
    cmd.KillWindow(flash);
}

TEST_F(FlashGadget, ThePlayersMenuTakesAQueuedChoiceWhileItIsOn) {
    const std::uintptr_t flash = MakeFlash();
    cmd.LoadFlashMovie(flash, Movie().c_str());
    cmd.StopFlash(flash);
    platform::swf::FlashPlayer* player = PlayerOf(flash);
    ASSERT_NE(player, nullptr);
    win::HWND window = player->Window();
    ASSERT_NE(window, nullptr);
    // Queued before the click, because SendMessage does not return until the click has been
    // handled, menu included.
    win::QueueMenuChoice(static_cast<win::UINT>(platform::swf::MenuCommand::Forward));
    win::SendMessage(window, win::WM_RBUTTONDOWN, 0, win::MAKELPARAM(10, 10));
    EXPECT_EQ(Frame(flash), 1);
    EXPECT_EQ(win::LastTrackedMenu().owner, window);

    cmd.ShowFlashMenu(flash, 0);
    // Drops the record of the first menu, which would otherwise still be there for the check
    // below.
    win::ForgetTrackedMenu();
    win::SendMessage(window, win::WM_RBUTTONDOWN, 0, win::MAKELPARAM(10, 10));
    EXPECT_EQ(win::LastTrackedMenu().menu, nullptr) << "the menu is off";
    cmd.ShowFlashMenu(flash, 1);
    win::QueueMenuChoice(static_cast<win::UINT>(platform::swf::MenuCommand::Play));
    win::SendMessage(window, win::WM_RBUTTONDOWN, 0, win::MAKELPARAM(10, 10));
    EXPECT_EQ(cmd.GetFlashIsPlaying(flash), 1);
    cmd.KillWindow(flash);
}

TEST_F(FlashGadget, ThePageShowsTheMovieFilledToTheView) {
    // Exactly twice the 100 x 60 stage in both directions, so the movie fills the view without
    // borders.
    const std::uintptr_t flash = MakeFlash(200, 120);
    cmd.LoadFlashMovie(flash, Movie().c_str());
    cmd.StopFlash(flash);
    win::PumpPendingMessages();
    win::RECT view{};
    win::GetWindowRect(ControlOf(flash), &view);
    Screenshot(view, "flash_gadget_frame0.png");
    // The player's window as the page lays it out: the body's zero margin attributes put it at the
    // view's top left corner, and the line it sits on adds no band above it.
    ASSERT_NE(PlayerOf(flash), nullptr);
    win::RECT rect{};
    win::GetWindowRect(PlayerOf(flash)->Window(), &rect);
    EXPECT_EQ(rect.right - rect.left, 200) << "as wide as the view";
    EXPECT_EQ(rect.left, view.left);
    EXPECT_EQ(rect.top, view.top);
    EXPECT_EQ(rect.bottom - rect.top, 120) << "as high as the view";
    // The image starts at the player's corner, so pixel positions count from there. The masks
    // below leave out the top byte and compare red, green and blue only.
    const win::Surface frame0 = win::ComposeScreen(rect);
    // The 100 x 60 stage at twice its size: the square at (20..60, 40..80).
    EXPECT_EQ(frame0.At(40, 60) & 0xFFFFFF, 0xFF0000u);
    // Pixel (120, 60) is stage point (60, 30), outside the square on frame 0.
    EXPECT_EQ(frame0.At(120, 60) & 0xFFFFFF, 0x20A040u);
    cmd.NextFlashFrame(flash);
    win::PumpPendingMessages();
    Screenshot(view, "flash_gadget_frame1.png");
    const win::Surface frame1 = win::ComposeScreen(rect);
    // The square now covers x 100..140 in the view, so the two sample points have swapped colours.
    EXPECT_EQ(frame1.At(40, 60) & 0xFFFFFF, 0x20A040u);
    EXPECT_EQ(frame1.At(120, 60) & 0xFFFFFF, 0xFF0000u);
    cmd.KillWindow(flash);
}

}  // namespace
}  // namespace orv::gui
