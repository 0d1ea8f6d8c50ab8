// 3D sounds heard by listeners: the channel volumes a hearing pass gives (at the listener, on its
// ear axis, between the ranges, beyond them, with two listeners), what the mixer makes of them,
// range pause, emitted copies, hiding and scaling, the play-state and range commands, copies, and
// the teardown through KillEnt, KillSound and the sound output's shutdown.
#include <cmath>
#include <filesystem>
#include <string>

#include "geometry/copies/entity_copy.h"
#include "host/binding/live_records.h"
#include "platform/audio/test_wave_out.h"
#include "scene/bones/bone_kinds.h"
#include "scene/bounds/bounds_ports.h"
#include "scene/bounds/deferred_updates.h"
#include "scene/sound3d/sound3d_ports.h"
#include "scene/sound3d/sound_entity.h"
#include "scene/sound3d/sound_hearing.h"
#include "scene/tweening/render_space.h"
#include "services/files/standard_file_functions.h"
#include "services/sound/mixer/sound_output.h"
#include "services/sound/objects/sound_object.h"
#include "services/sound/objects/sound_ports.h"
#include "tests/scene/scene_fixture.h"
#include "tests/support/builders/sound_fixtures.h"
#include "tests/support/programs/run_program.h"
#include "tests/support/system/disk_files.h"

namespace orv::scene::test {
namespace {

namespace sound = orv::services::sound;
namespace audio = orv::platform::audio;

// Bones and listeners, and 3D sounds, destroy their own kinds, as the runtime assembles them.
class SoundSceneHooks : public RecordingSceneHooks {
 public:
    bool DestroyKindEntity(EntityRecord& entity) override {
        return DestroyBoneKindEntity(entity) || DestroySoundKindEntity(entity);
    }
};

class Sound3DTest : public SceneTest {
 protected:
    void SetUp() override {
        baselineRecords_ = host::LiveRecordCount();
        SceneTest::SetUp();
        SetSceneSubsystems(&soundHooks);
        services::InitFileFunctionTable();
        audio::UseTestWaveOut(&device);
        sound::InitSoundOutput();
        // The ports the runtime fills: the range box for the deferred updates, the entity copy for
        // emitted sounds, the owner's destroy for KillSound.
        BoundsPorts bounds;
        bounds.ownBox = [](const EntityRecord& entity, int set, BoundingBoxRecord& out) {
            return set == kSetSound && SoundEntOwnRangeBox(entity, out);
        };
        SetBoundsPorts(bounds);
        Sound3DPorts ports;
        ports.cloneEnt = &geometry::CloneEnt;
        SetSound3DPorts(ports);
        sound::SoundPorts soundPorts;
        soundPorts.destroyOwnerEntity = &DestroySoundOwnerEntity;
        sound::SetSoundPorts(soundPorts);
        wav = (folder.path() / "tone.wav").string();
        // Five seconds of a constant frame, so that every mixed sample shows the channel's volume: a
        // 3D sound plays as mono, the sum of its two channels, 16,000.
        orv::test::WriteDisk(wav, orv::test::MakeWav({}, orv::test::StereoPcm16(
                                                             5 * 44100, [](std::int64_t) { return 8000; },
                                                             [](std::int64_t) { return 8000; })));
    }
    void TearDown() override {
        DeleteAllWorlds();
        Reset3DSoundChannels();
        EXPECT_EQ(Sound3DState().all.first, nullptr) << "a 3D sound outlived its world";
        EXPECT_EQ(Sound3DState().active.first, nullptr);
        EXPECT_EQ(Sound3DState().emitted.first, nullptr);
        // The device plays out what is queued, as a real one would, so shutdown has nothing to wait for.
        if (device.device != nullptr) device.device->Complete(sound::kRingBuffers);
        sound::ShutdownSoundOutput();
        audio::UseTestWaveOut(nullptr);
        EXPECT_EQ(sound::Output().soundList.first, nullptr);
        EXPECT_EQ(sound::Output().playList.first, nullptr);
        sound::SetSoundPorts({});
        SetSound3DPorts({});
        SetBoundsPorts({});
        SceneTest::TearDown();
        EXPECT_EQ(host::LiveRecordCount(), baselineRecords_);
    }

