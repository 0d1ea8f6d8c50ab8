#include "host/app/lifecycle/shutdown.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <thread>
#include <vector>

#include "gen/commands/app.h"
#include "host/app/lifecycle/program_end.h"
#include "host/app/state/developer_data.h"
#include "host/app/state/host_state.h"
#include "tests/host/app/recording_subsystems.h"

namespace orv {

using namespace orv::host;
namespace {

using Trace = std::vector<std::string>;

// The teardown order: compiled-code objects first, the physics thread stopped through the world
// deletions before physics goes, the GUI before the services it uses, plug-ins and the command
// lock last.
const Trace kSubsystemOrder = {"ShutdownCompiledObjects",
                               "ShutdownCpuUsage",
                               "FreeDxWindowTextLines",
                               "FreeSurfaceGrids",
                               "DeleteAllWorlds",
                               "WaitForPhysicsThreadStop",
                               "RunPhysicsCommandExecutor",
                               "ShutdownPhysics",
                               "DeleteWorldListLock",
                               "Reset3DSoundChannels",
                               "DeleteNativeModelReadersAndWriters",
                               "CloseTweenStepPool",
                               "DeleteAllAnimTracks",
                               "DeleteAllSurfaces",
                               "FreeListNodePools",
                               "DeleteAllBrushes",
                               "DeleteAllShaderHandles",
                               "Free3DFontTextures",
                               "DeleteAllTextureHandles",
                               "DeleteAllViewports",
                               "DeleteZGroupsAndWorldGroups",
                               "ShutdownGuiCore",
                               "ShutdownAviFiles",
                               "ShutdownXmlDocuments",
                               "ShutdownTrayIcons",
                               "ShutdownJoysticks",
                               "ShutdownTimers",
                               "ShutdownSoundOutput",
                               "ShutdownNetwork",
                               "ShutdownFiles",
                               "ShutdownDirectories",
                               "ShutdownDataFiles",
                               "ShutdownBanks",
                               "ShutdownPluginsAndCommandLock"};

TEST(Shutdown, SubsystemsGoInTheirFixedOrder) {
    test::InstalledRecorder installed;
    host::ShutdownSubsystems();
    EXPECT_EQ(installed.recorder.trace, kSubsystemOrder);
}

test::RecordingSubsystems* g_recorder = nullptr;
void RecordShutdownCallback() { g_recorder->trace.push_back("shutdown callback"); }

// Shuts down twice and ends the process with 0 when the trace shows one shutdown whose callback
// came first, and the callback guard was gone afterwards.
[[noreturn]] void ShutDownTwiceAndCheck() {
    test::InstalledRecorder installed;
    g_recorder = &installed.recorder;
    host::WriteDeveloperCell(host::kShutdownCallbackCell, reinterpret_cast<std::uintptr_t>(&RecordShutdownCallback));
    host::CreateCallbackSlot();
    host::ShutdownApplication();
    bool guardGone = host::IsOutsideCallback() && !host::TryEnterCallback();
    host::ShutdownApplication();
    Trace expected = {"shutdown callback", "StopProgramThreads", "EndHighPerformanceMode", "ReleaseThreadServices",
                      "UnlinkMainWindow"};
    expected.insert(expected.end(), kSubsystemOrder.begin(), kSubsystemOrder.end());
    if (installed.recorder.trace != expected || !guardGone) {
        for (const auto& s : installed.recorder.trace) std::fprintf(stderr, "%s\n", s.c_str());
        std::exit(1);
    }
    std::exit(0);
}

// The whole sequence runs once; the shutdown callback comes first, then the callback guard goes
// before threads and subsystems. Runs in a child, since a process shuts down only once.
TEST(Shutdown, RunsOnceWithTheShutdownCallbackFirst) {
    GTEST_FLAG_SET(death_test_style, "fast");
    EXPECT_EXIT(ShutDownTwiceAndCheck(), ::testing::ExitedWithCode(0), "");
}

// End on the main thread of a running program leaves by the one jump; a second end does nothing.
TEST(End, OnTheMainThreadJumpsOnce) {
    GTEST_FLAG_SET(death_test_style, "fast");
    EXPECT_EXIT(
        {
            host::Host().mainThread = std::this_thread::get_id();
            host::Host().endPointSaved = true;
            int jumps = 0;
            bool laterStatementRan = false;
            try {
                cmd::End(1);
                laterStatementRan = true;
            } catch (const ProgramEndJump&) {
                ++jumps;
            }
            std::int32_t second = host::EndProgram(true);  // for example a window destroyed during shutdown
            std::exit(jumps == 1 && !laterStatementRan && second == 0 ? 0 : 1);
        },
        ::testing::ExitedWithCode(0), "");
}

TEST(End, InsideACallbackIsIgnored) {
    GTEST_FLAG_SET(death_test_style, "fast");
    EXPECT_EXIT(
        {
            host::Host().mainThread = std::this_thread::get_id();
            host::Host().endPointSaved = true;
            host::CreateCallbackSlot();
            host::TryEnterCallback();
            cmd::End(1);  // returns: the program keeps running
            host::LeaveCallback();
            std::exit(host::Host().jumped ? 1 : 0);
        },
        ::testing::ExitedWithCode(0), "");
}

}  // namespace
}  // namespace orv
