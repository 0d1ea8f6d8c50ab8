#pragma once
// Animation tracks: timelines of key frames, each key holding a position, an Euler rotation and a
// scale, with the frame number as the time unit. A track keeps one slot per frame 0 .. length in
// an engine bank (pointer-sized cells, the key at that frame or null), its keys in a list in
// ascending time, its last key, and an end key at time = length that repeats the last key's pose
// so that playback past the last key holds it.
//
// Keys are shared: the slot holds one reference and every entity that plays towards a key holds
// another. A key removed while an entity still references it stays in the list as dead (skipped
// by every walk) until its last reference goes.
#include <cstdint>

#include "base/intrusive_list.h"
#include "host/binding/object_header.h"
#include "render/math/math_types.h"

namespace orv::services {
struct Bank;
}

namespace orv::scene {

struct AnimTrack;
struct AnimTrackLink;

struct KeyFramePose {
    render::Vector3 position{0.0f, 0.0f, 0.0f};
    render::EulerAngles rotation{0.0f, 0.0f, 0.0f};
    render::Vector3 scale{1.0f, 1.0f, 1.0f};
};

struct KeyFrame {
    KeyFramePose pose;
    double time = 0.0;             // the frame; equal to the slot for keys in slots
    std::int32_t references = 1;   // the slot's, plus one per entity heading for this key
    KeyFrame* next = nullptr;      // only on the last key: the end key
    KeyFrame* previous = nullptr;  // only on the end key: the last key
    std::uint8_t live = 1;         // 0 once removed from its track while still referenced
    std::uint8_t target = 1;       // 0 only on the tween key of a frame or track change
    std::uint8_t tween = 0;        // 1 on tween keys
    AnimTrack* owner = nullptr;    // set when the key outlives its slot, so it can leave the list
    ListNode<KeyFrame> node;       // link in the track's key list
};

struct AnimTrack {
    host::ObjectHeader header{host::HandleType::AnimTrack, this};
    services::Bank* slots = nullptr;           // owned; one pointer-sized cell per frame 0 .. length
    std::uint32_t length = 0;                  // the last frame number
    std::int32_t keyCount = 0;                 // live keys
    IntrusiveList<KeyFrame> keys;              // ascending time; may hold dead keys
    KeyFrame* lastKey = nullptr;               // the live key with the highest time
    KeyFrame* endKey = nullptr;                // owned; time = length
    IntrusiveList<AnimTrackLink> entityLinks;  // the entities playing this track, in the order they took it
    std::int32_t entityCount = 0;
    ListNode<AnimTrack> trackNode;  // link in the list of every track
};

// The global animation speed: 1.0 at start and after every 3D engine shutdown; never below 0.
double AnimationSpeed();
void SetAnimationSpeed(double speed);

// Every live track in the order of creation.
const IntrusiveList<AnimTrack>& AnimTracks();

// A new track of `frames` frames (0 .. frames). Null while no DX window exists, when the slot
// bank cannot be had, or when the frame count needs more slots than a bank can hold.
AnimTrack* CreateAnimTrack(std::int32_t frames);
// Detaches every entity, drops the slots' references to the keys, frees the slot bank and the end
// key, and ends the record's life as a handle. The record itself stays for the caller to free.
void ReleaseAnimTrack(AnimTrack* track);
// ReleaseAnimTrack, then frees the record.
void DeleteAnimTrack(AnimTrack* track);
// Deletes every track and sets the animation speed back to 1.
void DeleteAllAnimTracks();

// Sets the length (a negative count is 0): keys above the new length go, highest first, and a
// key at the new length stays. False, with nothing changed, when the slots cannot be had.
bool ResizeAnimTrack(AnimTrack* track, std::int32_t frames);

// The key in the slot of `frame`, null for an empty slot or a frame outside 0 .. length.
KeyFrame* KeyAt(const AnimTrack& track, std::int64_t frame);

// Makes a key at `frame` with the track's pose there. Nothing for a frame outside the slots or a
// slot that holds a key already.
KeyFrame* CreateKeyFrame(AnimTrack* track, std::int32_t frame);
// Takes the key out of its slot and drops the slot's reference.
void RemoveKeyFrame(AnimTrack* track, std::int32_t frame);
// Drops one reference to the key; at 0 it leaves its owner's list (when it has an owner) and is
// freed.
void ReleaseKeyFrame(KeyFrame* key);
// Makes `key` (or none) the last key, which the end key follows.
void SetTrackLastKey(AnimTrack* track, KeyFrame* key);

// The frame of the next or previous key around `frame`, -1 when there is none.
std::int32_t FindNextKeyFrame(const AnimTrack& track, std::int32_t frame);
std::int32_t FindPrevKeyFrame(const AnimTrack& track, std::int32_t frame);
// The live keys before and after `key` in its track's key list (null: none, or a key in no list).
KeyFrame* PreviousLiveKey(const KeyFrame& key);
KeyFrame* NextLiveKey(const KeyFrame& key);
// The first live key of the track's key list, null when there is none.
KeyFrame* FirstLiveKey(const AnimTrack& track);
// The time of the last live key, -1 when there is none.
std::int32_t LastKeyFrameTime(const AnimTrack& track);

// The track's pose at frame x, between the keys around it; `next` (when given) receives the key
// after x, or null past the last key.
void InterpolateTrack(const AnimTrack& track, double x, KeyFramePose& out, KeyFrame** next);

// A new track holding the keys of frames first .. last, moved to start at frame 0.
AnimTrack* CopyAnimTrackRange(const AnimTrack& track, std::int32_t first, std::int32_t last);
// A new track of the same length holding every key, the one on the last frame included (a range
// copy ends one frame short of the length).
AnimTrack* CopyWholeAnimTrack(const AnimTrack& track);

// Brings an Euler rotation to the normalised form that keys keep: the angles MatrixToEuler gives
// for the rotation matrix of the triple.
render::EulerAngles NormaliseKeyRotation(render::EulerAngles rotation);

}  // namespace orv::scene