    // One rendering main-loop step as far as sound goes: a new step, the deferred updates, hearing.
    static void Step() {
        AdvanceRenderSpaceStep();
        RunDeferredUpdates();
        UpdateSound3DFrame();
    }
    std::uintptr_t Load(std::uintptr_t parent = 0) {
        const std::uintptr_t s = cmd.LoadSound3D(wav.c_str(), parent);
        EXPECT_NE(s, 0u);
        return s;
    }
    // Moves the entity and drops the move's tween, so that this step's render matrix is at the place.
    void Place(std::uintptr_t e, float x, float y, float z) {
        cmd.PositionEnt(e, x, y, z, 1);
        cmd.ResetEnt(e, 0);
    }
    std::uintptr_t Playing(float x, float y, float z) {
        const std::uintptr_t s = Load();
        Place(s, x, y, z);
        cmd.StartSound3D(s);
        return s;
    }
    static SoundEntity& S(std::uintptr_t handle) { return *reinterpret_cast<SoundEntity*>(handle); }
    static sound::SoundObject& Object(std::uintptr_t handle) { return *S(handle).sound; }
    static double Left(std::uintptr_t handle) { return Object(handle).volumeLeft; }
    static double Right(std::uintptr_t handle) { return Object(handle).volumeRight; }
    static bool ObjectPlaying(std::uintptr_t handle) { return (Object(handle).flags & sound::kSoundPlaying) != 0; }
    std::size_t SoundObjectCount() const {
        std::size_t n = 0;
        for (auto* node = sound::Output().soundList.first; node != nullptr; node = node->next) ++n;
        return n;
    }
    // Mixes one more block and returns its first frame; (0, 0) when nothing plays and no block is made.
    std::pair<int, int> MixedFrame() {
        if (device.device != nullptr) device.device->Complete(sound::kRingBuffers);
        cmd.SetMasterSoundBufferScale(0.05f);
        const std::size_t before = device.blocks.size();
        cmd.HandleSound();
        if (device.blocks.size() == before) return {0, 0};
        const std::vector<std::uint8_t>& b = device.blocks.back();
        return {static_cast<std::int16_t>(b[0] | (b[1] << 8)), static_cast<std::int16_t>(b[2] | (b[3] << 8))};
    }

    SoundSceneHooks soundHooks;
    audio::TestWaveOutRecord device;
    orv::test::ScratchFolder folder;
    std::string wav;

