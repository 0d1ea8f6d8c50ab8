// Worlds: the list, the current and default world, killing, time, and a world's physics world
// with the physics thread's hand-shake.
#include <algorithm>
#include <atomic>
#include <chrono>
#include <thread>

#include "host/binding/live_records.h"
#include "tests/scene/scene_fixture.h"
#include "tests/scene/scene_invariants.h"

namespace orv::scene::test {
namespace {

using host::HandleType;

using WorldTest = SceneTest;

// Covers the life of worlds and of the physics world each can hold. One group of tests makes and
// kills worlds and looks at the list, the current and default world and the live-record check. The
// other counts the users of a physics world through AcquireWorldPhysics and ReleaseWorldPhysics,
// which must be paired, and reads the recorded hook calls to see the order in which shared objects
// and worlds come and go. With several processors a real thread joins in, and the two sides signal
// each other through the `started` and `stopping` flags.
TEST_F(WorldTest, TheFirstWorldIsCurrentAndDefaultAndNewWorldsFollowInTheList) {
    EXPECT_EQ(cmd.GetWorldCount(), 1);
    EXPECT_EQ(cmd.GetCurrentWorld(), H(world));
    EXPECT_EQ(DefaultWorld(), world);
    EXPECT_EQ(cmd.GetWorldEntCount(H(world)), 0) << "no default light while there are no lights";
    const std::uintptr_t second = cmd.MakeWorld();
    ASSERT_NE(second, 0u);
    EXPECT_TRUE(host::IsLiveRecord(second, HandleType::World3D));
    EXPECT_EQ(cmd.GetWorldCount(), 2);
    EXPECT_EQ(cmd.GetWorld(0), H(world));
    EXPECT_EQ(cmd.GetWorld(1), second);
    // One past the last index and a negative index both give 0 instead of reading outside the
    // list.
    EXPECT_EQ(cmd.GetWorld(2), 0u);
    EXPECT_EQ(cmd.GetWorld(-1), 0u);
    // Making a world does not switch to it; that takes SetCurrentWorld.
    EXPECT_EQ(cmd.GetCurrentWorld(), H(world));
    EXPECT_EQ(cmd.GetWorldTime(second), 1.0f);
    EXPECT_EQ(cmd.GetWorldEnt(second, 0), 0u);
    engine.dxWindows = false;
    EXPECT_EQ(cmd.MakeWorld(), 0u);
}

TEST_F(WorldTest, KillWorldKeepsTheDefaultWorldAndHandsCurrentToTheFirstWorld) {
    const std::uintptr_t second = cmd.MakeWorld();
    const std::uintptr_t third = cmd.MakeWorld();
    // Pivots go into the current world, so the two below belong to `third` and should die with it.
    cmd.SetCurrentWorld(third);
    const std::uintptr_t pivot = cmd.MakePivot(0);
    // A child pivot, so killing the world has to cope with an entity that goes away with its
    // parent.
    cmd.MakePivot(pivot);
    // The default world refuses to be killed, which gives the current world somewhere to fall back
    // to.
    cmd.KillWorld(H(world));
    EXPECT_EQ(cmd.GetWorldCount(), 3) << "the default world stays";
    cmd.KillWorld(third);
    EXPECT_FALSE(host::IsLiveRecord(third, HandleType::World3D));
    EXPECT_FALSE(host::IsLiveRecord(pivot, HandleType::Entity)) << "its entities die with it";
    EXPECT_EQ(cmd.GetCurrentWorld(), H(world));
    EXPECT_EQ(cmd.GetWorldCount(), 2);
    const std::uint64_t misses = host::LiveRecordMisses();
    cmd.KillWorld(third);  // stale: refused by the check
    EXPECT_EQ(cmd.GetWorldEntCount(third), 0);
    // The rise in the miss counter shows that the handle was turned away by the record check and
    // that the freed world was not read.
    EXPECT_GT(host::LiveRecordMisses(), misses);
    EXPECT_EQ(cmd.GetWorld(1), second);
}

TEST_F(WorldTest, ACompanionWorldGoesOnlyWithItsOwner) {
    const std::uintptr_t owner = cmd.MakeWorld();
    const std::uintptr_t companion = cmd.MakeWorld();
    // Ties the lifetime of the second world to the first, so a direct kill of the companion is
    // ignored.
    AttachCompanionWorld(*reinterpret_cast<WorldRecord*>(owner), *reinterpret_cast<WorldRecord*>(companion));
    cmd.KillWorld(companion);
    EXPECT_TRUE(host::IsLiveRecord(companion, HandleType::World3D)) << "the owner still needs it";
    EXPECT_EQ(cmd.GetWorldCount(), 3);
    cmd.KillWorld(owner);
    EXPECT_FALSE(host::IsLiveRecord(companion, HandleType::World3D));
    // Killing the owner took two worlds off the list of three.
    EXPECT_EQ(cmd.GetWorldCount(), 1);
}

TEST_F(WorldTest, PhysicsWorldsAreCountedByTheirUsersOnOneProcessor) {
    WorldRecord* second = InitWorld();
    EXPECT_TRUE(AcquireWorldPhysics(*world));
    EXPECT_TRUE(AcquireWorldPhysics(*world));
    EXPECT_TRUE(AcquireWorldPhysics(*second));
    // Counts worlds and not acquisitions: three calls were made, two of them for the same world.
    EXPECT_EQ(PhysicsWorldCount(), 2u);
    EXPECT_EQ(world->physicsUsers, 2u);
    EXPECT_NE(world->physicsWorld, nullptr);
    EXPECT_FALSE(PhysicsThreadRunning()) << "one processor: physics runs in the main-loop step";
    ReleaseWorldPhysics(*world);
    // One user is left after the first release, so the physics world must still be there.
    EXPECT_NE(world->physicsWorld, nullptr);
    ReleaseWorldPhysics(*world);
    EXPECT_EQ(world->physicsWorld, nullptr);
    ReleaseWorldPhysics(*world);  // nothing left to give back: no wrap-around
    EXPECT_EQ(world->physicsUsers, 0u);
    ReleaseWorldPhysics(*second);
    EXPECT_EQ(PhysicsWorldCount(), 0u);
    // The shared objects are made once, before the first physics world, and deleted once, after
    // the last. Queued commands run before that deletion, as they might still refer to the shared
    // objects. The second acquisition of `world` adds no entry.
    EXPECT_EQ(hooks.trace,
              (std::vector<std::string>{"CreateSharedPhysicsObjects", "CreatePhysicsWorld -10",
                                        "CreatePhysicsWorld -10", "PostDestroyPhysicsWorld", "PostDestroyPhysicsWorld",
                                        "RunQueuedPhysicsCommands", "DeleteSharedPhysicsObjects"}));
}

TEST_F(WorldTest, AFailedAcquisitionRestoresTheCounts) {
    struct Case {
        bool sharedFails;
        bool worldFails;
    };
    // Fails each of the two creation steps in turn. The second case also depends on the first
    // having left the counts at zero.
    for (const Case& c : {Case{true, false}, Case{false, true}}) {
        hooks.sharedObjectsFail = c.sharedFails;
        hooks.physicsWorldFails = c.worldFails;
        EXPECT_FALSE(AcquireWorldPhysics(*world));
        EXPECT_EQ(world->physicsUsers, 0u);
        EXPECT_EQ(world->physicsWorld, nullptr);
        EXPECT_EQ(PhysicsWorldCount(), 0u);
    }
    hooks.sharedObjectsFail = hooks.physicsWorldFails = false;
    EXPECT_TRUE(AcquireWorldPhysics(*world)) << "a later acquisition makes everything anew";
    ReleaseWorldPhysics(*world);
}

// A physics thread as the physics code runs it: it marks itself started, waits for the stop
// request, and acknowledges it.
class ThreadHooks : public RecordingSceneHooks {
 public:
    // Has to be joined before another start: assigning to a std::thread that is still joinable
    // ends the process.
    std::thread thread;
    bool StartPhysicsThread() override {
        thread = std::thread([] {
            PhysicsThreadFlags& flags = PhysicsFlags();
            flags.started.store(true, std::memory_order_release);
            // Limits the wait, so a missing stop request shows up as a failed test and not as a
            // join that hangs.
            const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
            while (!flags.stopping.load(std::memory_order_acquire) && std::chrono::steady_clock::now() < deadline)
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
            // Clearing the flag is the acknowledgement that the other side waits for.
            flags.stopping.store(false, std::memory_order_release);
        });
        return true;
    }
};

TEST_F(WorldTest, TheLastPhysicsWorldStopsThePhysicsThreadAndANewBodyStartsAnother) {
    ThreadHooks threads;
    // More than one processor, so physics runs on its own thread and not in the main-loop step.
    threads.processors = 4;
    SetSceneSubsystems(&threads);
    // The second round shows that a thread can be started again after the first has stopped, which
    // needs both flags back at false.
    for (int round = 0; round < 2; ++round) {
        ASSERT_TRUE(AcquireWorldPhysics(*world));
        EXPECT_TRUE(PhysicsThreadRunning());
        EXPECT_FALSE(PhysicsFlags().started.load()) << "the hand-shake flag is taken back";
        ReleaseWorldPhysics(*world);
        EXPECT_FALSE(PhysicsThreadRunning());
        // The release only requests the stop. This call returns once the thread has cleared
        // `stopping`, and the join follows.
        WaitForPhysicsThreadStop();
        EXPECT_FALSE(PhysicsFlags().stopping.load());
        threads.thread.join();
    }
    EXPECT_EQ(std::count(threads.trace.begin(), threads.trace.end(), "HandSharedPhysicsObjectsToThread"), 2);
    // With a thread running, the shared objects are handed to it, once per round, so this side
    // must not delete them as well.
    EXPECT_EQ(std::count(threads.trace.begin(), threads.trace.end(), "DeleteSharedPhysicsObjects"), 0);
    // `threads` is a local variable, so the fixture's hooks go back in before it is destroyed.
    SetSceneSubsystems(&hooks);
}

}  // namespace
}  // namespace orv::scene::test
