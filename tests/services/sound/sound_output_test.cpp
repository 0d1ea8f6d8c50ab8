// The sound output's start-up and shutdown: a ring that cannot be allocated fails start-up with its
// fatal box, and shutdown lets the device play every queued buffer and hand it back (or, after a
// bound, resets it) before it closes the device.

#include <atomic>
#include <memory>
#include <thread>

#include "host/app/lifecycle/application.h"
#include "platform/audio/null_wave_out.h"
#include "platform/mfc/win_thread.h"
#include "runtime/engine_assembly.h"
#include "tests/services/sound/sound_test_support.h"

namespace orv::test {
namespace {

using SoundOutputLife = SoundTest;

// The device without sound, watched: whether it was reset, and how many buffers it handed back
// (having played them) before it was closed.
struct WatchedWaveOut : audio::NullWaveOut {
    using NullWaveOut::NullWaveOut;
    void Reset() override {
        ++resets;
        NullWaveOut::Reset();
    }
    void Close() override {
        returnedAtClose = returned.load();
        NullWaveOut::Close();
    }
    void OnReturned(audio::WaveHeader* header) override {
        ++returned;
        NullWaveOut::OnReturned(header);
    }
    static inline int resets = 0;
    static inline std::atomic<int> returned{0};
    static inline int returnedAtClose = -1;
};

TEST_F(SoundOutputLife, ShutdownLetsTheDevicePlayWhatWasQueuedBeforeClosingIt) {
    sound::ShutdownSoundOutput();  // again on the watched device
    audio::SetWaveOutOpener([](const audio::WaveFormat& format, audio::WaveOutCallback callback,
                               std::uintptr_t instance) -> std::unique_ptr<audio::WaveOutDevice> {
        return std::make_unique<WatchedWaveOut>(format, callback, instance);
    });
    struct Case {
        float scale;
        int queued;
    };
    // The default scale queues 20 buffers (about 232 ms), a scale of 2 twice as many.
    for (const Case c : {Case{1.0f, 20}, Case{2.0f, 40}}) {
        WatchedWaveOut::resets = 0;
        WatchedWaveOut::returned = 0;
        WatchedWaveOut::returnedAtClose = -1;
        sound::InitSoundOutput();
        cmd.SetMasterSoundBufferScale(c.scale);
        const std::uintptr_t s = Load("long.wav", CountingWav(44100));
        cmd.StartSound(s);
        cmd.HandleSound();
        ASSERT_EQ(sound::FreeBufferCount(), sound::kRingBuffers - c.queued) << c.scale;
        sound::ShutdownSoundOutput();
        EXPECT_EQ(WatchedWaveOut::resets, 0) << c.scale;
        EXPECT_EQ(WatchedWaveOut::returnedAtClose, c.queued) << c.scale;
    }
    cmd.SetMasterSoundBufferScale(1.0f);
    audio::UseTestWaveOut(&device);
    sound::InitSoundOutput();
}

TEST_F(SoundOutputLife, ADeviceThatStopsHandingBuffersBackHoldsShutdownForABoundedTime) {
    for (const bool stuck : {false, true}) {
        SCOPED_TRACE(stuck ? "a device that never hands its buffers back" : "a device that does on a reset");
        device.events.clear();
        device.stuckOnReset = stuck;
        if (sound::Output().ring == nullptr) sound::InitSoundOutput();
        const std::uintptr_t s = Load("long.wav", CountingWav(44100));
        cmd.StartSound(s);
        cmd.HandleSound();
        ASSERT_EQ(sound::FreeBufferCount(), 180);
        sound::ShutdownSoundOutput();  // returns: the wait is bounded, a reset the last resort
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
