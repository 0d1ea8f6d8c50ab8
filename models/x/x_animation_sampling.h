#pragma once
// The animation of a .x file as engine tracks. Collection, before the entities exist, copies the
// key times of every animation of every set and files them under the name of the frame the
// animation drives. Sampling, while the entities are built, merges one key set's times into one
// sorted time line in engine frames (1/960 s), lets the model library's controller evaluate the
// pose of that set at each time, and keeps the frame's resulting local position, rotation and
// scale as the key frames of a new track. Each set is put on the controller's track 0, with its
// own tick rate, before its keys are sampled.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "models/x/x_mesh_conversion.h"
#include "platform/d3dx9/model/model_objects.h"

namespace orv::scene {
struct AnimTrack;
struct EntityRecord;
}  // namespace orv::scene

namespace orv::models::x {

using platform::d3dx9::XAnimationController;
using platform::d3dx9::XKeyframedAnimationSet;

// Engine frames per second of a sampled track, and the speed every animated entity gets.
inline constexpr double kEngineFramesPerSecond = 960.0;
inline constexpr float kXAnimationSpeed = 16.0f;

// The keys of one animation of one set: only their times (in the set's ticks) are kept.
struct KeySetRecord {
    XKeyframedAnimationSet* set = nullptr;  // one reference held
    float timeFactor = 0.0f;                // engine frames per tick of the set
    std::vector<float> translationTimes, rotationTimes, scaleTimes;
    scene::AnimTrack* track = nullptr;  // built, until handed to the entity
    KeySetRecord() = default;
    KeySetRecord(const KeySetRecord&) = delete;
    KeySetRecord& operator=(const KeySetRecord&) = delete;
    ~KeySetRecord();
};

// One animated frame name with its key sets, in set order.
struct AnimationNameRecord {
    std::string name;
    std::vector<std::unique_ptr<KeySetRecord>> keySets;
};

// An engine frame from a key time: the time times the factor (single floats), rounded to the
// nearest frame with a fraction of exactly .5 going down; -1 for a time or product that is not a
// finite number at or above 0.
std::int64_t EngineFrameOfKey(float time, float timeFactor);

class XAnimationSampler {
 public:
    // Collects every set of the controller (which may be null: nothing to collect). False without
    // memory or when a key read fails.
    bool Collect(XAnimationController* controller);
    // The record of a frame name, taken out of the collection: the first frame of a name takes it;
    // a frame without a name takes nothing.
    std::unique_ptr<AnimationNameRecord> Take(const char* name);
    // A track per key set of the record, attached to the entity (speed 16, auto-pause, play mode
    // 1). `frameMatrix` is the frame's matrix that the controller writes. False when a key time is
    // refused (not finite, negative, or past the track length limit) or a track cannot be made.
    bool BuildEntityTracks(AnimationNameRecord& record, scene::EntityRecord& entity, float* frameMatrix);

    // The longest track built, and the smallest speed of the animated entities (1000 when none).
    std::int64_t FrameCount() const { return frameCount_; }
    float Speed() const { return speed_; }

 private:
    bool SampleKeySet(KeySetRecord& keys, scene::EntityRecord& entity, float* frameMatrix);

    XAnimationController* controller_ = nullptr;
    std::vector<std::unique_ptr<AnimationNameRecord>> records_;
    std::int64_t frameCount_ = 0;
    std::uint64_t framesBuilt_ = 0;
    float speed_ = 1000.0f;
};

}  // namespace orv::models::x
