// The joystick commands on test devices: what the start-up finds, the one-poll delay of everything
// the commands see, the direction rule, press counts and change reports.

#include <gtest/gtest.h>

#include <string>
#include <utility>

#include "host/app/state/host_state.h"
#include "platform/joystick/joystick_devices.h"
#include "services/joystick/joystick_tables.h"
#include "tests/support/engine/bound_table.h"

namespace orv {
namespace {

namespace pj = platform::joystick;
namespace js = services::joystick;

// Plugs test devices, writes their position fields directly and checks what the commands return.
// PollJoysticks carries a device's reading into the tables, and the commands see it one poll
// later, so most tests poll twice between a change and its expectation. InitJoysticks starts a
// fresh round, in which the devices are found at the first command or at the poll after the
// start-up's own step. Device slots count from 0 and the commands' joystick numbers from 1, so
// slot 4 is joystick 5. Teardown releases the joysticks while the test devices are still in use.
class Joysticks : public ::testing::Test {
 protected:
    void SetUp() override {
        pj::UseTestJoysticks();
        host::Host().mainWindow = reinterpret_cast<platform::mfc::CWnd*>(&fakeWindow);  // only its presence counts
    }
    void TearDown() override {
        js::ReleaseJoysticks();
        // The window is cleared before InitJoysticks runs, because a start-up without a main
        // window finds no joysticks. Swapping the two lines would let this test's plugged devices
        // through.
        host::Host().mainWindow = nullptr;
        js::InitJoysticks();  // nothing present for the tests that follow
        pj::UseRealJoysticks();
    }

    // Tells "no text written" from a written text by comparing pointers: the cell goes in holding
    // a local array, and a cell that still points there was left alone. That array must not reach
    // Free, hence the early return. Otherwise the text is copied first, since Free ends the life
    // of the cell's text.
    std::string Name(std::int32_t joystick) {
        char lent[] = "lent";
        char* cell = lent;
        cmd.JoyName(&cell, joystick);
        if (cell == lent) return "<no text>";
        std::string name = cell;
        cmd.Free(cell);
        return name;
    }