 private:
    std::size_t baselineRecords_ = 0;
};

TEST_F(Sound3DTest, ANewSoundHasTheDefaultsAndCommandsStoreTheirValues) {
    const std::uintptr_t s = Load();
    EXPECT_EQ(cmd.GetEntKind(s), kKindSound);
    EXPECT_EQ(cmd.GetEntVisible(s), 1);
    EXPECT_EQ(cmd.IsSoundPlaying3D(s), 0);
    EXPECT_EQ(cmd.IsSoundPaused3D(s), 0);
    EXPECT_EQ(cmd.GetSoundRangePause3D(s), 1);
    EXPECT_FLOAT_EQ(cmd.GetSoundNearRange3D(s), 1.0f);
    EXPECT_FLOAT_EQ(cmd.GetSoundFarRange3D(s), 1200.0f);
    EXPECT_FLOAT_EQ(cmd.GetSoundNearVolume3D(s), 1.0f);
    EXPECT_FLOAT_EQ(cmd.GetSoundFarVolume3D(s), 0.0f);
    EXPECT_NE(Object(s).flags & sound::kSoundMono, 0u) << "heard as one channel panned between the ears";
    EXPECT_EQ(cmd.GetRealSoundHandle3D(s), reinterpret_cast<std::uintptr_t>(S(s).sound));
    EXPECT_EQ(cmd.LoadSound3D((folder.path() / "missing.wav").string().c_str(), 0), 0u);

    struct Case {
        const char* name;
        void (*set)(client::CommandCells&, std::uintptr_t, float);
        float (*get)(client::CommandCells&, std::uintptr_t);
    };
    const Case cases[] = {
        {"near range", [](client::CommandCells& c, std::uintptr_t h, float v) { c.SetSoundNearRange3D(h, v); },
         [](client::CommandCells& c, std::uintptr_t h) { return c.GetSoundNearRange3D(h); }},
        {"far range", [](client::CommandCells& c, std::uintptr_t h, float v) { c.SetSoundFarRange3D(h, v); },
         [](client::CommandCells& c, std::uintptr_t h) { return c.GetSoundFarRange3D(h); }},
        {"near volume", [](client::CommandCells& c, std::uintptr_t h, float v) { c.SetSoundNearVolume3D(h, v); },
         [](client::CommandCells& c, std::uintptr_t h) { return c.GetSoundNearVolume3D(h); }},
        {"far volume", [](client::CommandCells& c, std::uintptr_t h, float v) { c.SetSoundFarVolume3D(h, v); },
         [](client::CommandCells& c, std::uintptr_t h) { return c.GetSoundFarVolume3D(h); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        c.set(cmd, s, 7.5f);
        EXPECT_FLOAT_EQ(c.get(cmd, s), 7.5f);
        c.set(cmd, s, -3.0f);
        EXPECT_FLOAT_EQ(c.get(cmd, s), 0.0f) << "negative values are stored as 0";
    }
    cmd.SetSoundFarRange3D(s, 50.0f);
    EXPECT_FLOAT_EQ(S(s).farRangeSquared, 2500.0f);
    EXPECT_FLOAT_EQ(S(s).rangeBox.box.high.y, 50.0f);
    EXPECT_FLOAT_EQ(S(s).rangeBox.box.low.z, -50.0f);

    cmd.SetSoundPlayMode3D(s, 1);
    EXPECT_EQ(cmd.GetSoundPlayMode3D(s), 1);
    EXPECT_NE(Object(s).flags & sound::kSoundLoop, 0u);
    cmd.SetSoundPlayMode3D(s, 2);
    EXPECT_EQ(cmd.GetSoundPlayMode3D(s), 0);
    cmd.SetSoundRangePause3D(s, 0);
    EXPECT_EQ(cmd.GetSoundRangePause3D(s), 0);
    cmd.StartSound3D(s);
    EXPECT_EQ(cmd.IsSoundPlaying3D(s), 1);
    cmd.PauseSound3D(s);
    EXPECT_EQ(cmd.IsSoundPlaying3D(s), 0);
    EXPECT_EQ(cmd.IsSoundPaused3D(s), 1);
}

TEST_F(Sound3DTest, ChannelVolumesFollowDirectionDistanceAndTheListenersGains) {
    const std::uintptr_t listener = cmd.MakeListener(0);
    cmd.SetListenerVolume(listener, 0.5f, 1);  // left gain
    cmd.SetListenerVolume(listener, 0.8f, 2);  // right gain
    struct Case {
        const char* name;
        Vector3 at;
        double left;
        double right;
    };
    // Near range 10, far range 30, near volume 1, far volume 0.2: the midpoint (20) is at 0.6.
    const Case cases[] = {
        {"at the listener: half the near volume each", {0, 0, 0}, 0.5 * 0.5, 0.5 * 0.8},
        {"on the ear axis (+x): right only", {5, 0, 0}, 0.0, 1.0 * 0.8},
        {"on the other side: left only", {-5, 0, 0}, 1.0 * 0.5, 0.0},
        {"ahead, between near and far: the average", {0, 0, 20}, 0.5 * 0.6 * 0.5, 0.5 * 0.6 * 0.8},
        {"right at the midpoint", {20, 0, 0}, 0.0, 0.6 * 0.8},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::uintptr_t s = Playing(c.at.x, c.at.y, c.at.z);
        cmd.SetSoundNearRange3D(s, 10.0f);
        cmd.SetSoundFarRange3D(s, 30.0f);
        cmd.SetSoundFarVolume3D(s, 0.2f);
        Step();
        EXPECT_NEAR(Left(s), c.left, 1e-5);
        EXPECT_NEAR(Right(s), c.right, 1e-5);
        EXPECT_TRUE(ObjectPlaying(s));
        cmd.KillEnt(s);
    }
    // Beyond the far range: nothing is heard, and the sound object is not started.
    const std::uintptr_t far = Playing(0, 0, 31);
    cmd.SetSoundFarRange3D(far, 30.0f);
    Step();
    EXPECT_FALSE(ObjectPlaying(far));
    EXPECT_EQ(S(far).soundFlags & kSound3DHeard, 0u);
}

TEST_F(Sound3DTest, SoundsBelowOtherEntitiesAreFoundThroughTheirParentsRangeBoxes) {
    const std::uintptr_t listener = cmd.MakeListener(0);
    Place(listener, 95, 0, 0);
    const std::uintptr_t outer = cmd.MakePivot(0);
    Place(outer, 100, 0, 0);
    const std::uintptr_t inner = cmd.MakePivot(outer);
    const std::uintptr_t s = Load(inner);
    ASSERT_EQ(cmd.GetEntParent(s), inner);
    // Made at the world origin: both moved onto their parents.
    for (std::uintptr_t e : {inner, s}) {
        cmd.PositionEnt(e, 0, 0, 0, 0);
        cmd.ResetEnt(e, 0);
    }
    cmd.SetSoundNearRange3D(s, 10.0f);
    cmd.SetSoundFarRange3D(s, 20.0f);
    cmd.StartSound3D(s);
    Step();
    EXPECT_NEAR(Right(s), 1.0, 1e-5) << "5 away on the listener's ear axis";
    EXPECT_NEAR(Left(s), 0.0, 1e-5);
    // Outside the parents' boxes (the far range around the sound) the subtree is not walked.
    Place(listener, 50, 0, 0);
    Step();
    EXPECT_FALSE(ObjectPlaying(s));
    // The far range grown: the boxes up the tree follow at the next deferred update.
    cmd.SetSoundFarRange3D(s, 60.0f);
    Step();
    EXPECT_TRUE(ObjectPlaying(s));
    EXPECT_NEAR(Right(s), 0.0 + 1.0 * (1.0 - 40.0 / 50.0), 1e-5) << "50 away: a fifth of the way from far to near";
}

TEST_F(Sound3DTest, WithTwoListenersEachChannelTakesTheLouderValue) {
    const std::uintptr_t a = cmd.MakeListener(0);
    const std::uintptr_t b = cmd.MakeListener(0);
    Place(b, 20, 0, 0);  // the sound lies left of b, right of a
    cmd.SetListenerVolume(b, 0.3f, 0);
    const std::uintptr_t s = Playing(10, 0, 0);
    cmd.SetSoundNearRange3D(s, 100.0f);
    Step();
    EXPECT_NEAR(Right(s), 1.0, 1e-5) << "from a";
    EXPECT_NEAR(Left(s), 0.3, 1e-5) << "from b";
    cmd.SetEntVisible(a, 0, 0);
    Step();
    EXPECT_NEAR(Right(s), 0.0, 1e-5) << "a hidden listener hears nothing";
    EXPECT_NEAR(Left(s), 0.3, 1e-5);
}

TEST_F(Sound3DTest, TheMixerPlaysASoundLeftOfTheListenerLouderOnTheLeft) {
    const std::uintptr_t listener = cmd.MakeListener(0);
    const std::uintptr_t s = Playing(-3, 0, 4);  // left and ahead: g = 0.5 + 0.5 * 3/5 = 0.8
    cmd.SetSoundNearRange3D(s, 10.0f);
    Step();
    const auto [left, right] = MixedFrame();
    EXPECT_NEAR(left, 0.8 * 16000, 40);
    EXPECT_NEAR(right, 0.2 * 16000, 40);
    // Moved listener: now the sound is on its right.
    Place(listener, -6, 0, 0);
    cmd.SetSoundNearRange3D(s, 10.0f);
    Step();
    const auto [left2, right2] = MixedFrame();
    EXPECT_NEAR(left2, 0.2 * 16000, 40);
    EXPECT_NEAR(right2, 0.8 * 16000, 40);
    // Distance: far volume 0, near range 1, far range 21; at distance 11 the volume is 0.5.
    Place(listener, 0, 0, 0);
    Place(s, 0, 0, 11);
    cmd.SetSoundNearRange3D(s, 1.0f);
    cmd.SetSoundFarRange3D(s, 21.0f);
    Step();
    const auto [left3, right3] = MixedFrame();
    EXPECT_NEAR(left3, 0.25 * 16000, 40);
    EXPECT_NEAR(right3, 0.25 * 16000, 40);
}

TEST_F(Sound3DTest, RangePausePausesOutOfRangeAndResumesWhereItWas) {
    cmd.MakeListener(0);
    const std::uintptr_t s = Playing(0, 0, 5);
    cmd.SetSoundFarRange3D(s, 10.0f);
    Step();
    MixedFrame();
    MixedFrame();
    const std::int64_t heardUpTo = Object(s).position;
    EXPECT_GT(heardUpTo, 0);
    Place(s, 0, 0, 50);
    Step();
    EXPECT_FALSE(ObjectPlaying(s));
    EXPECT_NE(Object(s).flags & sound::kSoundPaused, 0u);
    EXPECT_EQ(cmd.IsSoundPlaying3D(s), 1) << "the 3D sound itself still plays";
    MixedFrame();
    EXPECT_EQ(Object(s).position, heardUpTo) << "a paused sound does not advance";
    Place(s, 0, 0, 5);
    Step();
    EXPECT_TRUE(ObjectPlaying(s));
    EXPECT_EQ(Object(s).position, heardUpTo) << "resumed from the same position";

    // Range pause off: out of range it keeps advancing, silently.
    cmd.SetSoundRangePause3D(s, 0);
    Place(s, 0, 0, 50);
    Step();
    EXPECT_TRUE(ObjectPlaying(s));
    EXPECT_EQ(Left(s), 0.0);
    EXPECT_EQ(Right(s), 0.0);
    const std::int64_t before = Object(s).position;
    const std::size_t blocks = device.blocks.size();
    const auto [left, right] = MixedFrame();
    EXPECT_GT(device.blocks.size(), blocks);
    EXPECT_EQ(left, 0);
    EXPECT_EQ(right, 0);
    EXPECT_GT(Object(s).position, before);
}

TEST_F(Sound3DTest, HidingSilencesAndPausesAtTheNextStepAndScalingScalesTheRanges) {
    cmd.MakeListener(0);
    const std::uintptr_t s = Playing(0, 0, 15);
    cmd.SetSoundNearRange3D(s, 5.0f);
    cmd.SetSoundFarRange3D(s, 10.0f);
    Step();
    EXPECT_FALSE(ObjectPlaying(s)) << "15 is beyond the far range 10";
    cmd.ScaleEnt(s, 2, 2, 2);
    cmd.ResetEnt(s, 0);
    Step();
    EXPECT_TRUE(ObjectPlaying(s)) << "scaled by 2 the far range is 20";
    EXPECT_NEAR(Left(s), 0.5 * 0.5, 1e-5) << "7.5 in the sound's own space: halfway from 5 to 10";
    cmd.SetEntVisible(s, 0, 0);
    Step();
    EXPECT_FALSE(ObjectPlaying(s));
    EXPECT_NE(Object(s).flags & sound::kSoundPaused, 0u);
}

TEST_F(Sound3DTest, StopThenStartPlaysFromTheBeginning) {
    cmd.MakeListener(0);
    const std::uintptr_t s = Playing(0, 0, 0);
    Step();
    MixedFrame();
    EXPECT_GT(Object(s).position, 0);
    cmd.StopSound3D(s);
    EXPECT_EQ(cmd.IsSoundPlaying3D(s), 0);
    EXPECT_EQ(cmd.IsSoundPaused3D(s), 0);
    Step();
    EXPECT_FALSE(ObjectPlaying(s)) << "heard last step, not this one";
    cmd.StartSound3D(s);
    Step();
    EXPECT_TRUE(ObjectPlaying(s));
    EXPECT_EQ(Object(s).position, 0) << "rewound by the stop";
}

TEST_F(Sound3DTest, AnEmittedCopyPlaysOnceWhereItWasPutAndGoesWhenItEnded) {
    cmd.MakeListener(0);
    const std::string shortWav = (folder.path() / "short.wav").string();
    orv::test::WriteDisk(shortWav, orv::test::CountingWav(600));
    const std::uintptr_t s = cmd.LoadSound3D(shortWav.c_str(), 0);
    ASSERT_NE(s, 0u);
    cmd.SetSoundPlayMode3D(s, 1);
    Place(s, 500, 0, 0);
    const std::size_t objects = SoundObjectCount();
    cmd.EmitSound3D(s, -2, 0, 0);
    ASSERT_NE(Sound3DState().emitted.first, nullptr);
    SoundEntity& copy = *Sound3DState().emitted.first->owner;
    EXPECT_EQ(SoundObjectCount(), objects + 1) << "the copy has a sound object of its own";
    const auto copyHandle = reinterpret_cast<std::uintptr_t>(&copy);
    EXPECT_FLOAT_EQ(cmd.GetEntPosX(copyHandle, 1), -2.0f);
    cmd.ResetEnt(copyHandle, 0);  // no tween from the emitter's place within this tick
    EXPECT_EQ(copy.sound->flags & sound::kSoundLoop, 0u) << "played once";
    EXPECT_EQ(cmd.IsSoundPlaying3D(s), 0) << "the emitter is untouched";
    EXPECT_EQ(cmd.GetSoundPlayMode3D(s), 1);
    EXPECT_FLOAT_EQ(cmd.GetEntPosX(s, 1), 500.0f);
    Step();
    EXPECT_TRUE((copy.sound->flags & sound::kSoundPlaying) != 0);
    EXPECT_NEAR(copy.sound->volumeLeft, 1.0 - 1.0 / 1199.0, 1e-5) << "left of the listener, 2 away";
    EXPECT_NEAR(copy.sound->volumeRight, 0.0, 1e-5);
    for (int i = 0; i < 4; ++i) MixedFrame();  // 2,048 frames: the 600-frame sound ended
    EXPECT_EQ(copy.sound->flags & sound::kSoundPlaying, 0u);
    Step();  // its end is seen: stopped
    Step();  // and the copy is destroyed
    EXPECT_EQ(Sound3DState().emitted.first, nullptr);
    EXPECT_EQ(SoundObjectCount(), objects);
    EXPECT_EQ(cmd.IsSoundPlaying3D(s), 0);
}

TEST_F(Sound3DTest, CopyEntCopiesTheSoundWithItsOwnObjectOrLeavesNothing) {
    const std::uintptr_t s = Load();
    cmd.SetSoundNearRange3D(s, 3.0f);
    cmd.SetSoundFarRange3D(s, 40.0f);
    cmd.SetSoundNearVolume3D(s, 0.7f);
    cmd.SetSoundFarVolume3D(s, 0.1f);
    cmd.SetSoundRangePause3D(s, 0);
    cmd.StartSound3D(s);
    const std::uintptr_t c = cmd.CopyEnt(s, 1);
    ASSERT_NE(c, 0u);
    EXPECT_EQ(cmd.GetEntKind(c), kKindSound);
    EXPECT_NE(S(c).sound, S(s).sound);
    EXPECT_EQ(Object(c).ownerEntity, &S(c));
    EXPECT_FLOAT_EQ(cmd.GetSoundNearRange3D(c), 3.0f);
    EXPECT_FLOAT_EQ(cmd.GetSoundFarRange3D(c), 40.0f);
    EXPECT_FLOAT_EQ(S(c).farRangeSquared, 1600.0f);
    EXPECT_FLOAT_EQ(cmd.GetSoundNearVolume3D(c), 0.7f);
    EXPECT_FLOAT_EQ(cmd.GetSoundFarVolume3D(c), 0.1f);
    EXPECT_EQ(cmd.GetSoundRangePause3D(c), 0);
    EXPECT_EQ(cmd.IsSoundPlaying3D(c), 1);
    EXPECT_NE(S(c).soundFlags & kSound3DActive, 0u) << "playing, visible, range pause off";

    // A parent whose sound child cannot be copied (its object is saving): nothing is left behind.
    const std::uintptr_t parent = cmd.MakePivot(0);
    const std::uintptr_t child = Load(parent);
    Object(child).flags |= sound::kSoundBroken;
    const std::size_t objects = SoundObjectCount();
    const std::size_t before = host::LiveRecordCount();
    EXPECT_EQ(cmd.CopyEnt(parent, 1), 0u);
    EXPECT_EQ(SoundObjectCount(), objects);
    EXPECT_EQ(host::LiveRecordCount(), before);
    EXPECT_EQ(cmd.GetEntParent(child), parent);
    EXPECT_EQ(cmd.GetEntChildCount(parent), 1);
    Object(child).flags &= ~sound::kSoundBroken;
}

TEST_F(Sound3DTest, KillSoundOnTheRealHandleDestroysTheEntityAndKillEntTheSound) {
    const std::uintptr_t s = Load();
    cmd.SetSoundRangePause3D(s, 0);
    cmd.StartSound3D(s);
    const std::size_t objects = SoundObjectCount();
    cmd.KillSound(cmd.GetRealSoundHandle3D(s));
    EXPECT_EQ(SoundObjectCount(), objects - 1);
    EXPECT_EQ(Sound3DState().all.first, nullptr);
    EXPECT_EQ(Sound3DState().active.first, nullptr);
    EXPECT_EQ(cmd.GetEntKind(s), 0) << "the handle is gone (a quiet probe answers 0)";

    // A sound killed while it is heard and mixed stops and leaves no list holding it.
    cmd.MakeListener(0);
    const std::uintptr_t t = Playing(0, 0, 1);
    Step();
    ASSERT_TRUE(ObjectPlaying(t));
    const std::uintptr_t real = cmd.GetRealSoundHandle3D(t);
    cmd.KillEnt(t);
    EXPECT_EQ(SoundObjectCount(), objects - 1);
    EXPECT_EQ(sound::Output().playList.first, nullptr);
    EXPECT_EQ(cmd.GetSoundPlayMode(real), 0) << "the sound object went with the entity";
    for (const auto& heard : Sound3DState().heard) EXPECT_EQ(heard.first, nullptr);
    Step();
    MixedFrame();
}

}  // namespace
}  // namespace orv::scene::test
