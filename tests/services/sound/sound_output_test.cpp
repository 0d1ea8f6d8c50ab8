// The sound output's start-up and shutdown: a ring that cannot be allocated fails start-up with its
// fatal box, and shutdown gets every buffer back from the device (or gives up after a bound)
// before it closes the device.

#include <thread>

#include "host/app/lifecycle/application.h"
#include "platform/mfc/win_thread.h"
#include "runtime/engine_assembly.h"
#include "tests/services/sound/sound_test_support.h"

namespace orv::test {
namespace {

using SoundOutputLife = SoundTest;

TEST_F(SoundOutputLife, ShutdownResetsTheDeviceSoEveryQueuedBufferComesBack) {
    for (const bool stuck : {false, true}) {
        SCOPED_TRACE(stuck ? "a device that never hands its buffers back" : "a device that does on a reset");
        device.events.clear();
        device.stuckOnReset = stuck;
        if (sound::Output().ring == nullptr) sound::InitSoundOutput();
        const std::uintptr_t s = Load("long.wav", CountingWav(44100));
        cmd.StartSound(s);
        cmd.HandleSound();
        ASSERT_EQ(sound::FreeBufferCount(), 180);
        sound::ShutdownSoundOutput();  // returns: the wait is bounded
        EXPECT_EQ(device.events, (std::vector<std::string>{"open", "reset", "close"}));
        EXPECT_EQ(device.device, nullptr);
        EXPECT_EQ(sound::Output().soundList.first, nullptr);
    }
}

TEST(SoundOutputStartUp, ARingThatCannotBeAllocatedShowsItsBoxAndFailsStartUp) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            platform::mfc::CWinThread mainThread;  // what the class library's entry provides
            mainThread.AttachToCurrentThread();
            host::Host().mainThread = std::this_thread::get_id();
            sound::SetRingAllocator([](std::size_t, std::size_t) -> void* { return nullptr; });
            runtime::AssembleEngine();
            const bool started = host::StartApplication();
            std::exit(!started && host::Host().fatalBeforeRun ? 42 : 1);
        },
        ::testing::ExitedWithCode(42),
        "caption=\"Debug Error\" icon=error buttons=OK text=\"Memory too low to start application\"\n$");
}

}  // namespace
}  // namespace orv::test
