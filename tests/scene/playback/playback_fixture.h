#pragma once
// Playback tests: the scene fixture with playback installed, tracks made through the commands,
// engine ticks run as the main-loop step runs them, and render frames drawn with or without an
// entity.
#include <initializer_list>

#include "scene/playback/anim_playback.h"
#include "scene/scene_state.h"
#include "tests/scene/playback/playback_steps.h"
#include "tests/scene/scene_fixture.h"
#include "tests/scene/tracks/track_fixture.h"

namespace orv::scene::test {

class PlaybackTest : public SceneTest {
 protected:
    void SetUp() override {
        SceneTest::SetUp();
        InstallAnimationPlayback();
    }
    void TearDown() override {
        DeleteAllWorlds();
        DeleteAllAnimTracks();
        SetMeshInstanceWalk(nullptr);
        for (const auto& list : Scene().animatedLists) EXPECT_EQ(list.first, nullptr) << "an entity stayed listed";
        SceneTest::TearDown();
    }

    std::uintptr_t TrackWithKeys(std::int32_t length, std::initializer_list<std::int32_t> frames, float scale = 1.0f) {
        return orv::test::MakeTrackWithKeys(cmd, length, frames, scale);
    }

    // A pivot playing `track` from frame 0 in the given play mode.
    std::uintptr_t Player(std::uintptr_t track, std::int32_t mode = 1) {
        const std::uintptr_t pivot = cmd.MakePivot(0);
        cmd.AddEntTrack(pivot, track, 0);
        cmd.SetEntAnimPlayMode(pivot, mode, 0);
        cmd.PlayEntAnim(pivot, 0);
        return pivot;
    }

    static void Ticks(int n) {
        for (int i = 0; i < n; ++i) RunAnimationTick();
    }

    // A render frame in which the renderer drew the given entities.
    static void DrawFrame(std::initializer_list<std::uintptr_t> drawn = {}) {
        const std::uint32_t frame = ++Scene().renderFrameNumber;
        for (std::uintptr_t e : drawn) MarkEntAnimVisible(&E(e), false, frame, nullptr);
    }

    static bool Listed(std::uintptr_t entity) {
        for (const auto& list : Scene().animatedLists)
            for (const auto* n = list.first; n != nullptr; n = n->next)
                if (n->owner == &E(entity)) return true;
        return false;
    }

    float X(std::uintptr_t entity) { return cmd.GetEntPosX(entity, 0); }
};

}  // namespace orv::scene::test
