// The key pose commands: position, rotation and scale of the key at a frame, set as a whole (from
// the program's memory or three floats) or one component at a time, and read the same ways. A
// setter changes only a key that exists at a frame inside the track (frames compare as unsigned,
// so negative ones are outside), and the end key follows when that key is the last one; rotations
// are kept in their normalised form. A getter reads the key at the frame, or the track's pose
// there when no key sits on it; outside the track it writes nothing and a component reads 0.

#include "base/handles.h"
#include "gen/commands/anim_tracks.h"
#include "render/math/program_memory.h"
#include "scene/tracks/anim_track.h"

namespace orv::cmd {

using render::EulerAngles;
using render::Vector3;
using scene::AnimTrack;
using scene::KeyFrame;
using scene::KeyFramePose;

namespace {

enum class Part { Position, Rotation, Scale };

// One part of a pose as three floats in the x, y, z (pitch, yaw, roll) order.
Vector3 ReadPart(const KeyFramePose& pose, Part part) {
    switch (part) {
        case Part::Position:
            return pose.position;
        case Part::Rotation:
            return {pose.rotation.pitch, pose.rotation.yaw, pose.rotation.roll};
        case Part::Scale:
            return pose.scale;
    }
    return {};
}

void WritePart(KeyFramePose& pose, Part part, const Vector3& v) {
    switch (part) {
        case Part::Position:
            pose.position = v;
            break;
        case Part::Rotation:
            pose.rotation = scene::NormaliseKeyRotation({v.x, v.y, v.z});
            break;
        case Part::Scale:
            pose.scale = v;
            break;
    }
}

float& Component(Vector3& v, int index) { return index == 0 ? v.x : index == 1 ? v.y : v.z; }

// The key at the frame, null when the frame lies outside the track or holds no key.
KeyFrame* KeyToSet(AnimTrack& track, std::int32_t frame) {
    if (static_cast<std::uint32_t>(frame) > track.length) return nullptr;
    return scene::KeyAt(track, frame);
}

// Sets a part of the key at the frame; the end key follows the last key.
template <typename Change>
void ChangeKeyPart(std::uintptr_t handle, std::int32_t frame, Part part, Change change) {
    AnimTrack& track = *FromHandle<AnimTrack>(handle);
    KeyFrame* key = KeyToSet(track, frame);
    if (key == nullptr) return;
    Vector3 v = ReadPart(key->pose, part);
    change(v);
    WritePart(key->pose, part, v);
    if (key == track.lastKey) track.endKey->pose = key->pose;
}

// The pose at the frame; false outside the track.
bool PoseAt(std::uintptr_t handle, std::int32_t frame, KeyFramePose& pose) {
    const AnimTrack& track = *FromHandle<AnimTrack>(handle);
    if (static_cast<std::uint32_t>(frame) > track.length) return false;
    if (const KeyFrame* key = scene::KeyAt(track, frame))
        pose = key->pose;
    else
        scene::InterpolateTrack(track, frame, pose, nullptr);
    return true;
}

void GetPartEx(std::uintptr_t track, std::int32_t frame, Part part, float* out) {
    KeyFramePose pose;
    if (PoseAt(track, frame, pose)) render::WriteProgramValue(out, ReadPart(pose, part));
}

void GetPart(std::uintptr_t track, std::int32_t frame, Part part, float* x, float* y, float* z) {
    KeyFramePose pose;
    if (PoseAt(track, frame, pose)) render::FloatRefs{x, y, z}.Write(ReadPart(pose, part));
}

float GetComponent(std::uintptr_t track, std::int32_t frame, Part part, int index) {
    KeyFramePose pose;
    if (!PoseAt(track, frame, pose)) return 0.0f;
    Vector3 v = ReadPart(pose, part);
    return Component(v, index);
}

void SetPartEx(std::uintptr_t track, std::int32_t frame, Part part, const float* values) {
    const Vector3 given = render::ReadProgramValue<Vector3>(values);
    ChangeKeyPart(track, frame, part, [&](Vector3& v) { v = given; });
}

void SetPart(std::uintptr_t track, std::int32_t frame, Part part, float x, float y, float z) {
    ChangeKeyPart(track, frame, part, [&](Vector3& v) { v = {x, y, z}; });
}

void SetComponent(std::uintptr_t track, std::int32_t frame, Part part, int index, float value) {
    ChangeKeyPart(track, frame, part, [&](Vector3& v) { Component(v, index) = value; });
}

}  // namespace

void SetFramePosEx(std::uintptr_t t, std::int32_t f, float* v) { SetPartEx(t, f, Part::Position, v); }
void SetFramePos(std::uintptr_t t, std::int32_t f, float x, float y, float z) {
    SetPart(t, f, Part::Position, x, y, z);
}
void SetFramePosX(std::uintptr_t t, std::int32_t f, float v) { SetComponent(t, f, Part::Position, 0, v); }
void SetFramePosY(std::uintptr_t t, std::int32_t f, float v) { SetComponent(t, f, Part::Position, 1, v); }
void SetFramePosZ(std::uintptr_t t, std::int32_t f, float v) { SetComponent(t, f, Part::Position, 2, v); }
void SetFrameRotEx(std::uintptr_t t, std::int32_t f, float* v) { SetPartEx(t, f, Part::Rotation, v); }
void SetFrameRot(std::uintptr_t t, std::int32_t f, float x, float y, float z) {
    SetPart(t, f, Part::Rotation, x, y, z);
}
void SetFrameRotX(std::uintptr_t t, std::int32_t f, float v) { SetComponent(t, f, Part::Rotation, 0, v); }
void SetFrameRotY(std::uintptr_t t, std::int32_t f, float v) { SetComponent(t, f, Part::Rotation, 1, v); }
void SetFrameRotZ(std::uintptr_t t, std::int32_t f, float v) { SetComponent(t, f, Part::Rotation, 2, v); }
void SetFrameScaleEx(std::uintptr_t t, std::int32_t f, float* v) { SetPartEx(t, f, Part::Scale, v); }
void SetFrameScale(std::uintptr_t t, std::int32_t f, float x, float y, float z) { SetPart(t, f, Part::Scale, x, y, z); }
void SetFrameScaleX(std::uintptr_t t, std::int32_t f, float v) { SetComponent(t, f, Part::Scale, 0, v); }
void SetFrameScaleY(std::uintptr_t t, std::int32_t f, float v) { SetComponent(t, f, Part::Scale, 1, v); }
void SetFrameScaleZ(std::uintptr_t t, std::int32_t f, float v) { SetComponent(t, f, Part::Scale, 2, v); }

void GetFramePosEx(std::uintptr_t t, std::int32_t f, float* v) { GetPartEx(t, f, Part::Position, v); }
void GetFramePos(std::uintptr_t t, std::int32_t f, float* x, float* y, float* z) {
    GetPart(t, f, Part::Position, x, y, z);
}
float GetFramePosX(std::uintptr_t t, std::int32_t f) { return GetComponent(t, f, Part::Position, 0); }
float GetFramePosY(std::uintptr_t t, std::int32_t f) { return GetComponent(t, f, Part::Position, 1); }
float GetFramePosZ(std::uintptr_t t, std::int32_t f) { return GetComponent(t, f, Part::Position, 2); }
void GetFrameRotEx(std::uintptr_t t, std::int32_t f, float* v) { GetPartEx(t, f, Part::Rotation, v); }
void GetFrameRot(std::uintptr_t t, std::int32_t f, float* x, float* y, float* z) {
    GetPart(t, f, Part::Rotation, x, y, z);
}
float GetFrameRotX(std::uintptr_t t, std::int32_t f) { return GetComponent(t, f, Part::Rotation, 0); }
float GetFrameRotY(std::uintptr_t t, std::int32_t f) { return GetComponent(t, f, Part::Rotation, 1); }
float GetFrameRotZ(std::uintptr_t t, std::int32_t f) { return GetComponent(t, f, Part::Rotation, 2); }
void GetFrameScaleEx(std::uintptr_t t, std::int32_t f, float* v) { GetPartEx(t, f, Part::Scale, v); }
void GetFrameScale(std::uintptr_t t, std::int32_t f, float* x, float* y, float* z) {
    GetPart(t, f, Part::Scale, x, y, z);
}
float GetFrameScaleX(std::uintptr_t t, std::int32_t f) { return GetComponent(t, f, Part::Scale, 0); }
float GetFrameScaleY(std::uintptr_t t, std::int32_t f) { return GetComponent(t, f, Part::Scale, 1); }
float GetFrameScaleZ(std::uintptr_t t, std::int32_t f) { return GetComponent(t, f, Part::Scale, 2); }

}  // namespace orv::cmd
