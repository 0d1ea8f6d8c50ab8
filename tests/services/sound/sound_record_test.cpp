// Recording into editable sounds from the test recording device: its thread records the blocks a
// test feeds it, and the main thread's sound step writes them into every recording sound and shows
// them to the record callback.

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "tests/services/sound/sound_test_support.h"

namespace orv::test {
namespace {

// What the record callback saw, and on which thread (the callback runs on the test's thread).
struct CallbackLog {
    std::vector<std::thread::id> threads;
    std::vector<std::int32_t> frames;
    std::vector<std::int16_t> firstSamples;
};
CallbackLog g_log;

void LogBlock(std::int16_t* samples, std::int32_t frames, std::int32_t channels) {
    g_log.threads.push_back(std::this_thread::get_id());
    g_log.frames.push_back(frames * 10 + channels);
    g_log.firstSamples.push_back(samples[0]);
}

class SoundRecord : public EditSoundTest {
 protected:
    void SetUp() override {
        EditSoundTest::SetUp();
        g_log = {};
    }

    // A recorded block of `frames` frames: frame i holds (base + i, -(base + i)).
    static std::vector<std::uint8_t> Block(int base, int frames = 512) {
        const std::string pcm = StereoPcm16(
            frames, [&](std::int64_t i) { return base + i; }, [&](std::int64_t i) { return -(base + i); });
        return std::vector<std::uint8_t>(pcm.begin(), pcm.end());
    }
    // Has the device record the blocks, then runs the sound step that delivers them.
    void RecordBlocks(const std::vector<std::vector<std::uint8_t>>& blocks) {
        ASSERT_NE(input.device, nullptr);
        for (const auto& block : blocks) input.device->Feed(block);
        ASSERT_TRUE(input.device->WaitUntilRecorded(std::chrono::seconds(10)));
        cmd.HandleSound();
    }
};

TEST_F(SoundRecord, TwoRecordingSoundsEachReceiveEveryBlockAndTheCallbackRunsOnTheMainThread) {
    cmd.SetSoundRecordCallback(reinterpret_cast<void*>(&LogBlock));
    EXPECT_EQ(cmd.GetSoundRecordCallback(), reinterpret_cast<std::uintptr_t>(&LogBlock));
    const std::uintptr_t a = cmd.MakeEditSound(0);
    const std::uintptr_t b = cmd.MakeEditSound(0);
    ASSERT_EQ(cmd.StartSoundRecord(a), 1);
    ASSERT_EQ(cmd.StartSoundRecord(b), 1);
    EXPECT_EQ(cmd.IsSoundRecording(a), 1);
    EXPECT_EQ(input.events, (std::vector<std::string>{"open", "start"}));  // one device for both
    RecordBlocks({Block(0), Block(1000), Block(2000, 100)});
    for (const std::uintptr_t s : {a, b}) {
        EXPECT_EQ(cmd.GetSoundSampleCount(s), 1124);
        const std::string data = DiskData(s);
        ASSERT_EQ(data.size(), 1124u * 4);
        for (int f : {0, 511, 512, 1023, 1024, 1123}) {
            const int expected = f < 1024 ? (f / 512) * 1000 + f % 512 : 2000 + (f - 1024);
            EXPECT_EQ(SampleAt(data, f * 4), expected) << f;
            EXPECT_EQ(cmd.GetEditSoundSample(s, f, 1), -expected) << f;
        }
    }
    // The callback saw every block in order, with its frames and 2 channels, on this thread and
    // never on the device's.
    EXPECT_EQ(g_log.frames, (std::vector<std::int32_t>{5122, 5122, 1002}));
    EXPECT_EQ(g_log.firstSamples, (std::vector<std::int16_t>{0, 1000, 2000}));
    for (const std::thread::id id : g_log.threads) {
        EXPECT_EQ(id, std::this_thread::get_id());
        EXPECT_NE(id, input.device->thread());
    }
    // The device stays open while any sound's recording is set up.
    cmd.StopSoundRecord(a);
    EXPECT_EQ(cmd.IsSoundRecording(a), 0);
    EXPECT_NE(input.device, nullptr);
    RecordBlocks({Block(3000)});
    EXPECT_EQ(cmd.GetSoundSampleCount(a), 1124);
    EXPECT_EQ(cmd.GetSoundSampleCount(b), 1636);
    cmd.StopSoundRecord(b);
    EXPECT_EQ(input.device, nullptr);
    EXPECT_EQ(input.events, (std::vector<std::string>{"open", "start", "reset", "stop", "close"}));
    cmd.SetSoundRecordCallback(nullptr);
    EXPECT_EQ(cmd.GetSoundRecordCallback(), 0u);
    cmd.KillSound(a);
    cmd.KillSound(b);
}

TEST_F(SoundRecord, RecordingOverwritesFromTheRecordPositionAndResumesAfterAPause) {
    const std::uintptr_t s = cmd.MakeEditSound(0);
    cmd.SetEditSoundSampleCount(s, 1000);
    for (int f = 0; f < 1000; ++f) cmd.SetEditSoundSample(s, f, 0, 7);
    ASSERT_EQ(cmd.StartSoundRecord(s), 1);
    cmd.SetSoundRecordSamplePos(s, 900);
    EXPECT_EQ(cmd.GetSoundRecordSamplePos(s), 900);
    EXPECT_EQ(cmd.GetSoundRecordTimePos(s), 20);  // 900 x 1000 / 44,100, truncated
    RecordBlocks({Block(100, 200)});
    EXPECT_EQ(cmd.GetSoundSampleCount(s), 1100);  // passing the end lengthens the sound
    EXPECT_EQ(cmd.GetEditSoundSample(s, 899, 0), 7);
    EXPECT_EQ(cmd.GetEditSoundSample(s, 900, 0), 100);
    EXPECT_EQ(cmd.GetSoundRecordSamplePos(s), 900);  // the position as last set

    // Paused: blocks pass it by, the device stays open; resumed: appending goes on where it stopped.
    cmd.PauseSoundRecord(s);
    EXPECT_EQ(cmd.IsSoundRecording(s), 0);
    EXPECT_EQ(cmd.IsSoundRecordingPaused(s), 1);
    RecordBlocks({Block(5000, 50)});
    EXPECT_EQ(cmd.GetSoundSampleCount(s), 1100);
    ASSERT_EQ(cmd.StartSoundRecord(s), 1);
    EXPECT_EQ(cmd.IsSoundRecordingPaused(s), 0);
    RecordBlocks({Block(6000, 10)});
    EXPECT_EQ(cmd.GetSoundSampleCount(s), 1110);
    EXPECT_EQ(cmd.GetEditSoundSample(s, 1100, 0), 6000);
    EXPECT_EQ(input.events, (std::vector<std::string>{"open", "start"}));

    // Positions outside the sound are clamped to it.
    cmd.SetSoundRecordTimePos(s, -5);
    EXPECT_EQ(cmd.GetSoundRecordSamplePos(s), 0);
    cmd.SetSoundRecordTimePos(s, 10);  // 10 of the sound's 25 whole milliseconds
    EXPECT_EQ(cmd.GetSoundRecordSamplePos(s), 444);
    cmd.SetSoundRecordSamplePos(s, 5000);
    EXPECT_EQ(cmd.GetSoundRecordSamplePos(s), 1110);
    // A sound shorter than a millisecond has only its start to go to.
    const std::uintptr_t tiny = cmd.MakeEditSound(0);
    ASSERT_EQ(cmd.StartSoundRecord(tiny), 1);
    cmd.SetSoundRecordTimePos(tiny, 3);
    EXPECT_EQ(cmd.GetSoundRecordSamplePos(tiny), 0);
    cmd.KillSound(tiny);
    cmd.KillSound(s);  // ends the recording and closes the device
    EXPECT_EQ(input.device, nullptr);
}

TEST_F(SoundRecord, ABlockThatWouldTakeTheFileToTwoGigabytesIsDropped) {
    const std::uintptr_t s = cmd.MakeEditSound(0);
    ASSERT_EQ(cmd.StartSoundRecord(s), 1);
    // The sound is made 100 frames short of the most its file may hold by stretching the file
    // (sparse: nothing is written) and records from its end.
    constexpr std::int64_t kFrames = sound::kMaxEditFrames - 100;
    const std::string path = Record(s).tempPath;
    const auto fileSize = [&] { return static_cast<std::int64_t>(std::filesystem::file_size(path)); };
    std::filesystem::resize_file(path, 44 + kFrames * 4);
    services::PathShareRecord* share = services::FindPathShareRecord(path);
    ASSERT_NE(share, nullptr);
    services::RefreshTrackedSize(share->files.first->owner, true);
    Record(s).dataBytes = static_cast<std::uint32_t>(kFrames * 4);
    sound::RecomputeSoundLength(Record(s));
    cmd.SetSoundRecordSamplePos(s, static_cast<std::int32_t>(kFrames));
    // A block of 512 frames would take the file to 2 GB: it is dropped.
    RecordBlocks({Block(0)});
    EXPECT_EQ(fileSize(), 44 + kFrames * 4);
    EXPECT_EQ(cmd.GetSoundSampleCount(s), kFrames);
    EXPECT_EQ(cmd.IsSoundRecording(s), 1);
    // A block of the 100 frames left fits, to the last frame.
    RecordBlocks({Block(7, 100)});
    EXPECT_EQ(fileSize(), 44 + sound::kMaxEditFrames * 4);
    EXPECT_LT(fileSize(), std::int64_t{1} << 31);
    EXPECT_EQ(cmd.GetSoundSampleCount(s), sound::kMaxEditFrames);
    EXPECT_EQ(cmd.GetEditSoundSample(s, static_cast<std::int32_t>(sound::kMaxEditFrames - 1), 1), -106);
    cmd.KillSound(s);
}

TEST_F(SoundRecord, BlocksRecordedBeforeACommandChangesARecordingGoWhereTheyBelong) {
    const std::uintptr_t a = cmd.MakeEditSound(0);
    const std::uintptr_t b = cmd.MakeEditSound(0);
    ASSERT_EQ(cmd.StartSoundRecord(a), 1);
    input.device->Feed(Block(10, 20));
    ASSERT_TRUE(input.device->WaitUntilRecorded(std::chrono::seconds(10)));
    // No sound step ran: the block still goes to a only, before b starts and a stops.
    ASSERT_EQ(cmd.StartSoundRecord(b), 1);
    input.device->Feed(Block(20, 30));
    ASSERT_TRUE(input.device->WaitUntilRecorded(std::chrono::seconds(10)));
    cmd.StopSoundRecord(a);
    EXPECT_EQ(cmd.GetSoundSampleCount(a), 50);
    EXPECT_EQ(cmd.GetSoundSampleCount(b), 30);
    EXPECT_EQ(cmd.GetEditSoundSample(b, 0, 0), 20);
    // Saving a sound ends its recording first.
    ASSERT_EQ(cmd.SaveSoundWav(b, PathOf("b.wav").c_str()), 1);
    EXPECT_EQ(cmd.IsSoundRecording(b), 0);
    EXPECT_EQ(input.device, nullptr);
    EXPECT_EQ(ReadDisk(PathOf("b.wav")).size(), 44u + 30 * 4);
    cmd.KillSound(a);
    cmd.KillSound(b);
}

// The program's block writes and the recorded blocks reach the sound's file through different
// streams; whichever came later must be what reads back, whatever is still buffered.
TEST_F(SoundRecord, ProgramWritesAndRecordedBlocksLandInTheOrderTheyHappened) {
    const std::uintptr_t s = cmd.MakeEditSound(0);
    ASSERT_EQ(cmd.StartSoundRecord(s), 1);
    input.device->Feed(Block(100, 512));
    ASSERT_TRUE(input.device->WaitUntilRecorded(std::chrono::seconds(10)));
    // The block is recorded but not yet delivered: the program's write below came later in time
    // only when the block is delivered first, so the delivery order decides which bytes win.
    cmd.SetEditSoundSampleCount(s, 2186);
    std::vector<std::uint8_t> ones(400, 0x11);
    ASSERT_EQ(cmd.WriteEditSoundSamplesFromPtr(s, ones.data(), 0, 400), 400);
    cmd.StopSoundRecord(s);  // delivers the block at the record position, frame 0
    EXPECT_EQ(cmd.GetEditSoundSample(s, 0, 0), 100) << "the block delivered last was overwritten";
    EXPECT_EQ(cmd.GetEditSoundSample(s, 511, 1), -611);
    EXPECT_EQ(cmd.GetEditSoundSample(s, 512, 0), 0);

    // A write after a delivered block stays on top of it.
    ASSERT_EQ(cmd.StartSoundRecord(s), 1);
    RecordBlocks({Block(300, 512)});
    ASSERT_EQ(cmd.WriteEditSoundSamplesFromPtr(s, ones.data(), 0, 400), 400);
    cmd.StopSoundRecord(s);
    EXPECT_EQ(cmd.GetEditSoundSample(s, 0, 0), 0x1111);
    EXPECT_EQ(cmd.GetEditSoundSample(s, 100, 0), 400);
    cmd.KillSound(s);
}

TEST_F(SoundRecord, WithoutARecordingDeviceRecordingFailsCleanly) {
    const std::uintptr_t s = cmd.MakeEditSound(10);
    input.failOpen = true;
    EXPECT_EQ(cmd.StartSoundRecord(s), 0);
    EXPECT_EQ(cmd.IsSoundRecording(s), 0);
    EXPECT_EQ(Record(s).recordState, nullptr);
    cmd.SetSoundRecordSamplePos(s, 5);
    EXPECT_EQ(cmd.GetSoundRecordSamplePos(s), 0);
    cmd.PauseSoundRecord(s);
    EXPECT_EQ(cmd.IsSoundRecordingPaused(s), 0);
    cmd.StopSoundRecord(s);
    EXPECT_TRUE(input.events.empty());
    // A device that opens but cannot start is closed again.
    input.failOpen = false;
    input.failStart = true;
    EXPECT_EQ(cmd.StartSoundRecord(s), 0);
    EXPECT_EQ(input.device, nullptr);
    EXPECT_EQ(input.events, (std::vector<std::string>{"open", "start", "reset", "stop", "close"}));
    input.failStart = false;
    EXPECT_EQ(cmd.StartSoundRecord(s), 1);  // and the next start opens afresh
    cmd.KillSound(s);
}

}  // namespace
}  // namespace orv::test
