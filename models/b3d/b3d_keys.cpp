// Key tracks of a B3D node: the three scratch tracks (position, scale, rotation), whose keys sit
// on frames of their own, merged into one track with a key on every frame any of them has, each
// component interpolated between its own keys there (or held at the entity's rest value when the
// node has no keys of that kind).
#include <algorithm>

#include "models/b3d/b3d_building.h"
#include "models/common/model_limits.h"
#include "render/math/rotation.h"
#include "scene/playback/anim_playback.h"
#include "scene/tracks/anim_track.h"
#include "scene/transforms/transform_commits.h"

namespace orv::models::b3d {
namespace {

// One sixtieth: a file rate of 30 frames per second becomes an animation speed of about 0.5.
constexpr float kFramesPerTick = 0.016666668f;

// Packs angles as x, y, z so that all three parts go through the same cursor code; the part number
// is also the index into keyTracks.
render::Vector3 ValueOf(const scene::KeyFrame& key, int part) {
    if (part == 0) return key.pose.position;
    if (part == 1) return key.pose.scale;
    return {key.pose.rotation.pitch, key.pose.rotation.yaw, key.pose.rotation.roll};
}

// The two keys of one part around the frame being merged. It starts at frame 0 with the rest
// value, so frames before the first key blend from rest towards that key.
struct Cursor {
    std::int32_t previousFrame = 0;
    render::Vector3 previous{};
    std::int32_t nextFrame = -1;
    render::Vector3 next{};
};

void LoadNext(const scene::AnimTrack& track, Cursor& c, int part, std::int32_t frame) {
    c.nextFrame = frame;
    if (frame < 0) return;
    if (const scene::KeyFrame* key = scene::KeyAt(track, frame)) c.next = ValueOf(*key, part);
}

render::Vector3 Lerp(const render::Vector3& a, const render::Vector3& b, float t) {
    return {a.x + t * (b.x - a.x), a.y + t * (b.y - a.y), a.z + t * (b.z - a.z)};
}

// Accepts empty slots and clears each one, so the node's destructor finds nothing to delete twice
// after a merge.
void DeleteScratchTracks(B3dNode& node) {
    for (scene::AnimTrack*& track : node.keyTracks) {
        if (track != nullptr) scene::DeleteAnimTrack(track);
        track = nullptr;
    }
}

}  // namespace

// Takes the lowest next frame of the three cursors each round. With position keys at 0 and 10, a
// rotation key at 5 and a length of 20, the merged keys fall on 0, 5 and 10; at 5 the position is
// (5 - 0) / (10 - 0) = 0.5 of the way. The node's entity must already exist.
bool MergeB3dKeyTracks(B3dLoad& load, B3dNode& node) {
    if (node.keyAnim == nullptr || node.keyTracks[0] == nullptr) return true;
    scene::EntityRecord& e = *node.entity;
    const B3dAnimRecord& anim = *node.keyAnim;
    const auto length = static_cast<std::uint32_t>(anim.frames);
    // The scratch frames stay in the total, so a keyed node of 100 frames counts 303 + 101 = 404.
    if (load.trackFrames + length + 1 > kMaxModelLoadFrames) return false;
    scene::AnimTrack* merged = scene::CreateAnimTrack(anim.frames);
    if (merged == nullptr) {
        DeleteScratchTracks(node);
        return true;  // the node goes without its animation
    }
    load.trackFrames += length + 1;
    // Read before the merged track is attached, while the entity still holds the pose it was built
    // with.
    render::Vector3 rest[3];
    scene::GetEntPosition(e, rest[0], false);
    rest[1] = e.scale;
    render::EulerAngles angles{};
    scene::GetEntRotation(e, angles, false);
    rest[2] = {angles.pitch, angles.yaw, angles.roll};

    Cursor cursors[3];
    std::int64_t keysLeft = 0;
    for (int part = 0; part < 3; ++part) {
        const scene::AnimTrack& track = *node.keyTracks[part];
        cursors[part].previous = rest[part];
        const scene::KeyFrame* first = scene::FirstLiveKey(track);
        LoadNext(track, cursors[part], part, first != nullptr ? static_cast<std::int32_t>(first->time) : -1);
        keysLeft += track.keyCount;
    }
    const int flagOf[3] = {kKeyPosition, kKeyScale, kKeyRotation};
    while (keysLeft > 0) {
        // Frames compare unsigned: -1 (no further key) is past every frame.
        std::uint32_t f = 0xFFFFFFFFu;
        for (const Cursor& c : cursors) f = std::min(f, static_cast<std::uint32_t>(c.nextFrame));
        // Ends the merge at the first key on or past the length, and also when no cursor has a key
        // left.
        if (f >= length) break;
        scene::KeyFrame* key = scene::CreateKeyFrame(merged, static_cast<std::int32_t>(f));
        if (key == nullptr) key = scene::KeyAt(*merged, f);
        render::Vector3 values[3];
        for (int part = 0; part < 3; ++part) {
            const Cursor& c = cursors[part];
            if ((node.keyFlags & flagOf[part]) == 0) {
                values[part] = rest[part];
                continue;
            }
            float factor = 0.0f;
            // Both are 0 when the first key sits on frame 0; the division would be 0 / 0, and the
            // key's own value is wanted.
            if (c.nextFrame == c.previousFrame)
                factor = 1.0f;
            else if (static_cast<std::uint32_t>(c.nextFrame) < length)
                factor = static_cast<float>(static_cast<double>(static_cast<std::int64_t>(f) - c.previousFrame) /
                                            (static_cast<double>(c.nextFrame) - c.previousFrame));
            if (part == 2) {
                render::EulerAngles out{};
                render::InterpolateRotation(out, {c.previous.x, c.previous.y, c.previous.z},
                                            {c.next.x, c.next.y, c.next.z}, factor);
                values[part] = {out.pitch, out.yaw, out.roll};
            } else {
                values[part] = Lerp(c.previous, c.next, factor);
            }
        }
        // Without a key the values are dropped, but the cursors below still advance, so the loop
        // ends.
        if (key != nullptr) {
            key->pose.position = values[0];
            key->pose.scale = values[1];
            key->pose.rotation = scene::NormaliseKeyRotation({values[2].x, values[2].y, values[2].z});
            if (key == merged->lastKey) merged->endKey->pose = key->pose;
        }
        // Runs after all three values are worked out, since they need the old cursors. Parts
        // sharing frame f all advance, so one merged key can use up three scratch keys.
        for (int part = 0; part < 3; ++part) {
            Cursor& c = cursors[part];
            if (static_cast<std::uint32_t>(c.nextFrame) != f) continue;
            c.previousFrame = c.nextFrame;
            // Must precede LoadNext, which overwrites next.
            c.previous = c.next;
            --keysLeft;
            LoadNext(*node.keyTracks[part], c, part, scene::FindNextKeyFrame(*node.keyTracks[part], c.previousFrame));
        }
    }
    DeleteScratchTracks(node);
    scene::AttachEntTrack(e, merged, false);
    scene::UpdateEntAnimSpeed(e, anim.fps * kFramesPerTick, false);
    scene::UpdateEntAnimAutoPause(e, true, false);
    scene::UpdateEntAnimPlayMode(e, 1, false);
    // Finish uses these to give a root without a track one that spans the whole model. The speed
    // is read back from the entity, so it must be set first.
    load.longestTrack = std::max(load.longestTrack, length);
    load.slowestSpeed = std::min(load.slowestSpeed, e.animationSpeed);
    return true;
}

// Covers nodes whose merge never ran or stopped at the frame limit.
B3dNode::~B3dNode() { DeleteScratchTracks(*this); }

}  // namespace orv::models::b3d
