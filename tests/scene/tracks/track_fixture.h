#pragma once
// Tracks made through the validating command entries while a DX window is said to exist, and
// every track deleted after each test.
#include <gtest/gtest.h>

#include "gen/client_commands.h"
#include "host/app/lifecycle/engine_hooks.h"
#include "scene/tracks/anim_track.h"
#include "tests/support/engine/bound_table.h"
#include "tests/support/engine/dx_window_placeholder.h"

namespace orv::test {

// A track of `length` frames with a key at each given frame whose position x is the frame number
// times `scale`.
inline std::uintptr_t MakeTrackWithKeys(const client::CommandCells& cmd, std::int32_t length,
                                        std::initializer_list<std::int32_t> frames, float scale = 1.0f) {
    const std::uintptr_t track = cmd.MakeAnimTrack(length);
    for (std::int32_t f : frames) {
        cmd.MakeKeyFrame(track, f);
        cmd.SetFramePosX(track, f, static_cast<float>(f) * scale);
    }
    return track;
}

// The host's steps at their fallbacks, and a DX window while `exist` is true.
class DxWindowSwitch : public host::EngineSubsystems {
 public:
    DxWindowPlaceholder exist{true};
};

class TrackTest : public ::testing::Test {
 protected:
    void SetUp() override { host::SetEngineSubsystems(&dx); }
    void TearDown() override {
        scene::DeleteAllAnimTracks();
        host::SetEngineSubsystems(nullptr);
    }

    std::uintptr_t TrackWithKeys(std::int32_t length, std::initializer_list<std::int32_t> frames, float scale = 1.0f) {
        return MakeTrackWithKeys(cmd, length, frames, scale);
    }

    DxWindowSwitch dx;
    BoundTable bound{host::kBindValidating};
    client::CommandCells cmd = bound.Cells();
};

}  // namespace orv::test
