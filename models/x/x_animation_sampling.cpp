/*
 * Sampling runs in two stages that share the controller pointer and the list of records. Collect
 * must come first: it stores the controller and groups key times by animation name. Take then
 * hands one record to a caller, and BuildEntityTracks turns each of its key sets into a track by
 * posing the controller at every key time and reading the resulting frame matrix back through the
 * entity. The controller and the frame matrix must stay alive until the last track is built. The
 * longest track and the lowest speed accumulate across calls for whoever reads them at the end.
 */
#include "models/x/x_animation_sampling.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <map>

#include "models/common/model_limits.h"
#include "render/math/math_types.h"
#include "scene/entities/entity_record.h"
#include "scene/playback/anim_playback.h"
#include "scene/tracks/anim_track.h"
#include "scene/transforms/transform_commits.h"
#include "scene/transforms/transforms.h"

namespace orv::models::x {
namespace {

namespace dx = platform::d3dx9;

// The member pointer picks which kind of key is read, so one body serves translation, rotation and
// scale. Whole keys go into a temporary buffer and only their times survive; `out` is untouched
// when the read fails.
template <class Key>
bool ReadTimes(DWORD count, HRESULT (XKeyframedAnimationSet::*read)(DWORD, Key*), XKeyframedAnimationSet& set,
               DWORD animation, std::vector<float>& out) {
    // An animation may lack one kind of key, which counts as success and skips the library call.
    if (count == 0) return true;
    std::vector<Key> keys(count);
    if ((set.*read)(animation, keys.data()) != d3d9::S_OK) return false;
    out.reserve(count);
    for (const Key& key : keys) out.push_back(key.Time);
    return true;
}

render::Matrix4x4 AsMatrix(const float* m) {
    render::Matrix4x4 out;
    std::memcpy(out.m, m, sizeof out.m);
    return out;
}

}  // namespace

// A track is still held here only when sampling stopped before the hand-over; BuildEntityTracks
// nulls the pointer after attaching, so an attached track is not deleted twice.
KeySetRecord::~KeySetRecord() {
    if (track != nullptr) scene::DeleteAnimTrack(track);
    if (set != nullptr) set->Release();
}

std::int64_t EngineFrameOfKey(float time, float timeFactor) {
    const float t = timeFactor * time;
    // The range test must precede the cast, because converting a float that does not fit the
    // integer is undefined. The bound lies just under 2^63.
    if (!std::isfinite(t) || t < 0.0f || t >= 9.0e18f) return -1;
    const auto whole = static_cast<std::int64_t>(t);
    const float fraction = t - static_cast<float>(whole);
    return fraction > 0.5f ? whole + 1 : whole;
}

bool XAnimationSampler::Collect(XAnimationController* controller) {
    controller_ = controller;
    if (controller == nullptr) return true;
    for (DWORD i = 0; i < controller->GetNumAnimationSets(); ++i) {
        XKeyframedAnimationSet* set = nullptr;
        // A set that cannot be fetched is skipped, while a failed key read further down ends the
        // whole collection.
        if (controller->GetAnimationSet(i, &set) != d3d9::S_OK || set == nullptr) continue;
        const auto timeFactor = static_cast<float>(kEngineFramesPerSecond / set->GetSourceTicksPerSecond());
        for (DWORD j = 0; j < set->GetNumAnimations(); ++j) {
            const char* name = nullptr;
            if (set->GetAnimationNameByIndex(j, &name) != d3d9::S_OK || name == nullptr) continue;
            // The same name in two sets ends up as one record with two key sets, and so later as
            // two tracks on one entity.
            auto found = std::find_if(records_.begin(), records_.end(),
                                      [name](const auto& record) { return record->name == name; });
            if (found == records_.end()) {
                records_.push_back(std::make_unique<AnimationNameRecord>());
                records_.back()->name = name;
                // push_back may have moved the storage, so the iterator is taken afresh.
                found = records_.end() - 1;
            }
            auto keys = std::make_unique<KeySetRecord>();
            keys->set = set;
            // The record needs a reference of its own, since the one from GetAnimationSet is given
            // back at the end of this round.
            set->AddRef();
            keys->timeFactor = timeFactor;
            if (!ReadTimes(set->GetNumTranslationKeys(j), &XKeyframedAnimationSet::GetTranslationKeys, *set, j,
                           keys->translationTimes) ||
                !ReadTimes(set->GetNumRotationKeys(j), &XKeyframedAnimationSet::GetRotationKeys, *set, j,
                           keys->rotationTimes) ||
                !ReadTimes(set->GetNumScaleKeys(j), &XKeyframedAnimationSet::GetScaleKeys, *set, j, keys->scaleTimes)) {
                // Only the loop's reference is dropped here; the destructor of `keys` drops the
                // other.
                set->Release();
                return false;
            }
            (*found)->keySets.push_back(std::move(keys));
        }
        set->Release();
    }
    return true;
}

std::unique_ptr<AnimationNameRecord> XAnimationSampler::Take(const char* name) {
    if (name == nullptr) return nullptr;
    const auto found =
        std::find_if(records_.begin(), records_.end(), [name](const auto& record) { return record->name == name; });
    if (found == records_.end()) return nullptr;
    std::unique_ptr<AnimationNameRecord> taken = std::move(*found);
    // The emptied slot has to go at once, as the name searches dereference every pointer in the
    // list.
    records_.erase(found);
    return taken;
}

// On failure the tracks of earlier key sets are already attached to the entity, and the failing
// one stays with its KeySetRecord.
bool XAnimationSampler::BuildEntityTracks(AnimationNameRecord& record, scene::EntityRecord& entity,
                                          float* frameMatrix) {
    for (auto& keys : record.keySets) {
        if (!SampleKeySet(*keys, entity, frameMatrix)) return false;
        scene::AttachEntTrack(entity, keys->track, false);
        keys->track = nullptr;
    }
    scene::UpdateEntAnimSpeed(entity, kXAnimationSpeed, false);
    scene::UpdateEntAnimAutoPause(entity, true, false);
    scene::UpdateEntAnimPlayMode(entity, 1, false);
    speed_ = std::min(speed_, static_cast<float>(entity.animationSpeed));
    return true;
}

// The entity serves as the converter from matrix to position, rotation and scale: each sampled
// matrix is set on it and the parts are read back, so its own matrix is saved first and restored
// at the end.
bool XAnimationSampler::SampleKeySet(KeySetRecord& keys, scene::EntityRecord& entity, float* frameMatrix) {
    // The distinct engine times of the set's keys, in ascending order.
    std::map<std::int64_t, bool> times;
    for (const std::vector<float>* list : {&keys.translationTimes, &keys.rotationTimes, &keys.scaleTimes}) {
        for (const float time : *list) {
            const std::int64_t frame = EngineFrameOfKey(time, keys.timeFactor);
            if (frame < 0 || frame >= static_cast<std::int64_t>(kMaxModelTrackFrames)) return false;
            times.emplace(frame, true);
        }
    }
    // Frames count from 0, so keys at 0, 320 and 640 give a length of 641. A set without keys
    // gives 0 and a track without sampled poses.
    const std::int64_t length = times.empty() ? 0 : times.rbegin()->first + 1;
    // This total runs over all tracks of the sampler and is checked before the track is created,
    // so many tracks of allowed length can still exceed the limit together.
    framesBuilt_ += static_cast<std::uint64_t>(length);
    if (framesBuilt_ > kMaxModelLoadFrames) return false;
    keys.track = scene::CreateAnimTrack(static_cast<std::int32_t>(length));
    if (keys.track == nullptr) return false;
    const render::Matrix4x4 saved = scene::GetEntLocalMatrix(entity);
    if (controller_ != nullptr) {
        controller_->SetTrackAnimationSet(0, keys.set);
        controller_->ResetTime();
    }
    for (const auto& [time, unused] : times) {
        if (controller_ != nullptr) {
            // Track positions are in seconds: frame 480 is 0.5. Advancing by 0.0 then makes the
            // controller write the frame matrices for that position without moving time on.
            controller_->SetTrackPosition(0, static_cast<double>(time) / kEngineFramesPerSecond);
            controller_->AdvanceTime(0.0, nullptr);
        }
        scene::SetEntTransformFromMatrix(entity, AsMatrix(frameMatrix), false);
        scene::KeyFrame* key = scene::CreateKeyFrame(keys.track, static_cast<std::int32_t>(time));
        if (key == nullptr) return false;
        scene::GetEntPosition(entity, key->pose.position, false);
        scene::GetEntRotation(entity, key->pose.rotation, false);
        key->pose.scale = entity.scale;
        key->pose.rotation = scene::NormaliseKeyRotation(key->pose.rotation);
        // The track's endKey repeats the pose of its last key. Times ascend, so the final key
        // sampled leaves its pose there.
        if (key == keys.track->lastKey) keys.track->endKey->pose = key->pose;
    }
    frameCount_ = std::max(frameCount_, length);
    scene::SetEntTransformFromMatrix(entity, saved, false);
    return true;
}

}  // namespace orv::models::x
