// Building the scene roots of a native model file: each root's entry list in order, each entity
// record with what it refers to (name, tracks, mesh or sprite, camera shaders) built first, the
// entity of its kind with its settings, and the parents the entries give.
#include <cstring>
#include <unordered_map>

#include "base/engine_memory.h"
#include "geometry/copies/entity_copy.h"
#include "geometry/meshes/mesh_entity.h"
#include "models/common/model_limits.h"
#include "models/zmf/zmf_building.h"
#include "models/zmf/zmf_loading.h"
#include "scene/bones/bone_record.h"
#include "scene/bounds/custom_bounding.h"
#include "scene/entities/entity_names.h"
#include "scene/entities/entity_relink.h"
#include "scene/playback/anim_playback.h"
#include "scene/transforms/relative_motion.h"
#include "scene/transforms/transform_commits.h"
#include "scene/view/camera_record.h"
#include "scene/view/light_record.h"
#include "scene/view/view_shaders.h"
#include "scene/worlds/world_record.h"

namespace orv::models::zmf {
namespace {

using scene::EntityRecord;

render::Vector3 Vec3(const std::uint8_t* p, std::uint32_t offset) {
    return {F32(p, offset), F32(p, offset + 4), F32(p, offset + 8)};
}

// The parts of one entity record, read before anything it refers to is built (which moves the
// read position).
struct EntityParts {
    const std::uint8_t* fixed = nullptr;
    const std::uint8_t* links = nullptr;
    std::uint32_t linkCount = 0;
    ZmfReference kindRef;  // mesh or sprite
    const std::uint8_t* block = nullptr;
    const std::uint8_t* shaderRefs = nullptr;
    std::uint64_t shaderCount = 0;

