// The track commands: the global animation speed, making, copying, resizing and killing tracks,
// and the key frames of a track by frame number. Track handles have been checked as live tracks
// by the validating entries.

#include "base/handles.h"
#include "gen/commands/anim_tracks.h"
#include "scene/tracks/anim_track.h"

namespace orv::cmd {

using scene::AnimTrack;

namespace {

// There is no null test here, so the commands below depend on the handle check that runs before
// them.
AnimTrack& Track(std::uintptr_t handle) { return *FromHandle<AnimTrack>(handle); }

}  // namespace

// The speed is kept as a double: it widens here and narrows again on the way out.
void SetAnimTrackSpeeds(float speed) { scene::SetAnimationSpeed(speed); }
float GetAnimTrackSpeeds() { return static_cast<float>(scene::AnimationSpeed()); }

std::uintptr_t MakeAnimTrack(std::int32_t frames) { return ToHandle(scene::CreateAnimTrack(frames)); }
std::uintptr_t CopyAnimTrack(std::uintptr_t track, std::int32_t first, std::int32_t last) {
    return ToHandle(scene::CopyAnimTrackRange(Track(track), first, last));
}
// Frees the record as well as its contents, so the handle must not be used afterwards.
void KillAnimTrack(std::uintptr_t track) { scene::DeleteAnimTrack(&Track(track)); }

// The success flag is dropped; a refused resize shows only as an unchanged GetAnimTrackLength.
void SetAnimTrackLength(std::uintptr_t track, std::int32_t frames) { scene::ResizeAnimTrack(&Track(track), frames); }
// This is the last frame number, not the slot count: a length of 10 means frames 0 to 10, which is
// 11 slots.
std::int32_t GetAnimTrackLength(std::uintptr_t track) { return static_cast<std::int32_t>(Track(track).length); }
std::int32_t GetAnimTrackEntCount(std::uintptr_t track) { return Track(track).entityCount; }

void MakeKeyFrame(std::uintptr_t track, std::int32_t frame) { scene::CreateKeyFrame(&Track(track), frame); }
void KillKeyFrame(std::uintptr_t track, std::int32_t frame) { scene::RemoveKeyFrame(&Track(track), frame); }
// KeyAt gives null outside the track, so frame -1 answers 0 without a range test here.
std::int32_t IsKeyFrame(std::uintptr_t track, std::int32_t frame) {
    return scene::KeyAt(Track(track), frame) != nullptr ? 1 : 0;
}
std::int32_t GetKeyFrameCount(std::uintptr_t track) { return Track(track).keyCount; }

// Goes through FirstLiveKey because the head of the key list may be a dead key.
std::int32_t GetFirstKeyFrame(std::uintptr_t track) {
    const scene::KeyFrame* first = scene::FirstLiveKey(Track(track));
    return first != nullptr ? static_cast<std::int32_t>(first->time) : -1;
}
std::int32_t GetLastKeyFrame(std::uintptr_t track) { return scene::LastKeyFrameTime(Track(track)); }
std::int32_t GetNextKeyFrame(std::uintptr_t track, std::int32_t frame) {
    return scene::FindNextKeyFrame(Track(track), frame);
}
std::int32_t GetPrevKeyFrame(std::uintptr_t track, std::int32_t frame) {
    return scene::FindPrevKeyFrame(Track(track), frame);
}

}  // namespace orv::cmd
