#pragma once
// Entity render matrices: where an entity is drawn between the start of the current tick and now
// (the tween fraction), through the tween hints a program recorded within the tick, or from the
// body transform that physics double-buffers; expressed in the current render space.
#include <cstdint>

#include "render/math/math_types.h"

namespace orv::scene {

struct EntityRecord;

// One recorded pose of an entity within a tick, sorted by fraction in the entity's list.
struct TweenStep {
    render::Vector3 position{};
    render::EulerAngles rotation{};
    render::Vector3 scale{};
    double fraction = 0.0;
    EntityRecord* owner = nullptr;
    TweenStep* next = nullptr;
    TweenStep* previous = nullptr;
};

// Pooled steps kept at most (more are freed).
inline constexpr std::uint32_t kMaxPooledTweenSteps = 300;

// The tweened render matrix of the current main-loop step (parents first), in the current space.
const render::Matrix4x4& ComputeEntTweenedMatrix(EntityRecord& entity);
// The renderer's entry: the render matrix brought to the current step and render space.
const render::Matrix4x4& ComputeEntRenderMatrix(EntityRecord& entity);

// Records the entity's current pose at the fraction (children first when recursive); the step, or
// null when none could be allocated.
TweenStep* SetEntTweenHintCore(EntityRecord& entity, double fraction, bool recursive);
void ClearEntTweenHintsCore(EntityRecord& entity, bool recursive);
// Every step of the entity released (its destruction and ResetEnt).
void ReleaseEntTweenSteps(EntityRecord& entity);
void ReleaseTweenStep(TweenStep* step);
// The entity's first step, or null.
TweenStep* FirstTweenStep(const EntityRecord& entity);

// While the last DX window goes and at shutdown released steps are freed instead of pooled; the
// pool is emptied when pooling is switched off.
void SetTweenStepPooling(bool on);

}  // namespace orv::scene
