// The semantic handlers and their table.
#include "pipeline/effects/binding/semantic_updates.h"

#include <algorithm>
#include <bit>
#include <cmath>

#include "pipeline/draw/draw_state.h"
#include "pipeline/effects/drawing/effect_stepping.h"
#include "pipeline/effects/script/script_execution.h"
#include "pipeline/queue/renderer_state.h"
#include "render/core/render_state_cache.h"
#include "render/facade/device/facade_objects.h"
#include "render/facade/frame/frame_state.h"
#include "render/math/matrix_ops.h"
#include "scene/view/camera_record.h"
#include "scene/view/light_record.h"

namespace orv::pipeline {

namespace {

using render::Matrix4x4;
using namespace render::core;

// Semantic numbers used by the handlers.
constexpr std::uint32_t kWorld = 10;
constexpr std::uint32_t kView = 11;
constexpr std::uint32_t kProjection = 12;
constexpr std::uint32_t kWorldView = 13;
constexpr std::uint32_t kViewProjection = 14;
constexpr std::uint32_t kWorldViewProjection = 15;
constexpr std::uint32_t kWorldInverse = 16;
constexpr std::uint32_t kViewInverse = 17;
constexpr std::uint32_t kProjectionInverse = 18;
constexpr std::uint32_t kWorldViewInverse = 19;
constexpr std::uint32_t kViewProjectionInverse = 20;
constexpr std::uint32_t kWorldViewProjectionInverse = 21;
constexpr std::uint32_t kFirstTransposed = 22;

// Handlers take no arguments; FlushSemanticUpdates leaves the semantic and the list here before it
// calls one. The state is shared, so one flush must end before another begins.
std::uint32_t g_index = 0;
std::size_t g_list = kGeneralList;

ShaderEffect* Effect() { return Stepping().effect; }
render::Ax::Effect* Fx() {
    ShaderEffect* effect = Effect();
    return effect != nullptr && effect->state.effect != nullptr ? effect->state.effect->effect : nullptr;
}

template <typename Visit>
void ForEachBinding(Visit visit) {
    ShaderEffect* effect = Effect();
    if (effect == nullptr) return;
    for (auto* n = effect->bindings[g_list][g_index].first; n != nullptr; n = n->next) visit(*n->owner);
}
bool ListEmpty() {
    ShaderEffect* effect = Effect();
    return effect == nullptr || effect->bindings[g_list][g_index].first == nullptr;
}

Matrix4x4 Product(const Matrix4x4& a, const Matrix4x4& b) {
    Matrix4x4 out;
    render::Mat4Multiply(out, a, b);
    return out;
}
Matrix4x4 Inverse(const Matrix4x4& m) {
    Matrix4x4 out;
    render::Mat4Inverse(out, m);
    return out;
}
// Camera gives the matrices in force now, which UpdateCameraSemantics may have set up from a
// light; Saved gives those kept with the effect's cycle, the scene camera to return to.
const Matrix4x4& Camera(int slot) { return Renderer().matrices.slots[slot]; }
const Matrix4x4& Saved(int slot) { return Effect()->cycle.matrices[static_cast<std::size_t>(slot)]; }

// The entity being drawn and its render matrix E; null when none is current. It is the entity
// whose world transform is set: an item's instances each in turn, not the item's first entity.
scene::EntityRecord* CurrentEntity() { return Draw().transformEntity; }
Matrix4x4 EntityMatrix() {
    // The render matrix is relative to the current camera, which makes it world times view
    // already. That is why WORLD multiplies it by the inverse view and WORLDVIEW uses it as it is.
    // Without an entity the identity stands in.
    scene::EntityRecord* entity = CurrentEntity();
    if (entity == nullptr) return render::IdentityMatrix4x4();
    return RefreshedRenderMatrix(*entity);
}

// The light entity a binding names: numbers 1 to 8 name light slots 0 to 7.
scene::LightRecord* NamedLight(const SemanticBinding& binding) {
    // Light2 in an annotation is stored as 3 and reads slots[2]. A number of 0 means no light, and
    // numbers beyond the slots give null.
    if (binding.light < 1 || binding.light > kLightSlots) return nullptr;
    RenderStateCache* cache = StateCache();
    if (cache == nullptr || cache->slots[binding.light - 1] == nullptr) return nullptr;
    return static_cast<scene::LightRecord*>(cache->slots[binding.light - 1]->entity);
}
bool IsCurrentCamera(const scene::EntityRecord* entity) {
    const FrameRenderState& frame = Renderer();
    const scene::CameraRecord* camera = frame.currentCamera3D;
    return frame.lightCamera == entity ||
           (camera != nullptr && static_cast<const scene::EntityRecord*>(camera) == entity);
}
// The light whose value applies to the binding: named, in its slot and not the current camera.
scene::LightRecord* LightValueOf(const SemanticBinding& binding) {
    // A light that is the current camera is left out: the camera matrices were set up from it, so
    // the fallback in MatrixValue already gives its values.
    scene::LightRecord* light = NamedLight(binding);
    return light != nullptr && !IsCurrentCamera(light) ? light : nullptr;
}
bool RenderPortActive() { return Effect()->cycle.renderPortLight != nullptr; }

// The light's world matrix and its rotation view (rotation and position only, no scale).
Matrix4x4 LightWorld(scene::LightRecord& light) {
    return Product(RefreshedRenderMatrix(light), Camera(kCameraInverseView));
}
Matrix4x4 LightRotationView(scene::LightRecord& light) {
    Matrix4x4 m = LightWorld(light);
    for (int row = 0; row < 3; ++row) {
        // Dividing a row by its length takes the scale out: (0, 3, 4) has length 5 and becomes (0,
        // 0.6, 0.8). A row of length zero is left alone to avoid dividing by it. Row 3, the
        // position, is not touched.
        const float length = std::sqrt(m(row, 0) * m(row, 0) + m(row, 1) * m(row, 1) + m(row, 2) * m(row, 2));
        if (length > 0.0f)
            for (int column = 0; column < 3; ++column) m(row, column) /= length;
    }
    return Inverse(m);
}

void WriteMatrix(const SemanticBinding& binding, const Matrix4x4& value, bool transposed) {
    ShaderEffect* effect = Effect();
    // The value is passed on untransposed; the second setter is the one for the transposed
    // semantics.
    EffectMatrixSetter setter = effect->setters[transposed ? 1 : 0];
    if (setter != nullptr) setter(effect->state.effect, binding.parameter, value.m);
}

// A cached world value: computed once per world stamp.
const Matrix4x4& Cached(std::size_t cache) {
    WorldCaches& world = Effect()->world;
    // RefreshWorldSemantics raises world.stamp, which makes the five entries stale at once. An
    // inverse asks Cached for the matrix it inverts, so that one is computed first, and the stamp
    // is stored after the value is complete.
    if (world.stamps[cache] == world.stamp) return world.matrices[cache];
    Matrix4x4& out = world.matrices[cache];
    switch (cache) {
        case kCacheWorld:
            out = Product(EntityMatrix(), Camera(kCameraInverseView));
            break;
        case kCacheWorldViewProjection:
            // The entity matrix already holds the current view, so the projection alone completes
            // it. With a render port active that view is the light's, so the product goes back
            // through the world matrix to the scene camera's saved view and projection.
            out = RenderPortActive() ? Product(Cached(kCacheWorld), Saved(kCameraViewProjection))
                                     : Product(EntityMatrix(), Camera(kCameraProjection));
            break;
        case kCacheWorldInverse:
            out = Inverse(Cached(kCacheWorld));
            break;
        case kCacheWorldViewInverse:
            out = RenderPortActive() ? Inverse(Product(Cached(kCacheWorld), Saved(kCameraView)))
                                     : Inverse(EntityMatrix());
            break;
        default:
            out = Inverse(Cached(kCacheWorldViewProjection));
            break;
    }
    world.stamps[cache] = world.stamp;
    return out;
}

// The value of an uncached matrix semantic for one binding.
Matrix4x4 MatrixValue(std::uint32_t semantic, const SemanticBinding& binding) {
    scene::LightRecord* light = LightValueOf(binding);
    // Three sources in order: the named light, the scene camera saved with the cycle when a render
    // port is active, or the current camera. A binding that names a light without a usable one
    // goes to the current camera, even while the render port is active.
    const bool port = light == nullptr && binding.light == 0 && RenderPortActive();
    switch (semantic) {
        case kWorldView:
            if (light != nullptr) return Product(Cached(kCacheWorld), Inverse(LightWorld(*light)));
            if (port) return Product(Cached(kCacheWorld), Saved(kCameraView));
            return EntityMatrix();
        case kView:
            if (light != nullptr) return Inverse(LightWorld(*light));
            return port ? Saved(kCameraView) : Camera(kCameraView);
        case kViewInverse:
            if (light != nullptr) return LightWorld(*light);
            return port ? Inverse(Saved(kCameraView)) : Camera(kCameraInverseView);
        case kProjection:
            if (light != nullptr) return LightProjection(light->range);
            return port ? Saved(kCameraProjection) : Camera(kCameraProjection);
        case kProjectionInverse:
            if (light != nullptr) return Inverse(LightProjection(light->range));
            return port ? Inverse(Saved(kCameraProjection)) : Camera(kCameraInverseProjection);
        case kViewProjection:
            // The scale-free view is used here, whereas the VIEW case above inverts the light's
            // world matrix with its scale.
            if (light != nullptr) return Product(LightRotationView(*light), LightProjection(light->range));
            return port ? Saved(kCameraViewProjection) : Camera(kCameraViewProjection);
        case kViewProjectionInverse:
        default:
            if (light != nullptr) return Inverse(Product(LightRotationView(*light), LightProjection(light->range)));
            return port ? Inverse(Saved(kCameraViewProjection)) : Camera(kCameraInverseViewProjection);
    }
}

void MatrixHandler() {
    if (ListEmpty()) return;
    const bool transposed = g_index >= kFirstTransposed;
    // Index 27 becomes 15, so both twins share one computation and differ in the setter
    // WriteMatrix picks.
    const std::uint32_t semantic = transposed ? g_index - 12 : g_index;
    std::size_t cache = 5;
    switch (semantic) {
        case kWorld:
            cache = kCacheWorld;
            break;
        case kWorldInverse:
            cache = kCacheWorldInverse;
            break;
        case kWorldViewProjection:
            cache = kCacheWorldViewProjection;
            break;
        case kWorldViewInverse:
            cache = kCacheWorldViewInverse;
            break;
        case kWorldViewProjectionInverse:
            cache = kCacheWorldViewProjectionInverse;
            break;
        default:
            break;
    }
    if (cache < 5) {
        // One value serves the whole list, and a binding's light number plays no part here. The
        // uncached semantics are worked out binding by binding, because the light may differ.
        const Matrix4x4& value = Cached(cache);
        ForEachBinding([&](const SemanticBinding& b) { WriteMatrix(b, value, transposed); });
        return;
    }
    ForEachBinding([&](const SemanticBinding& b) { WriteMatrix(b, MatrixValue(semantic, b), transposed); });
}

// POSITION and DIRECTION: a light slot's light as a point or an axis in the binding's space.
void LightVectorHandler(bool direction) {
    if (ListEmpty()) return;
    bool inverseMade = false;
    Matrix4x4 inverse;
    ForEachBinding([&](const SemanticBinding& b) {
        scene::LightRecord* light = NamedLight(b);
        if (light == nullptr) return;
        const Matrix4x4& r = RefreshedRenderMatrix(*light);
        // a is the light's position, z a point one axis length further along its third row. Both
        // are transformed as points and subtracted, so a translation cancels out: position (1, 2,
        // 3) with axis (0, 0, 1) gives z = (1, 2, 4) and direction (0, 0, 1). The result is not
        // normalised.
        render::Vector3 a{r(3, 0), r(3, 1), r(3, 2)};
        render::Vector3 z{a.x + r(2, 0), a.y + r(2, 1), a.z + r(2, 2)};
        // Render matrices are in view space: object space needs the entity's inverse, view space
        // nothing, and with neither flag the inverse view leads to world space. Object space wins
        // when both flags are set.
        if ((b.flags & kBindingObjectSpace) != 0) {
            if (!inverseMade) {
                inverse = Inverse(EntityMatrix());
                inverseMade = true;
            }
            render::TransformCoord(a, inverse);
            render::TransformCoord(z, inverse);
        } else if ((b.flags & kBindingViewSpace) == 0) {
            render::TransformCoord(a, Camera(kCameraInverseView));
            render::TransformCoord(z, Camera(kCameraInverseView));
        }
        const float value[4] = {direction ? z.x - a.x : a.x, direction ? z.y - a.y : a.y, direction ? z.z - a.z : a.z,
                                direction ? 0.0f : 1.0f};
        const float* vectors[1] = {value};
        Fx()->SetVector(b.parameter, vectors, 0, 1);
    });
}
void PositionHandler() { LightVectorHandler(false); }
void DirectionHandler() { LightVectorHandler(true); }

// RENDERCOLORTARGET and RENDERDEPTHSTENCILTARGET: the instance's target textures.
void TargetHandler(bool depth) {
    // The binding list serves as a test for whether the effect has such targets; what is written
    // comes from the instance's own target list. A target without a texture passes null.
    if (ListEmpty()) return;
    ShaderInstance* instance = Stepping().instance;
    if (instance == nullptr) return;
    for (auto* n = (depth ? instance->depthTargets : instance->colourTargets).first; n != nullptr; n = n->next) {
        auto* target = n->owner;
        render::Ax::Texture* texture[1] = {target->texture != nullptr ? target->texture->texture : nullptr};
        Fx()->SetTexture(target->binding->parameter, texture, 0, 1);
    }
}
void DepthTargetHandler() { TargetHandler(true); }
void ColourTargetHandler() { TargetHandler(false); }

void ViewportSizeHandler() {
    ShaderInstance* instance = Stepping().instance;
    if (instance == nullptr) return;
    const float size[2] = {instance->width, instance->height};
    ForEachBinding([&](const SemanticBinding& b) { Fx()->SetValue(b.parameter, size, 0, sizeof size); });
}

void TimeHandler(int which) {
    const render::facade::FrameState& frame = render::facade::Frame();
    const float value = which == 0   ? frame.frameTime
                        : which == 1 ? frame.previousFrameTime
                                     : frame.frameTime - frame.previousFrameTime;
    ForEachBinding([&](const SemanticBinding& b) { Fx()->SetFloat(b.parameter, &value, 0, 1); });
}
void TimeNow() { TimeHandler(0); }
void TimeLast() { TimeHandler(1); }
void TimeElapsed() { TimeHandler(2); }

// Fills places in kTable that need no work, so that the lookup by number finds a callable entry.
void Nothing() {}

// The first 37 places follow kSemantics; the script commands come after them and are reached
// through SemanticHandlerAt, as FlushSemanticUpdates stops at kSemanticCount.
constexpr SemanticHandler kTable[kHandlerCount] = {
    // 0-9
    &Nothing, &PositionHandler, &DirectionHandler, &Nothing, &Nothing, &Nothing, &Nothing, &DepthTargetHandler,
    &ColourTargetHandler, &ViewportSizeHandler,
    // 10-33: the matrices and their transposed twins
    &MatrixHandler, &MatrixHandler, &MatrixHandler, &MatrixHandler, &MatrixHandler, &MatrixHandler, &MatrixHandler,
    &MatrixHandler, &MatrixHandler, &MatrixHandler, &MatrixHandler, &MatrixHandler, &MatrixHandler, &MatrixHandler,
    &MatrixHandler, &MatrixHandler, &MatrixHandler, &MatrixHandler, &MatrixHandler, &MatrixHandler, &MatrixHandler,
    &MatrixHandler, &MatrixHandler, &MatrixHandler,
    // 34-36
    &TimeNow, &TimeLast, &TimeElapsed,
    // 37-52: the script commands by opcode
    &Nothing, &Nothing, &Nothing, &ScriptRenderColorTarget, &ScriptRenderColorTarget, &ScriptRenderColorTargetK,
    &ScriptRenderColorTargetK, &ScriptRenderColorTargetK, &ScriptRenderDepthTarget, &ScriptClearSetColor,
    &ScriptClearSetDepth, &ScriptClear, &ScriptLoopByCount, &Nothing, &ScriptLoopEnd, &ScriptRenderPort};

}  // namespace

SemanticHandler SemanticHandlerAt(std::uint32_t index) { return index < kHandlerCount ? kTable[index] : nullptr; }

void FlushSemanticUpdates(std::uint64_t mask, std::size_t list) {
    if (mask == 0 || Effect() == nullptr || Fx() == nullptr) return;
    g_list = list;
    // The semantics whose bits are set, lowest first; bits past the last semantic name none.
    for (std::uint64_t left = mask; left != 0; left &= left - 1) {
        const auto i = static_cast<std::uint32_t>(std::countr_zero(left));
        if (i >= kSemanticCount) break;
        g_index = i;
        kTable[i]();
    }
}

void RefreshGeneralSemantics() {
    if (ShaderEffect* effect = Effect()) FlushSemanticUpdates(effect->masks[kGeneralList], kGeneralList);
}

void RefreshWorldSemantics() {
    ShaderEffect* effect = Effect();
    if (effect == nullptr || CurrentEntity() == nullptr) return;
    // The stamp rises before the flush; otherwise the matrices cached for the previous entity
    // would be written for this one. RefreshLightSemantics does not raise it and reuses the values
    // of the last world refresh.
    ++effect->world.stamp;
    FlushSemanticUpdates(effect->masks[kWorldList], kWorldList);
}

void RefreshLightSemantics() {
    if (ShaderEffect* effect = Effect()) FlushSemanticUpdates(effect->masks[kLightList], kLightList);
}

Matrix4x4 LightProjection(float range) {
    // Keeps r - 1 above zero, because both depth terms divide by it.
    const float r = range > 1.001f ? range : 1.001f;  // NaN too
    Matrix4x4 m{};
    // The cotangent of 22.5 degrees, about 2.414, gives a field of view of 45 degrees in both
    // directions.
    m(0, 0) = m(1, 1) = 1.0f / std::tan(3.14159265358979f / 8.0f);
    // Depth runs from 0 at distance 1 to 1 at the range. With a range of 11 the terms are 1.1 and
    // -1.1: distance 1 gives 0, and distance 11 gives 11, which the division by w = 11 turns into
    // 1.
    m(2, 2) = r / (r - 1.0f);
    m(2, 3) = 1.0f;
    m(3, 2) = -r / (r - 1.0f);
    return m;
}

}  // namespace orv::pipeline
