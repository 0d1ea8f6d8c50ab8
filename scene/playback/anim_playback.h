#pragma once
// Entity animation playback. An entity holds any number of tracks through links, one of which is
// current, and plays it: once per engine tick every playing entity advances along its track, the
// keys it passes are applied to its position, rotation and scale, and between keys it moves the
// share of the way toward the next key that the tick's step is of the distance left. Playing
// entities sit in two animated lists that take turns, so that each is stepped at most once per
// tick however it is reached.
//
// The operations that take `recursive` first run on every child (when asked), then on every
// instance of a mesh's shared mesh data, then on the entity itself.
#include <cstdint>

#include "base/intrusive_list.h"
#include "scene/entities/entity_record.h"
#include "scene/tracks/anim_track.h"

namespace orv::scene {

// One entity's hold on one track: in the track's entity links and in the entity's track links.
struct AnimTrackLink {
    EntityRecord* entity = nullptr;
    AnimTrack* track = nullptr;
    ListNode<AnimTrackLink> trackLink;   // in the track's entity links
    ListNode<AnimTrackLink> entityLink;  // in the entity's track links
};

// Playback's parts in the scene code below it, which the runtime puts into their ports: a track's
// release detaches the entity link at the head of its list with the keys that entity holds
// (TrackPorts::detachEntityLink), and an entity's teardown leaves its tracks and the animated lists
// without moving, a track left with no entity going with it (ScenePorts::releaseEntTracks). What
// playback itself asks of meshes is in playback_ports.h.
void DetachTrackEntityLink(ListNode<AnimTrackLink>& link);
void ReleaseEntTracks(EntityRecord& entity);

// The per-tick step of one entity; nothing when it was stepped on this tick already or is in no
// animated list.
void StepEntAnimation(EntityRecord& entity);
// Steps every entity of the current tick's list (the last first) until that list is empty.
void StepAnimatedList();
// The engine's animation tick: StepAnimatedList, then the tick number rises and the lists swap.
void RunAnimationTick();

// Makes the key the entity heads for the right one for its frame position on a track of length L.
void SelectCurrentKey(EntityRecord& entity, std::uint32_t length);
// Moves the frame position by `step`: wrapped in loop mode, else held at the length, where
// stopAtEnd ends the playback.
void AdvanceFramePosition(const AnimTrack& track, EntityRecord& entity, double step, bool stopAtEnd);
// Starts a blend over the tween frames into the track's pose at the frame position (advanced by
// the tween frames first with `advance`); `apply` sets that pose at once instead. The caller has
// released the entity's current key.
void StartTrackSegment(const AnimTrack& track, EntityRecord& entity, bool advance, bool apply);
// The frame the entity reports: its position within the track.
double CurrentAnimFrame(const EntityRecord& entity);
// The renderer's report that it drew the entity in render frame `frame` (pause false) or that a
// step found it undrawn (pause true); walks up the ancestors until `stop`, and down into the bones
// of a mesh's skinned surfaces.
void MarkEntAnimVisible(EntityRecord* entity, bool pause, std::uint32_t frame, EntityRecord* stop);

void AttachEntTrack(EntityRecord& entity, AnimTrack* track, bool recursive);
void DetachEntTrack(EntityRecord& entity, const AnimTrack* track, bool recursive);
void DetachEntTrackAt(EntityRecord& entity, std::int32_t index, bool recursive);
void DetachTrackLink(EntityRecord& entity, AnimTrackLink& link);
void CopyEntTrackAt(EntityRecord& entity, std::int32_t index, std::int32_t first, std::int32_t last, bool recursive);
void SelectEntTrack(EntityRecord& entity, std::int32_t index, bool tween, bool recursive);
void JumpEntAnimFrame(EntityRecord& entity, double frame, bool tween, bool recursive);
void StartEntAnim(EntityRecord& entity, bool recursive);
void HoldEntAnim(EntityRecord& entity, bool recursive);
void EndEntAnim(EntityRecord& entity, bool recursive);
void UpdateEntAnimSpeed(EntityRecord& entity, double speed, bool recursive);
void UpdateEntAnimPlayMode(EntityRecord& entity, std::int32_t mode, bool recursive);
void UpdateEntAnimTweenFrames(EntityRecord& entity, std::int32_t frames, bool recursive);
void UpdateEntAnimAutoPause(EntityRecord& entity, bool on, bool recursive);
void UpdateEntAnimIgnore(EntityRecord& entity, bool ignore, bool tween, bool recursive);

// The link at `index` (0-based) of the entity's track links, or of the track's entity links;
// null past the end.
AnimTrackLink* EntTrackLinkAt(const EntityRecord& entity, std::int32_t index);
AnimTrackLink* TrackEntLinkAt(const AnimTrack& track, std::int32_t index);

// Joins or leaves the animated list the entity's tick calls for, keeping the listed flag in step.
void JoinAnimatedList(EntityRecord& entity);
void LeaveAnimatedList(EntityRecord& entity);
// Drops the entity's reference to its current key.
void ReleaseCurrentKey(EntityRecord& entity);

}  // namespace orv::scene
