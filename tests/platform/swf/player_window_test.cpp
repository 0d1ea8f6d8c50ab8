// The player's window: frames advanced by its timer on the engine clock (made-up periods, the stop
// on the last frame without loop), the menu on a right click with a queued choice, the menu turned
// off, and the player outliving its window.
#include <gtest/gtest.h>

#include <filesystem>

#include "platform/clock/engine_clock.h"
#include "platform/swf/flash_window.h"
#include "platform/win/classes/window_styles.h"
#include "platform/win/input/input_messages.h"
#include "platform/win/menus/menu.h"
#include "platform/win/messages/message_queue.h"
#include "platform/win/windows/window.h"
#include "tests/platform/swf/movie_writer.h"
#include "tests/platform/win/window_test_support.h"

namespace orv::platform::swf {
namespace {

namespace win = platform::win;
namespace fs = std::filesystem;

// Gives each test a four-frame movie on disk, a window playing it, and a shared hold on its
// player, with a clock that moves only when a test calls Wait.
class FlashWindow : public win::window_tests::WindowTest {
 protected:
    void SetUp() override {
        WindowTest::SetUp();
        // The test clock has to be in place before the window exists, so that its timer counts
        // from a time the test controls.
        platform::clock::UseTestClock(5000);
        // The test's name in the path keeps the fixture's tests from writing over each other's
        // movie.
        path_ = (fs::temp_directory_path() /
                 ("orv_swf_" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) + "_" +
                  ::testing::UnitTest::GetInstance()->current_test_info()->name() + ".swf"))
                    .string();
        test::swf::MovieWriter writer(80, 60, 10, 4);  // 100 ms a frame
        for (int i = 0; i < 4; ++i) writer.ShowFrame();
        ASSERT_TRUE(writer.Save(path_, true));
        parent_ = Make(win::WS_POPUP | win::WS_VISIBLE, nullptr, 0, win::RECT{0, 0, 80, 60});
        window_ = CreateFlashPlayerWindow(parent_, win::RECT{0, 0, 80, 60}, path_);
        ASSERT_NE(window_, nullptr);
        player_ = FindFlashPlayer(window_);
        ASSERT_NE(player_, nullptr);
    }
    void TearDown() override {
        // Drops choices a test queued but did not use, so they cannot answer a menu in a later
        // test.
        win::ClearMenuChoices();
        // The fixture's hold on the player goes before the windows are torn down, and the movie
        // file is removed last.
        player_.reset();
        WindowTest::TearDown();
        fs::remove(path_);
    }
    // Moves the clock and takes the messages that are then due.
    void Wait(std::uint32_t ms) {
        platform::clock::AdvanceTestClock(ms);
        win::MSG msg{};
        // The count bounds the loop, so a timer that keeps producing messages fails a check
        // instead of hanging the test.
        for (int i = 0; i < 100 && win::PeekMessage(&msg, nullptr, 0, 0, win::PM_REMOVE); ++i)
            win::DispatchMessage(&msg);
    }
    long Frame() {
        long frame = -1;
        EXPECT_EQ(player_->get_FrameNum(&frame), S_OK);
        return frame;
    }
    bool Playing() {
        bool playing = false;
        EXPECT_EQ(player_->IsPlaying(&playing), S_OK);
        return playing;
    }
    // SendMessage returns only after the window has handled the click, so a choice must be queued
    // beforehand and its effect can be checked right after.
    void RightClick() { win::SendMessage(window_, win::WM_RBUTTONDOWN, 0, win::MAKELPARAM(5, 5)); }

    std::string path_;
    win::HWND parent_ = nullptr;
    win::HWND window_ = nullptr;
    std::shared_ptr<FlashPlayer> player_;
};

TEST_F(FlashWindow, TheClockAdvancesFramesAndWithoutLoopStopsOnTheLast) {
    EXPECT_EQ(player_->Movie(), path_);
    long frames = 0;
    ASSERT_EQ(player_->get_TotalFrames(&frames), S_OK);
    EXPECT_EQ(frames, 4);
    // One millisecond short of the 100 ms period, so the frame must not change until the next Wait
    // completes it.
    Wait(99);
    EXPECT_EQ(Frame(), 0);
    Wait(1);
    EXPECT_EQ(Frame(), 1);
    // The clock goes from 100 to 350 ms past the start, so the periods ending at 200 and 300 are
    // due and take frame 1 to 3.
    Wait(250);
    EXPECT_EQ(Frame(), 3) << "two periods passed: two frames";
    // The loop is turned off while the movie is on its last frame, so the next period stops it
    // there instead of wrapping to 0.
    ASSERT_EQ(player_->put_Loop(false), S_OK);
    Wait(100);
    Wait(100);
    EXPECT_EQ(Frame(), 3);
    EXPECT_FALSE(Playing());
    Wait(100);
    EXPECT_EQ(Frame(), 3);
}

TEST_F(FlashWindow, ARightClickOpensTheMenuAndItsChoiceActs) {
    struct Case {
        MenuCommand choice;
        long frame;
        bool playing;
    };
    // The rows build on each other: each starts from the frame and play state the one before left.
    // Play works as a switch, so choosing it twice starts and then stops the movie on frame 1.
    const Case cases[] = {
        {MenuCommand::Forward, 1, false}, {MenuCommand::Forward, 2, false}, {MenuCommand::Back, 1, false},
        {MenuCommand::Play, 1, true},     {MenuCommand::Play, 1, false},    {MenuCommand::Rewind, 0, false},
    };
    for (const Case& c : cases) {
        win::QueueMenuChoice(static_cast<win::UINT>(c.choice));
        RightClick();
        EXPECT_EQ(Frame(), c.frame) << static_cast<int>(c.choice);
        EXPECT_EQ(Playing(), c.playing) << static_cast<int>(c.choice);
    }
    EXPECT_EQ(win::LastTrackedMenu().owner, window_);
    // Loop is a switch as well and was on, so one choice turns it off.
    win::QueueMenuChoice(static_cast<win::UINT>(MenuCommand::Loop));
    RightClick();
    bool loop = true;
    player_->get_Loop(&loop);
    EXPECT_FALSE(loop);

    // With the menu off a right click shows nothing.
    ASSERT_EQ(player_->put_Menu(false), S_OK);
    // The clicks above left a tracked menu on record; without forgetting it the check below would
    // find that one.
    win::ForgetTrackedMenu();
    RightClick();
    EXPECT_EQ(win::LastTrackedMenu().menu, nullptr);
}

TEST_F(FlashWindow, ThePlayerOutlivesItsWindowWhileHeld) {
    // The fixture still shares ownership of the player, so destroying the window ends only the
    // link between the two.
    ASSERT_TRUE(win::DestroyWindow(window_));
    EXPECT_EQ(FindFlashPlayer(window_), nullptr);
    EXPECT_EQ(player_->Window(), nullptr);
    // Stepping by hand needs no window and still moves from frame 0 to 1.
    EXPECT_EQ(player_->Forward(), S_OK);
    EXPECT_EQ(Frame(), 1);
    Wait(500);
    EXPECT_EQ(Frame(), 1) << "no window, no timer";
}

}  // namespace
}  // namespace orv::platform::swf
