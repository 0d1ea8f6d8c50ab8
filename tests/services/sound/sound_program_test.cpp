// Runs a bound program whose sound is mixed by the main-loop step on SDL's audio device (its
// "dummy" driver, which plays nowhere at real-time pace), and whose last sound is stopped by the
// shutdown.

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "tests/support/builders/sound_fixtures.h"
#include "tests/support/programs/run_program.h"
#include "tests/support/system/disk_files.h"

namespace orv::test {
namespace {

TEST(SoundProgram, TheMainLoopStepPlaysASoundToItsEndAndShutdownStopsTheRest) {
    ScratchFolder folder;
    // 0.1 s of 22,050 Hz mono: the step resamples it to 4,410 output frames.
    WavHeader header;
    header.channels = 1;
    header.rate = 22050;
    const std::string wav = MakeWav(header, std::string(2 * 2205, '\x10'));
    WriteDisk(folder.path() / "tone.wav", wav);
    ::setenv("SDL_AUDIODRIVER", "dummy", 1);
    const ProgramRun run = RunProgram(std::string(PROGRAMS_DIR) + "/sound_playback", folder.path());
    ::unsetenv("SDL_AUDIODRIVER");
    EXPECT_EQ(run.err,
              "[MessageBox] caption=\"Sound\" icon=none buttons=OK text=\"played to the end, 100 ms, saved 1\"\n");
    EXPECT_EQ(run.exitCode, 0);
    const std::string copy = ReadDisk(folder.path() / "copy.wav");
    ASSERT_EQ(copy.size(), 44u + 4410u * 4u);
    EXPECT_EQ(copy.substr(44, 4), std::string("\x10\x10\x10\x10"));
}

}  // namespace
}  // namespace orv::test
