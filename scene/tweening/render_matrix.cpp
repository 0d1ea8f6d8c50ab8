/*
 * Works out the matrix an entity is drawn with and manages the poses recorded for it within a
 * tick. ComputeEntRenderMatrix tries the matrix already built in this step, then the physics
 * body's transform, and otherwise calls ComputeEntTweenedMatrix, which blends two poses and
 * applies the parent's matrix. SetEntTweenHintCore fills the sorted list that the blending reads
 * and partly consumes. Released steps can go to one shared pool, which new steps are taken from
 * first.
 */
#include "scene/tweening/render_matrix.h"

#include <new>

#include "render/facade/frame/frame_state.h"
#include "render/math/matrix_ops.h"
#include "render/math/rotation.h"
#include "scene/entities/entity_record.h"
#include "scene/scene_state.h"
#include "scene/transforms/transforms.h"
#include "scene/tweening/render_space.h"

namespace orv::scene {

using render::EulerAngles;
using render::Matrix4x4;
using render::Vector3;

namespace {

// Chained through next alone; Unlink has cleared owner and previous before a step gets here.
TweenStep* g_pool = nullptr;
std::uint32_t g_pooled = 0;
bool g_pooling = true;

struct Pose {
    Vector3 position;
    EulerAngles rotation;
    Vector3 scale;
};

float Lerp(float a, float b, float t) { return a + (b - a) * t; }
Vector3 Lerp(Vector3 a, Vector3 b, float t) { return {Lerp(a.x, b.x, t), Lerp(a.y, b.y, t), Lerp(a.z, b.z, t)}; }

// Removing the first step moves the owner's head on, which is what ends the loop in
// ReleaseStepsOf. A step without an owner only has its links cleared.
void Unlink(TweenStep& step) {
    EntityRecord* owner = step.owner;
    if (owner != nullptr) {
        if (step.previous != nullptr)
            step.previous->next = step.next;
        else
            owner->tweenSteps = step.next;
        if (step.next != nullptr) step.next->previous = step.previous;
    }
    step.next = step.previous = nullptr;
    step.owner = nullptr;
}

TweenStep* TakeStep() {
    if (g_pool != nullptr) {
        TweenStep* step = g_pool;
        g_pool = step->next;
        --g_pooled;
        *step = TweenStep{};
        return step;
    }
    return new (std::nothrow) TweenStep();
}

void ReleaseStepsOf(EntityRecord& entity) {
    while (entity.tweenSteps != nullptr) ReleaseTweenStep(entity.tweenSteps);
}

// Chooses the two poses to blend and the blend factor within the tick.
void ChoosePoses(EntityRecord& entity, float f, Pose& from, Pose& to, float& t) {
    from = {entity.previousPosition, entity.previousRotation, entity.previousScale};
    to = {entity.position, entity.rotation, entity.scale};
    t = f;
    if (entity.tweenSteps == nullptr) return;
    TweenStep* passed = nullptr;
    TweenStep* step = entity.tweenSteps;
    // Leaves passed at the last step at or before f and step at the first one after it. Earlier
    // steps are released on the way, so a smaller f later in the tick no longer finds them.
    while (step != nullptr && step->fraction <= f) {
        TweenStep* next = step->next;
        if (passed != nullptr) ReleaseTweenStep(passed);
        passed = step;
        step = next;
    }
    if (passed != nullptr) from = {passed->position, passed->rotation, passed->scale};
    if (step != nullptr) to = {step->position, step->rotation, step->scale};
    const double fe = passed != nullptr ? passed->fraction : 0.0;
    const double fs = step != nullptr ? step->fraction : 1.0;
    // With steps at 0.25 and 0.75, f = 0.5 gives t = 0.25 / 0.5 = 0.5. At f = 0.875 the blend runs
    // from the last step to the current pose, and t = 0.125 / 0.25 = 0.5. A passed step at 1.0
    // makes both ends equal, which would divide by zero.
    t = fs == fe ? 0.0f : static_cast<float>((f - fe) / (fs - fe));
}

}  // namespace

const Matrix4x4& ComputeEntTweenedMatrix(EntityRecord& entity) {
    RenderSpace& space = RenderSpaceState();
    const std::uint32_t tick = FrameCounter();
    const render::facade::FrameState& frame = render::facade::Frame();
    const bool bonesAsIs = !frame.animationTweening && entity.kind == kKindBone;
    entity.renderStepStamp = space.step;
    entity.renderSpaceIndex = space.index;

    Matrix4x4 local;
    if (bonesAsIs) {
        local = GetEntWorldMatrix(entity);
    } else if (entity.frameStamps[kStampSnapshot] == tick) {
        if (entity.frameStamps[kStampTweenStep] != tick) ReleaseStepsOf(entity);
        Pose from{}, to{};
        float t = 0.0f;
        ChoosePoses(entity, frame.tweenFraction, from, to, t);
        Matrix4x4 scaling;
        render::Mat4Identity(scaling);
        const Vector3 scale = Lerp(from.scale, to.scale, t);
        scaling(0, 0) = scale.x;
        scaling(1, 1) = scale.y;
        scaling(2, 2) = scale.z;
        if (entity.frameStamps[kStampRotationChange] == tick) {
            EulerAngles blended{};
            render::InterpolateRotation(blended, from.rotation, to.rotation, t);
            render::MatrixRotationEuler(entity.renderRotation, blended);
            render::Mat3x3Multiply(local, scaling, entity.renderRotation);
        } else {
            render::Mat3x3Multiply(local, scaling, GetEntLocalRotationMatrix(entity));
        }
        const Vector3 position = Lerp(from.position, to.position, t);
        local(3, 0) = position.x;
        local(3, 1) = position.y;
        local(3, 2) = position.z;
    } else {
        local = GetEntLocalMatrix(entity);
    }

    EntityRecord* parent = entity.Parent();
    // A bone taken as it is starts from its world matrix, which already contains its ancestors, so
    // no parent is applied.
    if (parent == nullptr || bonesAsIs) {
        render::Mat4Multiply(entity.renderMatrix, local, space.topLevel);
        return entity.renderMatrix;
    }
    // CorrectRenderSpace also rewrites the parent's matrix, so after this line that matrix is in
    // the current space either way. The space is therefore already included for the child, which
    // must not be multiplied by topLevel as well.
    if (parent->renderStepStamp != space.step || !CorrectRenderSpace(*parent)) ComputeEntTweenedMatrix(*parent);
    render::Mat4Multiply(entity.renderMatrix, local, parent->renderMatrix);
    return entity.renderMatrix;
}

const Matrix4x4& ComputeEntRenderMatrix(EntityRecord& entity) {
    RenderSpace& space = RenderSpaceState();
    // A matrix of this step is carried into the current space; one whose space the history no
    // longer holds is built again.
    if (entity.renderStepStamp == space.step && CorrectRenderSpace(entity)) return entity.renderMatrix;
    // The mask limits the index to the two buffers, and the acquire loads keep the transform from
    // being read ahead of the index and the flag.
    const std::uint32_t current = entity.physicsBuffer.current.load(std::memory_order_acquire) & 1u;
    if (entity.body.sweepContext == nullptr &&
        entity.physicsBuffer.valid[current].load(std::memory_order_acquire) != 0) {
        entity.renderStepStamp = space.step;
        entity.renderSpaceIndex = space.index;
        // The body transform; its rotation rows keep the scale the body's shape was made with,
        // which is the entity's own shape scale until collision shapes carry a scaling of their own.
        render::Mat4Multiply(entity.renderMatrix, entity.physicsBuffer.transforms[current], space.topLevel);
        return entity.renderMatrix;
    }
    return ComputeEntTweenedMatrix(entity);
}

// A hint does not move the entity by itself: the blending reads the steps only on a tick that has
// a snapshot. Children's results are dropped, so null speaks for this entity alone.
TweenStep* SetEntTweenHintCore(EntityRecord& entity, double fraction, bool recursive) {
    if (recursive)
        ForEachChild(entity, [fraction](EntityRecord& child) { SetEntTweenHintCore(child, fraction, true); });
    const std::uint32_t tick = FrameCounter();
    if (entity.frameStamps[kStampTweenStep] != tick) ReleaseStepsOf(entity);
    TweenStep* after = nullptr;
    TweenStep* at = entity.tweenSteps;
    while (at != nullptr && at->fraction < fraction) {
        after = at;
        at = at->next;
    }
    TweenStep* step = at;
    // Adding 0.5 to 0.25 and 0.75 arrives here with after at 0.25 and at on 0.75. An equal
    // fraction reuses the existing step, whose pose is overwritten below.
    if (step == nullptr || step->fraction != fraction) {
        step = TakeStep();
        if (step == nullptr) return nullptr;
        entity.frameStamps[kStampTweenStep] = tick;
        step->fraction = fraction;
        step->owner = &entity;
        step->previous = after;
        step->next = at;
        if (after != nullptr)
            after->next = step;
        else
            entity.tweenSteps = step;
        if (at != nullptr) at->previous = step;
    }
    step->position = entity.position;
    step->rotation = entity.rotation;
    step->scale = entity.scale;
    return step;
}

void ClearEntTweenHintsCore(EntityRecord& entity, bool recursive) {
    if (recursive) ForEachChild(entity, [](EntityRecord& child) { ClearEntTweenHintsCore(child, true); });
    ReleaseStepsOf(entity);
}

void ReleaseEntTweenSteps(EntityRecord& entity) { ReleaseStepsOf(entity); }

// Unlinking comes first because it needs next to join the neighbours, and next then becomes the
// pool link. The caller's pointer must not be used afterwards.
void ReleaseTweenStep(TweenStep* step) {
    if (step == nullptr) return;
    Unlink(*step);
    if (!g_pooling || g_pooled > kMaxPooledTweenSteps) {
        delete step;
        return;
    }
    step->next = g_pool;
    g_pool = step;
    ++g_pooled;
}

TweenStep* FirstTweenStep(const EntityRecord& entity) { return entity.tweenSteps; }

void SetTweenStepPooling(bool on) {
    g_pooling = on;
    if (on) return;
    // Steps still listed on entities are not touched here; with pooling off they are deleted when
    // released.
    while (g_pool != nullptr) {
        TweenStep* step = g_pool;
        g_pool = step->next;
        delete step;
    }
    g_pooled = 0;
}

}  // namespace orv::scene
