// The per-tick step: choosing the key an entity heads for, applying the keys it passes and moving
// it toward the next, advancing and wrapping the frame position, the blends into a new frame, and
// the renderer's visibility reports that auto-pause follows.
#include <cmath>
#include <limits>
#include <new>

#include "render/math/rotation.h"
#include "scene/playback/anim_playback.h"
#include "scene/playback/playback_ports.h"
#include "scene/scene_state.h"
#include "scene/transforms/transform_commits.h"

namespace orv::scene {
namespace {

KeyFrame* KeyBefore(const KeyFrame& key) { return key.previous != nullptr ? key.previous : PreviousLiveKey(key); }

KeyFrame* FirstKeyAbove(const AnimTrack& track, KeyFrame* from, double x);

// The key after `key` on its track: none after the end key; after a key outside the list (a tween
// key) the first key above its frame, so that a blend or a jump goes on to the next key rather
// than to the track's end; the end key after the last key, while the track has keys.
KeyFrame* KeyAfter(const AnimTrack& track, const KeyFrame& key) {
    if (&key == track.endKey) return nullptr;
    if (key.next != nullptr) return key.next;
    if (key.tween) {
        if (KeyFrame* next = FirstKeyAbove(track, FirstLiveKey(track), key.time)) return next;
    } else if (KeyFrame* next = NextLiveKey(key)) {
        return next;
    }
    return track.lastKey != nullptr ? track.endKey : nullptr;
}

void SetCurrentKey(EntityRecord& entity, KeyFrame* key) {
    if (entity.currentKey == key) return;
    KeyFrame* old = entity.currentKey;
    if (key != nullptr) ++key->references;
    entity.currentKey = key;
    if (old != nullptr) ReleaseKeyFrame(old);
}

// The first live key at or after `from` (walking forwards) whose time is above x; the end key
// closes the walk.
KeyFrame* FirstKeyAbove(const AnimTrack& track, KeyFrame* from, double x) {
    for (KeyFrame* key = from; key != nullptr; key = KeyAfter(track, *key)) {
        if (key->live && key->time > x) return key;
        if (key == track.endKey) break;
    }
    return nullptr;
}

// From `from` backwards while the keys lie above x: the last live key passed; failing that, the
// first live key above x after `from`.
KeyFrame* KeyAroundBackwards(const AnimTrack& track, KeyFrame* from, double x) {
    KeyFrame* found = nullptr;
    for (KeyFrame* key = from; key != nullptr && key->time > x; key = KeyBefore(*key))
        if (key->live) found = key;
    if (found != nullptr) return found;
    return FirstKeyAbove(track, KeyAfter(track, *from), x);
}

// Sets the pose with the entity's time factor at 1, so that keys land where the track puts them.
void ApplyPose(EntityRecord& entity, const Vector3& position, const EulerAngles& rotation, const Vector3& scale) {
    const std::uint32_t kept = entity.flags & kEntIgnoresWorldTime;
    entity.flags |= kEntIgnoresWorldTime;
    SetEntPosition(entity, position, false);
    SetEntRotation(entity, rotation, false);
    SetEntScale(entity, scale);
    entity.flags = (entity.flags & ~kEntIgnoresWorldTime) | kept;
}

Vector3 Towards(const Vector3& from, const Vector3& to, double f) {
    auto one = [f](float a, float b) { return static_cast<float>(a + (b - a) * f); };
    return {one(from.x, to.x), one(from.y, to.y), one(from.z, to.z)};
}

// Applies the keys that a step of `step` frames passes and moves the entity the rest of the way
// toward the key after them. In loop mode whole laps beyond the first are dropped, since each
// brings the entity back to where it was, and a lap that covers no frames (a track of length 0)
// ends the walk.
void ApplyStep(EntityRecord& entity, const AnimTrack& track, double step) {
    const bool apply = (entity.flags & kEntAnimIgnore) == 0;
    const bool loop = (entity.flags & kEntAnimLoop) != 0;
    const double length = track.length;
    const double position = entity.animationFrame;
    KeyFrame* key = entity.currentKey;
    double dist = key->time >= position ? key->time - position : length - position + key->time;
    double left = step;
    if (loop && length > 0.0 && left >= dist + length) left = dist + std::fmod(left - dist, length);
    double lapStart = std::numeric_limits<double>::infinity();  // what was left at the last wrap
    while (left >= dist) {
        left -= dist;
        if (apply) ApplyPose(entity, key->pose.position, key->pose.rotation, key->pose.scale);
        KeyFrame* next = KeyAfter(track, *key);
        const double from = key->time;
        if (next != nullptr) {
            SetCurrentKey(entity, next);
            dist = next->time - from;
        } else if (loop) {
            next = FirstLiveKey(track);
            SetCurrentKey(entity, next);
            if (next == nullptr) break;
            dist = next->time;
            if (left >= lapStart) break;  // a whole lap without a frame of progress
            lapStart = left;
        } else {
            SetCurrentKey(entity, nullptr);
            break;
        }
        key = next;
    }
    key = entity.currentKey;
    if (!apply || key == nullptr || dist <= 0.0) return;
    const double f = left / dist;
    if (f == 0.0) return;
    EulerAngles rotation = entity.rotation;
    render::InterpolateRotation(rotation, entity.rotation, key->pose.rotation, static_cast<float>(f));
    ApplyPose(entity, Towards(entity.position, key->pose.position, f), rotation,
              Towards(entity.scale, key->pose.scale, f));
}

}  // namespace

void JoinAnimatedList(EntityRecord& entity) {
    if ((entity.flags & kEntAnimListed) != 0) return;
    LinkAnimatedEnt(entity, true);
    entity.flags |= kEntAnimListed;
}

void LeaveAnimatedList(EntityRecord& entity) {
    if ((entity.flags & kEntAnimListed) == 0) return;
    LinkAnimatedEnt(entity, false);
    entity.flags &= ~kEntAnimListed;
}

void ReleaseCurrentKey(EntityRecord& entity) { SetCurrentKey(entity, nullptr); }

void SelectCurrentKey(EntityRecord& entity, std::uint32_t length) {
    const AnimTrack& track = *entity.currentTrack;
    double& position = entity.animationFrame;
    if (position > length) position = length;
    KeyFrame* current = entity.currentKey;
    if (current != nullptr && current->tween) {
        if (current->time > length) current->time = length;
        return;
    }
    KeyFrame* found = nullptr;
    if (current != nullptr)
        found = KeyAroundBackwards(track, current, position);
    else if (static_cast<double>(length / 2) > position)
        found = FirstKeyAbove(track, FirstLiveKey(track), position);
    else if (track.lastKey != nullptr)
        found = KeyAroundBackwards(track, track.endKey, position);
    if (found == nullptr && (entity.flags & kEntAnimLoop) != 0) found = FirstLiveKey(track);
    SetCurrentKey(entity, found);
}

void AdvanceFramePosition(const AnimTrack& track, EntityRecord& entity, double step, bool stopAtEnd) {
    double& position = entity.animationFrame;
    position += step;
    if (position < 0.0) return;
    const double length = track.length;
    if ((entity.flags & kEntAnimLoop) != 0) {
        position = length > 0.0 ? std::fmod(position, length) : 0.0;
    } else if (position >= length) {
        position = length;
        if (stopAtEnd) EndEntAnim(entity, false);
    }
}

void StartTrackSegment(const AnimTrack& track, EntityRecord& entity, bool advance, bool apply) {
    auto* key = new (std::nothrow) KeyFrame;
    if (key == nullptr) return;
    entity.currentKey = key;
    const std::int32_t c = entity.tweenFrames;
    if (advance) AdvanceFramePosition(track, entity, c, false);
    key->target = advance ? 1 : 0;
    key->tween = 1;
    key->time = entity.animationFrame;
    entity.animationFrame -= c;
    InterpolateTrack(track, key->time, key->pose, nullptr);
    if (apply && (entity.flags & kEntAnimIgnore) == 0) {
        SetEntPosition(entity, key->pose.position, false);
        SetEntRotation(entity, key->pose.rotation, false);
        SetEntScale(entity, key->pose.scale);
        ResetEntState(entity, true);
    }
}

double CurrentAnimFrame(const EntityRecord& entity) {
    const double length = entity.currentTrack->length;
    const double position = entity.animationFrame;
    if (position >= length) return length;
    const KeyFrame* key = entity.currentKey;
    if (key != nullptr && key->target == 0) return key->time < length ? key->time : length;
    if (key != nullptr && (entity.flags & kEntAnimLoop) != 0 && position < 0.0) {
        if (length == 0.0) return 0.0;
        const double turns = -position / length;
        return length * (1.0 - (turns - std::floor(turns)));
    }
    return position;
}

void MarkEntAnimVisible(EntityRecord* entity, bool pause, std::uint32_t frame, EntityRecord* stop) {
    while (entity != nullptr && entity != stop) {
        EntityRecord& e = *entity;
        if (!pause && e.lastSeenRenderFrame == frame) return;
        if (e.kind == kKindMesh) {
            // One captured pointer keeps the visitor within std::function's own storage: no
            // allocation for every mesh seen.
            const struct {
                bool pause;
                std::uint32_t frame;
                EntityRecord* mesh;
            } walk{pause, frame, &e};
            GetPlaybackPorts().forEachSurfaceBone(
                e, [&walk](EntityRecord& bone) { MarkEntAnimVisible(&bone, walk.pause, walk.frame, walk.mesh); });
        }
        if (pause) {
            e.flags |= kEntAnimAutoPaused;
            LeaveAnimatedList(e);
            return;
        }
        e.flags &= ~kEntAnimAutoPaused;
        e.lastSeenRenderFrame = frame;
        if ((e.flags & kEntAnimPlaying) != 0 && e.currentTrack != nullptr) JoinAnimatedList(e);
        entity = e.Parent();
    }
}

void StepEntAnimation(EntityRecord& entity) {
    SceneState& state = Scene();
    if (entity.lastAnimatedTick == state.tickNumber || (entity.flags & kEntAnimListed) == 0) return;
    LinkAnimatedEnt(entity, false);
    entity.lastAnimatedTick = state.tickNumber;
    LinkAnimatedEnt(entity, true);
    if ((entity.flags & kEntAnimAutoPause) != 0 && entity.lastSeenRenderFrame != state.renderFrameNumber) {
        MarkEntAnimVisible(&entity, true, 0, nullptr);
        return;
    }
    AnimTrack* track = entity.currentTrack;
    if (track == nullptr) {  // listed without a track: nothing to play
        LeaveAnimatedList(entity);
        return;
    }
    SelectCurrentKey(entity, track->length);
    const double step = static_cast<double>(GetEntTimeFactor(entity)) * entity.animationSpeed * AnimationSpeed();
    if (entity.currentKey != nullptr && step != 0.0) ApplyStep(entity, *track, step);
    AdvanceFramePosition(*track, entity, step, true);
}

void StepAnimatedList() {
    SceneState& state = Scene();
    for (;;) {
        auto& current = state.animatedLists[static_cast<std::size_t>(state.currentAnimatedList)];
        if (current.last == nullptr) return;
        auto* last = current.last;
        StepEntAnimation(*last->owner);
        // An entity that the step left in place (already stepped on this tick) would hold the
        // walk for ever: it waits in the next tick's list instead.
        if (current.last == last) {
            UnlinkListNode(current, last, false);
            AppendListNode(state.animatedLists[static_cast<std::size_t>(state.nextAnimatedList)], *last, last->owner);
        }
    }
}

void RunAnimationTick() {
    StepAnimatedList();
    SceneState& state = Scene();
    ++state.tickNumber;
    state.currentAnimatedList = (state.currentAnimatedList - 1) & 1;
    state.nextAnimatedList = (state.nextAnimatedList - 1) & 1;
}

}  // namespace orv::scene