    std::uint32_t Kind() const { return U32(fixed, entity::kKind); }
    std::uint32_t Flags() const { return U32(fixed, entity::kFlags); }
    bool IsSprite() const { return (Flags() & kEntitySprite) != 0; }
    ZmfReference Link(const ZmfReader& reader, std::uint32_t i) const {
        return ReadReference(links, i * reader.recordSizes[kTrackLinkSizeEntry]);
    }
};

bool ReadEntityParts(ZmfReader& reader, const ZmfReference& reference, EntityParts& parts) {
    if (!ZmfSeekRecord(reader, reader.entities, reference)) return false;
    parts.fixed = ZmfRead(reader, reader.entities.recordSize, kEntityFixedMin);
    if (parts.fixed == nullptr) return false;
    parts.linkCount = U32(parts.fixed, entity::kTrackLinkCount);
    parts.links = ZmfRead(reader, std::uint64_t{parts.linkCount} * reader.recordSizes[kTrackLinkSizeEntry], 0);
    if (parts.links == nullptr) return false;
    switch (parts.Kind()) {
        case kFileMesh: {
            const int entry = parts.IsSprite() ? kSpriteReferenceSizeEntry : kMeshReferenceSizeEntry;
            const std::uint8_t* ref = ZmfRead(reader, reader.recordSizes[entry], kReferenceBytes);
            if (ref == nullptr) return false;
            parts.kindRef = ReadReference(ref, 0);
            return true;
        }
        case kFileLight:
            parts.block = ZmfRead(reader, kLightBlockBytes, kLightBlockBytes);
            return parts.block != nullptr;
        case kFileCamera:
            parts.block = ZmfRead(reader, kCameraBlockBytes, kCameraBlockBytes);
            if (parts.block == nullptr) return false;
            parts.shaderCount =
                std::uint64_t{U32(parts.block, camera::kFirstListCount)} + U32(parts.block, camera::kSecondListCount);
            if (parts.shaderCount == 0) return true;
            parts.shaderRefs = ZmfRead(reader, parts.shaderCount * kReferenceBytes, 0);
            return parts.shaderRefs != nullptr;
        default:
            return true;
    }
}

// Name, tracks, mesh or sprite and camera shaders, each built once. `fresh` tells whether the mesh
// or sprite was built for this entity (an earlier one's is shared as a new instance).
bool LoadEntityDependencies(ZmfReader& reader, const EntityParts& parts, bool& fresh) {
    const ZmfReference name = ReadReference(parts.fixed, entity::kName);
    if (name.IsSet() && LoadZmfString(reader, name) == nullptr) return false;
    for (std::uint32_t i = 0; i < parts.linkCount; ++i) {
        const ZmfReference link = parts.Link(reader, i);
        if (link.index < reader.trackCells.size() && reader.trackCells[link.index] == nullptr &&
            !LoadZmfTrack(reader, link))
            return false;
    }
    if (parts.Kind() == kFileMesh) {
        const bool sprite = parts.IsSprite();
        auto& cells = sprite ? reader.spriteCells : reader.meshCells;
        if (parts.kindRef.index >= cells.size()) return false;
        fresh = cells[parts.kindRef.index] == nullptr;
        if (fresh && !(sprite ? LoadZmfSprite(reader, parts.kindRef) : LoadZmfMesh(reader, parts.kindRef)))
            return false;
    }
    for (std::uint64_t i = 0; i < parts.shaderCount; ++i)
        if (!LoadZmfShader(reader, ReadReference(parts.shaderRefs, static_cast<std::uint32_t>(i * kReferenceBytes))))
            return false;
    return true;
}

EntityRecord* CreateOfKind(ZmfReader& reader, const EntityParts& parts, bool fresh) {
    switch (parts.Kind()) {
        case kFileBone:
            return scene::CreateBone(nullptr);
        case kFileLight:
            return scene::CreateLight(1, nullptr);
        case kFileCamera:
            return scene::CreateCamera(nullptr);
        case kFileMesh: {
            geometry::MeshEntity* built =
                (parts.IsSprite() ? reader.spriteCells : reader.meshCells)[parts.kindRef.index];
            if (fresh) return built;
            // A further entity of the same geometry: a new instance at the top level, placed by the
            // entries, shown, and without the earlier entity's name; its own record sets the rest.
            EntityRecord* copy = geometry::CloneEnt(*built, false);
            if (copy == nullptr) return nullptr;
            scene::ReparentEnt(*copy, nullptr, false);
            FreeEngineMemory(copy->name);
            copy->name = nullptr;
            copy->setVisible(*copy, true);
            return copy;
        }
        default:
            return scene::CreatePivot(nullptr);  // pivots, sounds, listeners and unknown kinds
    }
}

// The light's own settings; true when the record's hidden bit is to be ignored.
bool ApplyLight(scene::LightRecord& light, const std::uint8_t* block) {
    const std::uint32_t flags = U32(block, 0);
    if (flags & kLightLocalOnly) scene::SetLightAffectsGlobal(light, false);
    light.lightFlags |= flags & (kLightFlag2 | kLightFlag4);
    std::uint32_t words[kLightPropertyBytes / 4];
    for (std::uint32_t i = 0; i < kLightPropertyBytes / 4; ++i) words[i] = U32(block, kLightPropertiesOffset + 4 * i);
    static_assert(sizeof words == sizeof light.Params());
    std::memcpy(&light.Params(), words, sizeof words);
    light.range = F32(block, kLightRangeOffset);
    return (flags & (kLightLocalOnly | kLightFlag2)) == (kLightLocalOnly | kLightFlag2);
}

bool ApplyCamera(const ZmfReader& reader, scene::CameraRecord& camera, const EntityParts& parts) {
    const std::uint8_t* b = parts.block;
    camera.projectionMode = static_cast<std::uint16_t>(U32(b, camera::kProjectionMode));
    camera.rangeNear = F32(b, camera::kRangeNear);
    camera.rangeFar = F32(b, camera::kRangeFar);
    camera.zoom = F32(b, camera::kZoom);
    camera.aspectRange = F32(b, camera::kAspectRange);
    camera.fogMode = U32(b, camera::kFogMode);
    camera.fogColour = U32(b, camera::kFogColour);
    camera.fogDensity = F32(b, camera::kFogDensity);
    camera.fogNear = F32(b, camera::kFogNear);
    camera.fogFar = F32(b, camera::kFogFar);
    scene::NoteProjectionChange(camera);
    for (std::uint64_t i = 0; i < parts.shaderCount; ++i) {
        const ZmfReference ref = ReadReference(parts.shaderRefs, static_cast<std::uint32_t>(i * kReferenceBytes));
        if (ref.index >= reader.shaderCells.size() || reader.shaderCells[ref.index] == nullptr) return false;
        scene::AttachCameraShader(camera, reader.shaderCells[ref.index]);
    }
    return true;
}

// The settings every kind shares.
bool ApplyEntity(const ZmfReader& reader, EntityRecord& e, const EntityParts& parts, bool ignoreHidden) {
    const std::uint8_t* f = parts.fixed;
    for (std::uint32_t i = 0; i < parts.linkCount; ++i) {
        const ZmfReference link = parts.Link(reader, i);
        if (link.index >= reader.trackCells.size() || reader.trackCells[link.index] == nullptr) return false;
        scene::AttachEntTrack(e, reader.trackCells[link.index], false);
    }
    const std::uint32_t flags = parts.Flags();
    constexpr std::uint32_t kTimeBits =
        scene::kEntIgnoresWorldTime | scene::kEntUsesCustomTime | scene::kEntFrustumTestOff;
    e.flags &= ~kTimeBits;
    if (flags & kEntityCustomChildrenBox) scene::UpdateEntCustomChildrenBounding(e, true, 2);
    if ((flags & kEntityHidden) && !ignoreHidden) e.setVisible(e, false);
    const ZmfReference name = ReadReference(f, entity::kName);
    if (name.IsSet()) scene::RenameEnt(e, reinterpret_cast<const char*>(reader.stringCells[name.index] + 4), false);
    scene::SetEntPosition(e, Vec3(f, entity::kPosition), false);
    const render::Vector3 r = Vec3(f, entity::kRotation);
    scene::SetEntRotation(e, {r.x, r.y, r.z}, false);
    scene::SetEntScale(e, Vec3(f, entity::kScale));
    // The time bits come after the transform: the setters scale a change by the entity's time
    // factor, and a custom time not yet set (0) would leave the stored transform unapplied.
    if (flags & kEntityUsesTimeOff) e.flags |= scene::kEntIgnoresWorldTime;
    if (flags & kEntityUsesCustomTime) e.flags |= scene::kEntUsesCustomTime;
    if (flags & kEntityFrustumTestOff) e.flags |= scene::kEntFrustumTestOff;
    scene::UpdateEntOrbitAxis(e, Vec3(f, entity::kOrbitAxis), false);
    e.orbitCentre = Vec3(f, entity::kOrbitCentre);
    e.order = I32(f, entity::kOrder);
    scene::ApplyEntZGroup(e, I32(f, entity::kZGroup), true);
    e.node.customTime = F32(f, entity::kCustomTime);
    scene::UpdateEntChildrenBounding(e, Vec3(f, entity::kChildrenLow), Vec3(f, entity::kChildrenHigh), 2);
    const std::uint32_t anim = U32(f, entity::kAnimFlags);
    scene::UpdateEntAnimAutoPause(e, (anim & kAnimAutoPause) != 0, false);
    scene::UpdateEntAnimIgnore(e, (anim & kAnimIgnore) != 0, false, true);
    scene::UpdateEntAnimSpeed(e, F32(f, entity::kAnimSpeed), false);
    scene::UpdateEntAnimTweenFrames(e, I32(f, entity::kTweenFrames), false);
    scene::UpdateEntAnimPlayMode(e, I32(f, entity::kPlayMode), false);
    return true;
}

EntityRecord* BuildZmfEntity(ZmfReader& reader, const ZmfReference& reference) {
    EntityParts parts;
    bool fresh = false;
    if (!ReadEntityParts(reader, reference, parts) || !LoadEntityDependencies(reader, parts, fresh)) return nullptr;
    EntityRecord* e = CreateOfKind(reader, parts, fresh);
    if (e == nullptr) return nullptr;
    bool ignoreHidden = false;
    bool ok = true;
    if (scene::LightRecord* light = scene::AsLight(e)) ignoreHidden = ApplyLight(*light, parts.block);
    if (scene::CameraRecord* camera = scene::AsCamera(e)) ok = ApplyCamera(reader, *camera, parts);
    if (ok) ok = ApplyEntity(reader, *e, parts, ignoreHidden);
    if (!ok) {
        // The entity lets go of its tracks first: a track goes with its last entity, and the
        // reader's track table still names them. A mesh or sprite taken over from its table stays
        // there; the root world takes it down.
        while (scene::AnimTrackLink* link = scene::EntTrackLinkAt(*e, 0)) scene::DetachTrackLink(*e, *link);
        if (!(parts.Kind() == kFileMesh && fresh)) scene::DestroyEnt(*e);
        return nullptr;
    }
    return e;
}

// Levels above the entity, up to the first one past the limit.
std::uint32_t DepthOf(const EntityRecord& entity) {
    std::uint32_t depth = 0;
    for (const EntityRecord* p = entity.Parent(); p != nullptr && depth <= kMaxModelHierarchyDepth; p = p->Parent())
        ++depth;
    return depth;
}

// The entry's parent, unless that would put the entity deeper than the hierarchy limit or under
// itself. The subtree heights of the ancestors are raised to match (never lowered, so a tree
// rebuilt by later entries is measured at its tallest).
bool SetEntryParent(ZmfReader& reader, const std::unordered_map<const EntityRecord*, std::uint32_t>& indices,
                    std::uint32_t child, std::uint32_t parent) {
    EntityRecord& entity = *reader.entityCells[child];
    EntityRecord& above = *reader.entityCells[parent];
    for (const EntityRecord* p = &above; p != nullptr; p = p->Parent())
        if (p == &entity) return true;  // a cycle: the relink would refuse it
    if (DepthOf(above) + 1 + reader.subtreeHeights[child] > kMaxModelHierarchyDepth) return false;
    scene::ReparentEnt(entity, &above, false);
    std::uint32_t height = reader.subtreeHeights[child] + 1;
    for (const EntityRecord* p = &above; p != nullptr; p = p->Parent(), ++height) {
        const auto found = indices.find(p);
        if (found == indices.end()) break;
        std::uint32_t& h = reader.subtreeHeights[found->second];
        if (h >= height) break;
        h = height;
    }
    return true;
}

bool BuildRoot(ZmfReader& reader, const ZmfRootSlot& root) {
    if (root.entrySize == 0 || root.entriesBytes % root.entrySize != 0) return false;
    if (root.entriesOffset + root.entriesBytes > reader.endOfData) return false;
    std::unordered_map<const EntityRecord*, std::uint32_t> indices;
    for (std::uint32_t i = 0; i < reader.entityCells.size(); ++i)
        if (reader.entityCells[i] != nullptr) indices.emplace(reader.entityCells[i], i);
    const std::uint32_t entries = root.entriesBytes / root.entrySize;
    for (std::uint32_t n = 0; n < entries; ++n) {
        if (!ZmfSeek(reader, root.entriesOffset + std::uint64_t{n} * root.entrySize)) return false;
        const std::uint8_t* entry = ZmfRead(reader, root.entrySize, kRootEntryMin);
        if (entry == nullptr) return false;
        const ZmfReference ref = ReadReference(entry, 0);
        const std::uint32_t parentField = U32(entry, kReferenceBytes);
        if (ref.index >= reader.entityCells.size()) return false;
        if (reader.entityCells[ref.index] == nullptr) {
            EntityRecord* built = BuildZmfEntity(reader, ref);
            if (built == nullptr) return false;
            reader.entityCells[ref.index] = built;
            indices.emplace(built, ref.index);
        }
        if (parentField == 0) continue;
        const std::uint32_t parent = parentField - 1;
        if (parent >= reader.entityCells.size()) return false;
        if (reader.entityCells[parent] != nullptr && !SetEntryParent(reader, indices, ref.index, parent)) return false;
    }
    return true;
}

}  // namespace

bool BuildZmfScene(ZmfReader& reader, bool animated) {
    reader.animated = animated;
    scene::WorldRecord* current = scene::CurrentWorld();
    if (current == nullptr) return false;
    for (std::size_t i = 0; i < reader.roots.size(); ++i) {
        // Every entity made below lands in the root's world; the current world comes back after it.
        struct Restore {
            scene::WorldRecord& world;
            ~Restore() { scene::SetCurrentWorld(world); }
        } restore{*current};
        scene::SetCurrentWorld(*reader.rootWorlds[i]);
        if (!BuildRoot(reader, reader.roots[i])) return false;
    }
    return true;
}

EntityRecord* GetZmfRootEntity(ZmfReader& reader) {
    if (reader.rootWorlds.empty() || reader.rootWorlds[0] == nullptr) return nullptr;
    scene::WorldRecord& world = *reader.rootWorlds[0];
    // The first top-level entity after the world's default light.
    EntityRecord* root = nullptr;
    for (auto* n = world.root.topLevel.first; n != nullptr && root == nullptr; n = n->next) {
        EntityRecord* e = n->owner->owner;
        if (e != world.defaultLight) root = e;
    }
    if (root == nullptr) return nullptr;
    if (scene::WorldRecord* current = scene::CurrentWorld()) scene::MoveEntToWorld(*root, current->root);
    return root;
}

}  // namespace orv::models::zmf