    int fakeWindow = 0;
    test::BoundTable bound{host::kBindQuietProbes};
    client::CommandCells cmd = bound.Cells();
};

TEST_F(Joysticks, TheStartUpFindsTheAttachedJoysticksOnlyWithAMainWindow) {
    pj::PlugTestJoystick(0, "First Pad");
    pj::PlugTestJoystick(4, "Fifth Stick");
    js::InitJoysticks();
    // The first command after the start-up fixes the set of joysticks, here slots 0 and 4. The gap
    // between them does not shift the numbers: slot 4 stays joystick 5.
    EXPECT_EQ(cmd.JoyCount(), 2);
    EXPECT_EQ(Name(1), "First Pad");
    EXPECT_EQ(Name(5), "Fifth Stick");
    EXPECT_EQ(Name(2), "<no text>");
    EXPECT_EQ(Name(0), "<no text>");
    EXPECT_EQ(Name(16), "<no text>");

    // Plugged in later: not seen until the next start-up.
    pj::PlugTestJoystick(1, "Late");
    EXPECT_EQ(cmd.JoyCount(), 2);

    host::Host().mainWindow = nullptr;
    js::InitJoysticks();
    EXPECT_EQ(cmd.JoyCount(), 0);
}

// The devices are started at first use, not at start-up: a joystick plugged in after start-up but
// before the first command, or before the first poll after the start-up's own step, is found.
TEST_F(Joysticks, TheJoysticksAreFoundAtTheFirstCommandOrThePollAfterTheStartUpStep) {
    js::InitJoysticks();
    pj::PlugTestJoystick(0, "Early Bird");
    js::PollJoysticks();  // the start-up's own step
    EXPECT_EQ(cmd.JoyCount(), 1);
    EXPECT_EQ(Name(1), "Early Bird");

    js::InitJoysticks();
    pj::PlugTestJoystick(2, "Third");
    js::PollJoysticks();  // the start-up's own step
    pj::TestJoystick& late = pj::PlugTestJoystick(3, "Fourth");
    late.position.buttons = 1;
    js::PollJoysticks();  // finds the joysticks and reads them
    pj::PlugTestJoystick(4, "Too Late");
    // Slot 0 is still plugged from the first half, so the count is slots 0, 2 and 3. Slot 4 came
    // after the poll that fixed the set.
    EXPECT_EQ(cmd.JoyCount(), 3);
    EXPECT_EQ(cmd.JoyDown(0, 4), 1) << "the press is visible after the poll that found the joystick";
}

TEST_F(Joysticks, CommandsSeeWhatThePollBeforeTheLatestOneRead) {
    pj::TestJoystick& pad = pj::PlugTestJoystick(2, "Pad");
    js::InitJoysticks();
    pad.position.xPos = 100;
    pad.position.yPos = 200;
    pad.position.zPos = 300;
    pad.position.rPos = 400;
    pad.position.uPos = 500;
    pad.position.vPos = 600;
    pad.position.pov = 9000;
    // Button n is bit n of the mask, and JoyDown takes the button first and the joystick second:
    // bit 5 in slot 2 is JoyDown(5, 3).
    pad.position.buttons = 1u << 5;
    js::PollJoysticks();
    EXPECT_EQ(cmd.JoyX(3), 0);
    EXPECT_EQ(cmd.JoyHat(3), 0);
    EXPECT_EQ(cmd.JoyDown(5, 3), 0);
    EXPECT_EQ(cmd.GetJoy(), 0);

    // The new value is set before the poll, yet JoyX still gives 100 after it: that poll makes the
    // earlier reading visible and holds 111 back until the next one.
    pad.position.xPos = 111;
    js::PollJoysticks();
    EXPECT_EQ(cmd.JoyX(3), 100);
    EXPECT_EQ(cmd.JoyY(3), 200);
    EXPECT_EQ(cmd.JoyZ(3), 300);
    EXPECT_EQ(cmd.JoyThrottle(3), 400);
    EXPECT_EQ(cmd.JoyU(3), 500);
    EXPECT_EQ(cmd.JoyV(3), 600);
    EXPECT_EQ(cmd.JoyHat(3), 9000);
    EXPECT_EQ(cmd.JoyDown(5, 3), 1);
    js::PollJoysticks();
    EXPECT_EQ(cmd.JoyX(3), 111);
}

TEST_F(Joysticks, DirectionIsOneAtZeroMinusOneAtTheMaximumAndZeroBetween) {
    pj::TestJoystick& pad = pj::PlugTestJoystick(0, "Pad");
    pad.caps.zMax = 0;  // an axis the device reports no range for
    pad.caps.rMax = 255;
    js::InitJoysticks();
    struct Case {
        std::uint32_t reading;
        std::int32_t x;
    };
    // The values fit 1 - 2 * reading / 65535 cut towards zero. A reading of 1 gives 0.99997 and so
    // 0, and 98303 gives -2.00002 and so -2. Readings above the maximum are not clamped, which is
    // why the last two go below -1.
    const Case cases[] = {{0, 1},     {1, 0},      {16383, 0},  {32767, 0},  {32768, 0},
                          {65534, 0}, {65535, -1}, {98303, -2}, {131070, -3}};
    for (const Case& c : cases) {
        pad.position.xPos = pad.position.yPos = pad.position.uPos = pad.position.vPos = c.reading;
        // The first poll takes the reading and the second makes it visible. With one poll each
        // case would be checked against the reading before it.
        js::PollJoysticks();
        js::PollJoysticks();
        EXPECT_EQ(cmd.JoyXDir(1), c.x) << c.reading;
        EXPECT_EQ(cmd.JoyYDir(1), c.x) << c.reading;
        EXPECT_EQ(cmd.JoyUDir(1), c.x) << c.reading;
        EXPECT_EQ(cmd.JoyVDir(1), c.x) << c.reading;
    }
    pad.position.zPos = 0;
    pad.position.rPos = 255;
    js::PollJoysticks();
    js::PollJoysticks();
    EXPECT_EQ(cmd.JoyZDir(1), 0) << "no range, no direction";
    EXPECT_EQ(cmd.JoyThrottleDir(1), -1) << "the throttle follows its own maximum";
    EXPECT_EQ(cmd.JoyXDir(2), 0) << "an absent joystick";
}

TEST_F(Joysticks, AHeldButtonCountsOnePressVisibleFromTheNextPollAndReadOnce) {
    pj::TestJoystick& pad = pj::PlugTestJoystick(0, "Pad");
    js::InitJoysticks();
    pad.position.buttons = 1u << 31;
    js::PollJoysticks();  // sees the press
    EXPECT_EQ(cmd.JoyHit(31, 1), 0) << "not visible before the next poll";
    // The first of these two polls makes the press visible. The second finds the button still
    // down, which adds no further press.
    js::PollJoysticks();
    js::PollJoysticks();  // still held
    EXPECT_EQ(cmd.JoyHit(31, 1), 1);
    EXPECT_EQ(cmd.JoyHit(31, 1), 0);
    js::PollJoysticks();
    EXPECT_EQ(cmd.JoyHit(31, 1), 0) << "a press is read once";

    // Released and pressed again between polls that the program does not read: both presses count.
    pad.position.buttons = 0;
    // Each change gets a poll of its own, because a release and a press between two polls would
    // leave the mask looking unchanged. The polls see up, down, up, down, and the extra one at the
    // end makes the second press visible, giving 2.
    js::PollJoysticks();
    pad.position.buttons = 1u << 31;
    js::PollJoysticks();
    pad.position.buttons = 0;
    js::PollJoysticks();
    pad.position.buttons = 1u << 31;
    js::PollJoysticks();
    js::PollJoysticks();
    EXPECT_EQ(cmd.JoyHit(31, 1), 2);

    // Numbers outside the ranges give 0 and take nothing.
    const std::pair<std::int32_t, std::int32_t> outside[] = {{32, 1}, {-1, 1}, {31, 0}, {31, 16}, {31, 2}};
    for (auto [button, joystick] : outside) {
        EXPECT_EQ(cmd.JoyDown(button, joystick), 0) << button << ", " << joystick;
        EXPECT_EQ(cmd.JoyHit(button, joystick), 0) << button << ", " << joystick;
    }
    // Button 31 is still held on joystick 1, so the zeros above come from the numbers asked for
    // and not from an idle pad.
    EXPECT_EQ(cmd.JoyDown(31, 1), 1);
}

TEST_F(Joysticks, FlushJoyConsumesTheVisiblePressesOfOneOrAllJoysticks) {
    pj::TestJoystick& first = pj::PlugTestJoystick(0, "First");
    pj::TestJoystick& second = pj::PlugTestJoystick(1, "Second");
    js::InitJoysticks();
    // The first poll reads both buttons down, the second makes the presses visible and the third
    // reads the release. Without the release the next call would find the buttons still held and
    // count nothing.
    auto pressBoth = [&] {
        first.position.buttons = second.position.buttons = 0b11;
        js::PollJoysticks();
        js::PollJoysticks();
        first.position.buttons = second.position.buttons = 0;
        js::PollJoysticks();
    };
    pressBoth();
    cmd.FlushJoy(2);
    EXPECT_EQ(cmd.JoyHit(0, 2), 0);
    EXPECT_EQ(cmd.JoyHit(1, 1), 1);
    pressBoth();
    // Joystick 0 stands for all of them. Button 0 of joystick 1 was not read after the first
    // round, so the flush has to take presses from both rounds there.
    cmd.FlushJoy(0);
    for (std::int32_t joystick : {1, 2})
        for (std::int32_t button : {0, 1}) EXPECT_EQ(cmd.JoyHit(button, joystick), 0);
    cmd.FlushJoy(16);  // nothing to flush
}

TEST_F(Joysticks, GetJoyReportsEachChangeOnceLowestJoystickFirst) {
    pj::TestJoystick& first = pj::PlugTestJoystick(3, "Fourth");
    pj::TestJoystick& second = pj::PlugTestJoystick(7, "Eighth");
    js::InitJoysticks();
    first.position.buttons = second.position.buttons = 1;
    js::PollJoysticks();
    EXPECT_EQ(cmd.GetJoy(), 0) << "not visible before the next poll";
    js::PollJoysticks();
    // The result is a joystick number, so slot 3 reports as 4 and slot 7 as 8, and 0 means that no
    // change is left. Both changed in the same poll, and the lower number comes out first.
    EXPECT_EQ(cmd.GetJoy(), 4);
    EXPECT_EQ(cmd.GetJoy(), 8);
    EXPECT_EQ(cmd.GetJoy(), 0);
    js::PollJoysticks();
    js::PollJoysticks();
    EXPECT_EQ(cmd.GetJoy(), 0) << "a change is reported once";
    // A release counts as a change just as a press does. The other pad stays held and is not
    // reported again.
    second.position.buttons = 0;  // released
    js::PollJoysticks();
    js::PollJoysticks();
    EXPECT_EQ(cmd.GetJoy(), 8);
    EXPECT_EQ(cmd.GetJoy(), 0);
}

}  // namespace
}  // namespace orv
