#include "geometry/copies/entity_copy.h"

#include <cstdint>

#include "base/engine_memory.h"
#include "geometry/copies/kind_copy.h"
#include "geometry/meshes/shadow_caster.h"
#include "scene/bounds/custom_bounding.h"
#include "scene/entities/entity_relink.h"
#include "scene/graph/scene_graph.h"
#include "scene/playback/anim_playback.h"
#include "scene/scene_ports.h"
#include "scene/scene_state.h"
#include "scene/tracks/anim_track.h"
#include "scene/transforms/transform_commits.h"

namespace orv::geometry {
namespace {

// On only while CloneEntWithMap runs its copy: copies are recorded in the map and meshes get
// geometry of their own.
bool g_copyMapOn = false;

inline constexpr std::uint32_t kCopyOwnTracks = 0x1;  // master copy flag: tracks are copied, not shared
inline constexpr std::uint32_t kCopiedFlagBits =
    scene::kEntIgnoresWorldTime | scene::kEntUsesCustomTime | scene::kEntFrustumTestOff;

// The copy holds the source's tracks in the same order: the same tracks, or with master copy flag
// bit 0 copies of them with all their keys. False when a track copy cannot be made.
bool CopyTracks(scene::EntityRecord& copy, const scene::EntityRecord& source) {
    const bool own = (scene::Scene().masterCopyFlags & kCopyOwnTracks) != 0;
    for (auto* n = source.trackLinks.first; n != nullptr; n = n->next) {
        scene::AnimTrack* track = n->owner->track;
        if (own) {
            track = scene::CopyWholeAnimTrack(*track);
            if (track == nullptr) return false;
        }
        scene::AttachEntTrack(copy, track, false);
    }
    return true;
}

// The source's playback state, read before the copy takes the tracks: attaching the first track to
// a mesh that shares the source's geometry selects it on every instance, the source included.
struct PlaybackState {
    std::int32_t track = 0;  // the current track's position in the track list
    double speed = 1.0;
    double frame = 0.0;
    std::uint32_t flags = 0;
    std::int32_t tweenFrames = 0;
};

PlaybackState ReadPlayback(const scene::EntityRecord& source) {
    PlaybackState state;
    std::int32_t position = 0;
    for (auto* n = source.trackLinks.first; n != nullptr; n = n->next, ++position)
        if (n->owner->track == source.currentTrack) state.track = position;
    state.speed = source.animationSpeed;
    state.frame = source.currentTrack != nullptr ? scene::CurrentAnimFrame(source) : 0.0;
    state.flags = source.flags;
    state.tweenFrames = source.tweenFrames;
    return state;
}

// Current track, speed, frame, settings and playing or paused, through the playback operations
// (which on a mesh reach every instance of its geometry, and so give the source its state back).
void ApplyPlayback(scene::EntityRecord& copy, const PlaybackState& state) {
    scene::SelectEntTrack(copy, state.track, false, false);
    scene::UpdateEntAnimSpeed(copy, state.speed, true);
    scene::JumpEntAnimFrame(copy, state.frame, false, false);
    scene::UpdateEntAnimPlayMode(copy, (state.flags & scene::kEntAnimLoop) != 0 ? 1 : 0, false);
    scene::UpdateEntAnimTweenFrames(copy, state.tweenFrames, false);
    scene::UpdateEntAnimAutoPause(copy, (state.flags & scene::kEntAnimAutoPause) != 0, false);
    scene::UpdateEntAnimIgnore(copy, (state.flags & scene::kEntAnimIgnore) != 0, false, false);
    if ((state.flags & scene::kEntAnimPaused) != 0) {
        scene::StartEntAnim(copy, false);
        scene::HoldEntAnim(copy, false);
    } else if ((state.flags & scene::kEntAnimPlaying) != 0) {
        scene::StartEntAnim(copy, false);
    }
}

// The source's local transform, committed as it is: a copy stands where its source stands whatever
// the time factor of the world it is made in.
void CopyTransform(scene::EntityRecord& copy, const scene::EntityRecord& source) {
    scene::CommitEntPosition(copy, source.position);
    scene::CommitEntRotation(copy, source.rotation);
    scene::CommitEntScale(copy, source.scale);
}

// A children box the program fixed on the source (the mesh set, then the sound-range set) is fixed
// on the copy with the same corners.
void CopyCustomChildrenBoxes(scene::EntityRecord& copy, scene::EntityRecord& source) {
    for (const std::int32_t type : {2, 6}) {
        if (!scene::IsEntCustomChildrenBounding(source, type)) continue;
        render::Vector3 low{};
        render::Vector3 high{};
        scene::ReadEntChildrenBounding(source, low, high, type);
        scene::UpdateEntCustomChildrenBounding(copy, true, type);
        scene::UpdateEntChildrenBounding(copy, low, high, type);
    }
}

// Parent, custom time, z-group and visibility, and no interpolation from the new record's state.
void CopyPlace(scene::EntityRecord& copy, scene::EntityRecord& source) {
    scene::ReparentEnt(copy, source.Parent(), false);
    copy.node.customTime = source.node.customTime;
    scene::SetNodeZGroup(copy.node, source.node.zGroup - scene::kZGroupOffset, false);
    RegroupShadowCasters(copy, false);
    copy.setVisible(copy, source.getVisible(source));
    scene::ResetEntState(copy, false);
}

}  // namespace

IntrusiveList<scene::EntityRecord>& CopyMap() {
    static IntrusiveList<scene::EntityRecord> list;
    return list;
}

scene::EntityRecord* CloneEnt(scene::EntityRecord& source, bool recursive) {
    scene::EntityRecord* copy = NewKindCopy(source, g_copyMapOn);
    if (copy == nullptr) return nullptr;
    if (source.name != nullptr) {
        copy->name = CopyTextToEngineMemory(source.name);
        if (copy->name == nullptr) {
            scene::DestroyEnt(*copy);
            return nullptr;
        }
    }
    const PlaybackState playback = ReadPlayback(source);
    if (!CopyTracks(*copy, source)) {
        scene::DestroyEnt(*copy);
        return nullptr;
    }
    ApplyPlayback(*copy, playback);
    copy->flags = (copy->flags & ~kCopiedFlagBits) | (source.flags & kCopiedFlagBits);
    copy->order = source.order;
    copy->setVisible = source.setVisible;
    copy->getVisible = source.getVisible;
    CopyTransform(*copy, source);
    CopyCustomChildrenBoxes(*copy, source);
    CopyPlace(*copy, source);
    scene::GetScenePorts().copyEntPhysics(*copy, source);
    if (g_copyMapOn) {
        source.copyResult = copy;
        AppendListNode(CopyMap(), source.copyLink, &source);
    }
    if (recursive) {
        // Each child's copy first joins the source (its source's parent) and then moves under the
        // copy, so the next child is read only after that move.
        for (auto* n = source.node.children.first; n != nullptr;) {
            scene::EntityRecord& child = *n->owner->owner;
            scene::EntityRecord* childCopy = CloneEnt(child, true);
            if (childCopy == nullptr) {
                scene::DestroyEnt(*copy);
                return nullptr;
            }
            scene::ReparentEnt(*childCopy, copy, false);
            n = n->next;
        }
    }
    return copy;
}

scene::EntityRecord* CloneEntWithMap(scene::EntityRecord& source, bool recursive) {
    g_copyMapOn = true;
    scene::EntityRecord* copy = CloneEnt(source, recursive);
    g_copyMapOn = false;
    RemapCopiedSurfaceBones();
    while (auto* first = CopyMap().first) {
        first->owner->copyResult = nullptr;
        UnlinkListNode(CopyMap(), first, false);
    }
    return copy;
}

scene::EntityRecord* GetEntCopyInMap(scene::EntityRecord& entity) {
    if (entity.copyResult != nullptr) return entity.copyResult;
    scene::EntityRecord* parent = entity.Parent();
    if (parent == nullptr) return nullptr;
    scene::EntityRecord* parentCopy = GetEntCopyInMap(*parent);
    if (parentCopy == nullptr) return nullptr;
    entity.copyResult = CloneEnt(entity, false);
    if (entity.copyResult != nullptr) {
        scene::ReparentEnt(*entity.copyResult, parentCopy, false);
        AppendListNode(CopyMap(), entity.copyLink, &entity);
    }
    return entity.copyResult;
}

}  // namespace orv::geometry
