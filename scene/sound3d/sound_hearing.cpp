/*
 * Decides once per step which 3D sounds play and how loud each ear gets them. UpdateSound3DFrame
 * swaps the two heard lists and lets each visible listener walk its world; a sound that is heard
 * moves from the previous list to the current one. What is left in the previous list was not heard
 * again and is paused. Sounds with range pause off are also started from the active list, so they
 * run on silently when out of range. All of this relies on the step number and the render matrices
 * of the current render space frame.
 */
#include "scene/sound3d/sound_hearing.h"

#include <cmath>

#include "render/math/matrix_ops.h"
#include "render/math/vector_ops.h"
#include "scene/bones/listener_record.h"
#include "scene/entities/entity_relink.h"
#include "scene/sound3d/sound_entity.h"
#include "scene/tweening/render_matrix.h"
#include "scene/tweening/render_space.h"
#include "services/sound/objects/sound_object.h"

namespace orv::scene {
namespace sound = services::sound;
namespace {

// The listener of the current walk: its position and ear axis in the render space, its gains.
struct Ear {
    const ListenerRecord* listener = nullptr;
    Vector3 position{};
    Vector3 axis{};
};

// The index is flipped at the start of each pass, so the list filled in the last step becomes the
// previous one without any node being moved.
IntrusiveList<SoundEntity>& CurrentHeard() { return Sound3DState().heard[Sound3DState().currentHeard]; }
IntrusiveList<SoundEntity>& PreviousHeard() { return Sound3DState().heard[Sound3DState().currentHeard ^ 1u]; }

// The listener's position in the sound's own space, squared: scaling a sound scales its ranges.
float SquaredDistance(SoundEntity& s, const Ear& ear) {
    Matrix4x4 inverse;
    // With a sound scaled by 2, a listener 2000 away is 1000 away in the sound's space: 1000000 is
    // below 1440000, so the default far range of 1200 reaches it.
    render::Mat4Inverse(inverse, ComputeEntRenderMatrix(s));
    Vector3 p = ear.position;
    render::TransformCoord(p, inverse);
    return render::LengthSq(p);
}

// Makes the sound play for this step (once per step); false when it is not to be heard.
bool StartSoundForStep(SoundEntity& s) {
    const std::uint32_t step = RenderSpaceState().step;
    // A further listener in the same step stops here, so the list move and the zeroing of the
    // volumes below happen once and do not wipe what an earlier listener gave.
    if (s.heardStep == step) return true;
    if ((s.soundFlags & kSound3DPlaying) == 0) return false;
    sound::SoundObject& object = *s.sound;
    const bool locked = IsSoundObjectLocked(object);
    if (s.soundFlags & kSound3DStopped) {
        if (!locked) sound::StopSoundObject(object);
        // Cleared once the rewind is done, or the sound would start over in every step.
        s.soundFlags &= ~kSound3DStopped;
    } else if ((s.soundFlags & kSound3DHeard) != 0 && (locked || (object.flags & sound::kSoundPlaying) == 0)) {
        // A non-looping sound came to its end while it was heard.
        s.soundFlags = (s.soundFlags & ~(kSound3DPlaying | kSound3DPaused)) | kSound3DStopped;
        UpdateSoundActiveList(s);
        return false;
    }
    // The lists were swapped before the walk, so a sound still flagged from the last step sits in
    // the previous list. It has to leave that one before its single node can join the current
    // list.
    if (s.soundFlags & kSound3DHeard) UnlinkListNode(PreviousHeard(), &s.heardLink, false);
    if (!locked && (object.flags & sound::kSoundPlaying) == 0) sound::StartSoundObject(object);
    s.heardStep = step;
    AppendListNode(CurrentHeard(), s.heardLink, &s);
    s.soundFlags |= kSound3DHeard;
    // Silence is the starting point of the step. ApplySoundVolume only raises the two values, so
    // without this reset a sound could not grow quieter as the listener moves away.
    s.leftVolume = s.rightVolume = 0.0f;
    sound::SetSoundObjectVolume(object, 0.0, 0);
    return true;
}

void ApplySoundVolume(SoundEntity& s, const Ear& ear, float squaredDistance) {
    if (!StartSoundForStep(s)) return;
    const float d = squaredDistance > 0.0f ? std::sqrt(squaredDistance) : 0.0f;
    const Matrix4x4& m = ComputeEntRenderMatrix(s);
    const Vector3 dir{m(3, 0) - ear.position.x, m(3, 1) - ear.position.y, m(3, 2) - ear.position.z};
    const float length = render::Length(dir);
    // The left share of the volume. A sound straight along the ear axis gives 0 (all right), one
    // in the opposite direction 1 (all left), and one ahead or at the listener's own position 0.5.
    const float g = length != 0.0f ? 0.5f - 0.5f * (render::Dot(ear.axis, dir) / length) : 0.5f;
    float v = s.nearVolume;
    // Fades linearly between the ranges: with near 1, far 1200 and volumes 1 and 0, a distance of
    // 600.5 gives 0.5. Callers have checked that the distance is below the far range, so past the
    // near range the divisor is above zero.
    if (d > s.nearRange)
        v = s.farVolume + (s.nearVolume - s.farVolume) * (1.0f - (d - s.nearRange) / (s.farRange - s.nearRange));
    const float left = g * v * ear.listener->leftGain;
    const float right = (1.0f - g) * v * ear.listener->rightGain;
    // Each channel keeps its loudest listener on its own, so left and right may come from
    // different listeners.
    if (left > s.leftVolume) {
        s.leftVolume = left;
        sound::SetSoundObjectVolume(*s.sound, left, 1);
    }
    if (right > s.rightVolume) {
        s.rightVolume = right;
        sound::SetSoundObjectVolume(*s.sound, right, 2);
    }
}

void HearIfInRange(SoundEntity& s, const Ear& ear) {
    const float squared = SquaredDistance(s, ear);
    // Strictly below, so a far range of 0 is heard by nobody, not even at distance 0.
    if (squared < s.farRangeSquared) ApplySoundVolume(s, ear, squared);
}

std::uint32_t VisibleSounds(const SceneNode& node, int z) {
    const ZGroupSlot* slot = node.slots[static_cast<std::size_t>(z)];
    return slot != nullptr ? slot->visible[kKindSound] : 0;
}

// Whether the listener lies strictly inside the node's sound children box carried into the render
// space by the node's render matrix.
bool InsideChildrenBox(EntityRecord& entity, const Ear& ear) {
    const BoundingBoxRecord& box = entity.bounds[kSetSound][kBlockChildren].box;
    if (box.valid == 0) return false;
    const Matrix4x4& m = ComputeEntRenderMatrix(entity);
    Vector3 low{}, high{};
    for (int i = 0; i < 8; ++i) {
        // The bits of i pick the corner: 5 is binary 101 and takes high x, low y, high z. All
        // eight are needed, since a rotation can make any of them the outermost.
        Vector3 c{(i & 1) ? box.high.x : box.low.x, (i & 2) ? box.high.y : box.low.y, (i & 4) ? box.high.z : box.low.z};
        render::TransformCoord(c, m);
        if (i == 0) {
            low = high = c;
            continue;
        }
        low = {std::fmin(low.x, c.x), std::fmin(low.y, c.y), std::fmin(low.z, c.z)};
        high = {std::fmax(high.x, c.x), std::fmax(high.y, c.y), std::fmax(high.z, c.z)};
    }
    const Vector3& p = ear.position;
    return p.x > low.x && p.x < high.x && p.y > low.y && p.y < high.y && p.z > low.z && p.z < high.z;
}

void HearSoundTree(SceneNode& node, int z, const Ear& ear) {
    EntityRecord& entity = *node.owner;
    SoundEntity* s = AsSound(&entity);
    // A node may be walked for the sake of its descendants only. It counts as a sound itself only
    // when it is one, is visible, and belongs to the z group being walked.
    const bool counted = s != nullptr && (node.flags & kNodeVisible) != 0 && node.zGroup == z;
    if (counted) HearIfInRange(*s, ear);
    // The slot's count includes the node itself. A counted sound with a count of 1 has nothing
    // below it, while a count of 3 leaves two sounds to look for.
    if (VisibleSounds(node, z) <= (counted ? 1u : 0u)) return;
    // Being outside the children's box rules out the whole subtree, which spares a matrix inverse
    // for each sound in it.
    if (!InsideChildrenBox(entity, ear)) return;
    for (auto* c = node.children.first; c != nullptr; c = c->next) {
        SceneNode& child = *c->owner;
        if (VisibleSounds(child, z) > 0) HearSoundTree(child, z, ear);
    }
}

void HearWithListener(ListenerRecord& listener) {
    const Matrix4x4& m = ComputeEntRenderMatrix(listener);
    Ear ear;
    ear.listener = &listener;
    ear.position = {m(3, 0), m(3, 1), m(3, 2)};
    ear.axis = {m(0, 0), m(0, 1), m(0, 2)};
    const float squared = render::LengthSq(ear.axis);
    // A zero axis is left as it is: the dot product is then 0 and every sound is centred.
    if (squared != 0.0f && squared != 1.0f) render::NormalizeVector(ear.axis);
    SceneRoot* world = WorldOfEnt(listener);
    if (world == nullptr) return;
    for (int z = 0; z < kZGroupCount; ++z) {
        WorldGroup* group = world->groups[static_cast<std::size_t>(z)];
        if (group == nullptr) continue;
        for (auto* n = group->withVisible[kKindSound].first; n != nullptr;) {
            // Taken before the call, as hearing a sound can change lists. In the active list
            // below, a sound that has ended unlinks its own node.
            auto* next = n->next;
            HearSoundTree(*n->owner->owner, z, ear);
            n = next;
        }
    }
    for (auto* n = Sound3DState().active.first; n != nullptr;) {
        auto* next = n->next;
        SoundEntity& s = *n->owner;
        // Started before the range test, so a sound out of range keeps running at volume 0. One
        // already heard in the tree walk is only measured again, which cannot lower its volume.
        if (WorldOfEnt(s) == world && StartSoundForStep(s)) HearIfInRange(s, ear);
        n = next;
    }
}

}  // namespace

void UpdateSound3DFrame() {
    BeginRenderSpaceFrame();
    Sound3DLists& lists = Sound3DState();
    // Must come before any listener is walked, because StartSoundForStep unlinks from the previous
    // list and appends to the current one.
    lists.currentHeard ^= 1u;
    for (auto* l = Listeners().first; l != nullptr; l = l->next) {
        ListenerRecord& listener = *l->owner;
        if (listener.getVisible(listener)) HearWithListener(listener);
    }
    // Heard in the last step and not in this one: paused where it is.
    auto& previous = PreviousHeard();
    while (auto* n = previous.first) {
        SoundEntity& s = *n->owner;
        if (!IsSoundObjectLocked(*s.sound)) {
            sound::LeavePlayList(*s.sound);
            s.sound->flags |= sound::kSoundPaused;
        }
        // Without the flag, the next hearing resumes the sound instead of taking its silent object
        // for one that has come to its end.
        s.soundFlags &= ~kSound3DHeard;
        UnlinkListNode(previous, n, false);
    }
    for (auto* n = lists.emitted.first; n != nullptr;) {
        auto* next = n->next;
        SoundEntity& s = *n->owner;
        if ((s.soundFlags & kSound3DPlaying) == 0) {
            DestroyEnt(s);
            next = lists.emitted.first;  // the teardown may have taken other emitted copies with it
        }
        n = next;
    }
}

void Reset3DSoundChannels() {
    Sound3DLists& lists = Sound3DState();
    // The heard flags of the sounds stay set, so this suits only the shutdown, when no further
    // hearing pass follows.
    for (auto& heard : lists.heard) heard = {};
    lists.currentHeard = 0;
}

}  // namespace orv::scene
