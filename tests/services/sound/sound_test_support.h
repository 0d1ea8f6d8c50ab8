#pragma once
// The sound commands called as compiled code calls them, through a bound command table, with the
// sound output started on the test device: the mixer's blocks land in the device's record, and the
// device hands buffers back only when a test says so. Every test ends with the output shut down
// and no sound left alive.

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "gen/client_commands.h"
#include "host/app/state/host_state.h"
#include "host/app/state/instance_folder.h"
#include "host/binding/command_binder.h"
#include "host/binding/live_records.h"
#include "platform/audio/test_wave_in.h"
#include "platform/audio/test_wave_out.h"
#include "services/files/file_object.h"
#include "services/files/standard_file_functions.h"
#include "services/sound/editing/edit_sound.h"
#include "services/sound/mixer/sound_output.h"
#include "services/sound/objects/sound_object.h"
#include "services/sound/recording/sound_record.h"
#include "tests/support/builders/sound_fixtures.h"
#include "tests/support/engine/bound_table.h"
#include "tests/support/programs/run_program.h"
#include "tests/support/system/disk_files.h"

namespace orv::test {

using namespace orv::host;
namespace sound = orv::services::sound;
namespace audio = orv::platform::audio;

class SoundTest : public ::testing::Test {
 protected:
    void SetUp() override {
        baselineRecords_ = LiveRecordCount();
        services::InitFileFunctionTable();
        audio::UseTestWaveOut(&device);
        sound::InitSoundOutput();
        CreateCallbackSlot();
    }
    void TearDown() override {
        FreeCallbackSlot();
        // The device plays out what is queued, as a real one would, so shutdown has nothing to wait for.
        if (device.device != nullptr) device.device->Complete(sound::kRingBuffers);
        sound::ShutdownSoundOutput();
        audio::UseTestWaveOut(nullptr);
        EXPECT_EQ(sound::Output().soundList.first, nullptr);
        EXPECT_EQ(sound::Output().playList.first, nullptr);
        EXPECT_EQ(LiveRecordCount(), baselineRecords_);
    }

    // Writes the bytes into the scratch folder; the file's path.
    std::string File(const std::string& name, const std::string& bytes) {
        const std::filesystem::path path = folder.path() / name;
        WriteDisk(path, bytes);
        return path.string();
    }
    std::string PathOf(const std::string& name) const { return (folder.path() / name).string(); }
    std::uintptr_t Load(const std::string& name, const std::string& bytes) {
        return cmd.LoadSound(File(name, bytes).c_str());
    }

    static sound::SoundObject& Record(std::uintptr_t handle) { return *sound::SoundFromHandle(handle); }

    // The blocks the device has received so far.
    std::size_t BlockCount() const { return device.blocks.size(); }
    // Sample `index` (left of frame i is 2i, right 2i + 1) of block `block`.
    std::int16_t Sample(std::size_t block, std::size_t index) const {
        const std::vector<std::uint8_t>& bytes = device.blocks.at(block);
        return static_cast<std::int16_t>(bytes.at(2 * index) | (bytes.at(2 * index + 1) << 8));
    }
    // The frames of every block received, as (left, right) samples in order.
    std::vector<std::int16_t> AllSamples() const {
        std::vector<std::int16_t> out;
        for (std::size_t b = 0; b < device.blocks.size(); ++b)
            for (std::size_t i = 0; i < device.blocks[b].size() / 2; ++i) out.push_back(Sample(b, i));
        return out;
    }
    // Hands back `count` buffers.
    std::size_t Complete(std::size_t count) { return device.device ? device.device->Complete(count) : 0; }

    audio::TestWaveOutRecord device;
    ScratchFolder folder;
    BoundTable bound{kBindQuietProbes};
    client::CommandCells cmd = bound.Cells();

 private:
    std::size_t baselineRecords_ = 0;
};

// Editable sounds and recording: the instance folder holds the sounds' files, and the recording
// device is the test device, which records the blocks a test feeds it.
class EditSoundTest : public SoundTest {
 protected:
    void SetUp() override {
        SoundTest::SetUp();
        audio::UseTestWaveIn(&input);
        std::string app;
        ASSERT_TRUE(CreateInstanceFolder(app));
    }
    void TearDown() override {
        SoundTest::TearDown();
        audio::UseTestWaveIn(nullptr);
        EXPECT_EQ(input.device, nullptr);  // every recording ended, the device closed
        RemoveInstanceFolders();
    }

    // The sound's own file as it stands on disk, header and data.
    static std::string DiskFile(std::uintptr_t handle) {
        const std::string& path = Record(handle).tempPath;
        // Flushed through the file layer, which then measures the file anew.
        if (services::PathShareRecord* share = services::FindPathShareRecord(path); share && share->files.first)
            services::RefreshTrackedSize(share->files.first->owner, false);
        return ReadDisk(path);
    }
    // The data bytes of the sound's own file as they stand on disk (its header skipped).
    static std::string DiskData(std::uintptr_t handle) { return DiskFile(handle).substr(44); }
    // The 16-bit sample at data byte `offset` of `bytes`.
    static std::int16_t SampleAt(const std::string& bytes, std::size_t offset) {
        return static_cast<std::int16_t>(static_cast<std::uint8_t>(bytes.at(offset)) | (bytes.at(offset + 1) << 8));
    }

    audio::TestWaveInRecord input;
};

}  // namespace orv::test
