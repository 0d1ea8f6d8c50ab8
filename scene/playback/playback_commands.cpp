// The playback commands: an entity's tracks, its current track and frame, play, pause and stop,
// and the playback settings; and the entities that hold a track. Entity and track handles have
// been checked by the validating entries.
#include "base/handles.h"
#include "gen/commands/anim_playback.h"
#include "scene/command_args.h"
#include "scene/playback/anim_playback.h"

namespace orv::cmd {

using scene::args::Answer;
using scene::args::Ent;
using scene::args::Truth;

namespace {

// A null track is tolerated by AttachEntTrack, which ignores it, but GetAnimTrackEnt dereferences
// the result at once and needs a real track.
scene::AnimTrack* TrackOrNull(std::uintptr_t handle) { return FromHandle<scene::AnimTrack>(handle); }

bool Flag(std::uintptr_t entity, std::uint32_t flag) { return (Ent(entity).flags & flag) != 0; }

}  // namespace

// Handle 0 stands for the whole animated list; any other value steps just that entity.
void RunAnimation(std::uintptr_t entity) {
    if (entity != 0)
        scene::StepEntAnimation(Ent(entity));
    else
        scene::StepAnimatedList();
}

// Indices run from 0 in the order of the track's entity list; a negative one or one past the end
// answers 0.
std::uintptr_t GetAnimTrackEnt(std::uintptr_t track, std::int32_t index) {
    const scene::AnimTrackLink* link = scene::TrackEntLinkAt(*TrackOrNull(track), index);
    return link != nullptr ? ToHandle(link->entity) : 0;
}

void AddEntTrack(std::uintptr_t entity, std::uintptr_t track, std::int32_t recursive) {
    scene::AttachEntTrack(Ent(entity), TrackOrNull(track), Truth(recursive));
}
void RemoveEntTrack(std::uintptr_t entity, std::uintptr_t track, std::int32_t recursive) {
    scene::DetachEntTrack(Ent(entity), TrackOrNull(track), Truth(recursive));
}
void RemoveEntTrackInd(std::uintptr_t entity, std::int32_t index, std::int32_t recursive) {
    scene::DetachEntTrackAt(Ent(entity), index, Truth(recursive));
}
// Returns the entity's track count afterwards, whether or not a copy was made. With two tracks a
// successful copy returns 3 and the new track has index 2; an index that matches no track returns
// 2.
std::int32_t CopyEntTrackInd(std::uintptr_t entity, std::int32_t index, std::int32_t first, std::int32_t last,
                             std::int32_t recursive) {
    scene::CopyEntTrackAt(Ent(entity), index, first, last, Truth(recursive));
    return Ent(entity).trackCount;
}
std::int32_t GetEntTrackCount(std::uintptr_t entity) { return Ent(entity).trackCount; }
// Valid indices run from 0 to the track count minus 1; others answer 0, so a loop can also stop at
// the first 0.
std::uintptr_t GetEntTrack(std::uintptr_t entity, std::int32_t index) {
    const scene::AnimTrackLink* link = scene::EntTrackLinkAt(Ent(entity), index);
    return link != nullptr ? ToHandle(link->track) : 0;
}

// An index outside the list is not an error: SelectCore takes the first track instead, and
// GetEntCurrentTrack then reports 0.
void SetEntCurrentTrack(std::uintptr_t entity, std::int32_t index, std::int32_t tween, std::int32_t recursive) {
    scene::SelectEntTrack(Ent(entity), index, Truth(tween), Truth(recursive));
}
// Finds the index by walking the list, as the entity stores only the track pointer. The answer 0
// means either the first track or no current track; GetEntTrackCount tells an entity without
// tracks apart.
std::int32_t GetEntCurrentTrack(std::uintptr_t entity) {
    const scene::EntityRecord& e = Ent(entity);
    std::int32_t index = 0;
    for (const auto* n = e.trackLinks.first; n != nullptr; n = n->next, ++index)
        if (n->owner->track == e.currentTrack) return index;
    return 0;
}

// The stored value is clamped, so after setting -2 the getter returns 0.
void SetEntAnimSpeed(std::uintptr_t entity, float speed, std::int32_t recursive) {
    scene::UpdateEntAnimSpeed(Ent(entity), speed, Truth(recursive));
}
float GetEntAnimSpeed(std::uintptr_t entity) { return static_cast<float>(Ent(entity).animationSpeed); }

// Moves the position only: the play and pause flags stay as they are, and an entity without a
// current track ignores the call.
void SetEntAnimFrame(std::uintptr_t entity, float frame, std::int32_t tween, std::int32_t recursive) {
    scene::JumpEntAnimFrame(Ent(entity), frame, Truth(tween), Truth(recursive));
}
float GetEntAnimFrame(std::uintptr_t entity) {
    const scene::EntityRecord& e = Ent(entity);
    // The frame is asked for only when there is a track to measure it on; otherwise the answer is
    // 0.
    return e.currentTrack != nullptr ? static_cast<float>(scene::CurrentAnimFrame(e)) : 0.0f;
}

void PlayEntAnim(std::uintptr_t entity, std::int32_t recursive) { scene::StartEntAnim(Ent(entity), Truth(recursive)); }
void PauseEntAnim(std::uintptr_t entity, std::int32_t recursive) { scene::HoldEntAnim(Ent(entity), Truth(recursive)); }
void StopEntAnim(std::uintptr_t entity, std::int32_t recursive) { scene::EndEntAnim(Ent(entity), Truth(recursive)); }
// Reports the play flag alone, so it also holds for an entity that was told to play but has no
// track or is held by auto-pause.
std::int32_t IsEntAnimPlaying(std::uintptr_t entity) { return Answer(Flag(entity, scene::kEntAnimPlaying)); }
std::int32_t IsEntAnimPaused(std::uintptr_t entity) { return Answer(Flag(entity, scene::kEntAnimPaused)); }

void SetEntAnimPlayMode(std::uintptr_t entity, std::int32_t mode, std::int32_t recursive) {
    scene::UpdateEntAnimPlayMode(Ent(entity), mode, Truth(recursive));
}
// Only the loop bit is stored: mode 1 sets it, and every other mode, 2 for example, reads back the
// same as 0.
std::int32_t GetEntAnimPlayMode(std::uintptr_t entity) { return Answer(Flag(entity, scene::kEntAnimLoop)); }

void SetEntAnimTweenFrames(std::uintptr_t entity, std::int32_t frames, std::int32_t recursive) {
    scene::UpdateEntAnimTweenFrames(Ent(entity), frames, Truth(recursive));
}
// Gives the stored count, in which negative input has already become 0.
std::int32_t GetEntAnimTweenFrames(std::uintptr_t entity) { return Ent(entity).tweenFrames; }

void SetEntAnimAutoPause(std::uintptr_t entity, std::int32_t on, std::int32_t recursive) {
    scene::UpdateEntAnimAutoPause(Ent(entity), Truth(on), Truth(recursive));
}
std::int32_t GetEntAnimAutoPause(std::uintptr_t entity) { return Answer(Flag(entity, scene::kEntAnimAutoPause)); }

// The tween argument matters only when ignoring ends; while it is being switched on, only the flag
// changes.
void SetEntAnimIgnore(std::uintptr_t entity, std::int32_t ignore, std::int32_t tween, std::int32_t recursive) {
    scene::UpdateEntAnimIgnore(Ent(entity), Truth(ignore), Truth(tween), Truth(recursive));
}
std::int32_t GetEntAnimIgnore(std::uintptr_t entity) { return Answer(Flag(entity, scene::kEntAnimIgnore)); }

}  // namespace orv::cmd
