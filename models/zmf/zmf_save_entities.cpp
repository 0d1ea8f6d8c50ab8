// Writing entities and their tracks: the entity record (fixed part, track links, kind block) and
// its entries in the root's entry list, the bones and the earlier instance of a mesh written ahead
// of it, then the children in order.
#include <cstring>
#include <vector>

#include "geometry/meshes/mesh_data.h"
#include "geometry/meshes/mesh_entity.h"
#include "geometry/meshes/surface_bones.h"
#include "geometry/meshes/surface_record.h"
#include "geometry/sprites/sprites.h"
#include "models/zmf/zmf_save_steps.h"
#include "scene/bounds/custom_bounding.h"
#include "scene/playback/anim_playback.h"
#include "scene/tracks/anim_track.h"
#include "scene/transforms/transform_commits.h"
#include "scene/view/camera_record.h"
#include "scene/view/light_record.h"
#include "scene/view/view_shaders.h"

namespace orv::models::zmf {
namespace {

using scene::EntityRecord;

// Climbs the parent links from the entity itself, so an entity counts as inside itself.
// PreWriteMeshUsers asks it both whether an instance belongs to the saved root and whether a bone
// belongs to the mesh.
bool Inside(const EntityRecord& entity, const EntityRecord& ancestor) {
    for (const EntityRecord* p = &entity; p != nullptr; p = p->Parent())
        if (p == &ancestor) return true;
    return false;
}

// A mesh entity without mesh data is no sprite here; WriteKindBlock refuses it later.
bool IsSpriteMesh(const geometry::MeshEntity& mesh) {
    return mesh.meshData != nullptr && mesh.meshData->kind == geometry::kMeshKindSprite;
}

// The writer's own entry for a marked entity, again: with its parent's index when the parent is
// marked by now.
void AppendEntryAgain(ZmfWriter& w, const EntityRecord& entity, const ZmfWriter::EntityMark& mark) {
    // The entry is copied out first because inserting a vector's own range into itself is not
    // allowed: growth would invalidate the source iterators.
    std::vector<std::uint8_t> entry(w.entries.begin() + mark.entryAt,
                                    w.entries.begin() + mark.entryAt + kWriterEntrySize);
    if (const EntityRecord* parent = entity.Parent()) {
        const auto found = w.entityMarks.find(parent);
        if (found != w.entityMarks.end()) {
            // The field holds the parent's record index plus one, which leaves 0 for "no parent
            // written". A parent with index 2 gives 3, stored low byte first as 03 00 00 00 right
            // behind the record reference.
            const std::uint32_t field = found->second.reference.index + 1;
            for (int i = 0; i < 4; ++i) entry[kReferenceBytes + i] = static_cast<std::uint8_t>(field >> (8 * i));
        }
    }
    // Both entries now name the same entity record; only the parent field can differ. The mark
    // still points at the first entry.
    w.entries.insert(w.entries.end(), entry.begin(), entry.end());
}

// Bones bound to the mesh's surfaces that lie inside the mesh entity's subtree, and the mesh data's
// first instance when it is another entity of the saved tree, written ahead of the mesh (without
// their children) so that its bone records can refer to them. An instance outside the saved tree is
// never written: it would come first among the file's top-level entities and load as its root.
bool PreWriteMeshUsers(ZmfWriter& w, geometry::MeshEntity& mesh) {
    // While this is set, WriteZmfEntity neither starts another pre-write nor descends into
    // children, so the calls below write one entity each.
    w.preWrite = true;
    bool ok = true;
    const geometry::MeshData& data = *mesh.meshData;
    if (data.instances.first != nullptr) {
        auto* first = data.instances.first->owner;
        if (first != &mesh && !w.entityMarks.contains(first) &&
            Inside(*first, *static_cast<const EntityRecord*>(w.root)))
            ok = WriteZmfEntity(w, *first);
    }
    // Slots count from 1, and the same bone may be bound to several surfaces, hence the test
    // against the marks. A bone outside the mesh's subtree is passed over here, and WriteBones
    // accepts it only if it was written by other means.
    for (std::uint32_t i = 0; ok && i < data.surfaceCount; ++i) {
        const geometry::SurfaceRecord& surface = *geometry::MeshSurfaceAt(data, i);
        for (std::uint32_t slot = 1; ok && slot <= geometry::kMaxBoneSlots; ++slot) {
            scene::BoneRecord* bone = geometry::SurfaceBoneAt(surface, slot);
            // A bone already written (for an earlier surface) needs no second entry.
            if (bone != nullptr && !w.entityMarks.contains(bone) && Inside(*bone, mesh)) ok = WriteZmfEntity(w, *bone);
        }
    }
    // Failures are carried in ok instead of returning early, so the mode is switched off on every
    // path. Left on, it would make the rest of the walk skip all children.
    w.preWrite = false;
    return ok;
}

// Appends the fields that every kind of entity has. They carry no tags, so the order and width of
// the calls are the record layout; the track references and the kind block follow directly.
void WriteFixedPart(ZmfWriter& w, EntityRecord& e, ZmfBytes& b, const ZmfReference& name) {
    const geometry::MeshEntity* mesh = geometry::AsMesh(&e);
    std::uint32_t flags = 0;
    if (e.flags & scene::kEntIgnoresWorldTime) flags |= kEntityUsesTimeOff;
    if (e.flags & scene::kEntUsesCustomTime) flags |= kEntityUsesCustomTime;
    if (e.flags & scene::kEntFrustumTestOff) flags |= kEntityFrustumTestOff;
    if (scene::IsEntCustomChildrenBounding(e, 2)) flags |= kEntityCustomChildrenBox;
    // An entity without a getVisible function is never marked hidden.
    if (e.getVisible != nullptr && !e.getVisible(e)) flags |= kEntityHidden;
    // Uses the same test as WriteKindBlock, so the flag agrees with the table, sprites or meshes,
    // that the reference in the kind block points into.
    if (mesh != nullptr && IsSpriteMesh(*mesh)) flags |= kEntitySprite;
    b.U32(static_cast<std::uint32_t>(e.kind));
    b.U32(flags);
    b.Ref(name);
    render::Vector3 position;
    scene::GetEntPosition(e, position, false);
    render::EulerAngles rotation;
    scene::GetEntRotation(e, rotation, false);
    b.F32(position.x), b.F32(position.y), b.F32(position.z);
    b.F32(rotation.pitch), b.F32(rotation.yaw), b.F32(rotation.roll);
    b.F32(e.scale.x), b.F32(e.scale.y), b.F32(e.scale.z);
    // Orbit axis and centre in the entity's own frame, as loading sets them.
    b.F32(e.orbitAxis.x), b.F32(e.orbitAxis.y), b.F32(e.orbitAxis.z);
    b.F32(e.orbitCentre.x), b.F32(e.orbitCentre.y), b.F32(e.orbitCentre.z);
    b.I32(e.order);
    // The node keeps its group with kZGroupOffset added; the file holds it without, as a signed
    // value.
    b.I32(e.node.zGroup - scene::kZGroupOffset);
    b.F32(e.node.customTime);
    render::Vector3 low, high;
    // The box is written whether or not kEntityCustomChildrenBox is set, which keeps the fields
    // after it at fixed places.
    scene::ReadEntChildrenBounding(e, low, high, 2);
    b.F32(low.x), b.F32(low.y), b.F32(low.z);
    b.F32(high.x), b.F32(high.y), b.F32(high.z);
    std::uint32_t anim = 0;
    if (e.flags & scene::kEntAnimAutoPause) anim |= kAnimAutoPause;
    if (e.flags & scene::kEntAnimIgnore) anim |= kAnimIgnore;
    b.U32(anim);
    // Promises this many track references right after the fixed part. WriteZmfEntity adds exactly
    // that many or fails.
    b.U32(static_cast<std::uint32_t>(e.trackCount));
    b.F32(static_cast<float>(e.animationSpeed));
    b.I32(e.tweenFrames);
    b.U32((e.flags & scene::kEntAnimLoop) != 0 ? 1 : 0);
    (void)w;
}

// Appends what only one kind has: a geometry reference for meshes and sprites, the light's values,
// or the camera's values and effects. Other kinds add nothing and succeed.
bool WriteKindBlock(ZmfWriter& w, EntityRecord& e, ZmfBytes& b) {
    if (geometry::MeshEntity* mesh = geometry::AsMesh(&e)) {
        if (mesh->meshData == nullptr) return false;
        ZmfReference reference;
        // Geometry is shared by its mesh data address. The first instance writes the record and
        // marks it; later ones only repeat the reference. Sprites use the same marks, though their
        // records lie in another table.
        const auto found = w.meshMarks.find(mesh->meshData);
        if (found != w.meshMarks.end()) {
            reference = found->second;
        } else {
            const bool ok =
                IsSpriteMesh(*mesh) ? WriteZmfSprite(w, *mesh, reference) : WriteZmfMesh(w, *mesh, reference);
            if (!ok) return false;
            w.meshMarks.emplace(mesh->meshData, reference);
        }
        b.Ref(reference);
    } else if (const scene::LightRecord* light = scene::AsLight(&e)) {
        // Only these three flag bits are stored; others set on the light are dropped.
        b.U32(light->lightFlags & (kLightLocalOnly | kLightFlag2 | kLightFlag4));
        std::uint32_t words[kLightPropertyBytes / 4];
        // Stops the build if the parameter struct changes size, since the words are copied raw and
        // the range must follow at a fixed place.
        static_assert(sizeof words == sizeof light->Params());
        std::memcpy(words, &light->Params(), sizeof words);
        for (const std::uint32_t word : words) b.U32(word);
        b.F32(light->range);
    } else if (const scene::CameraRecord* camera = scene::AsCamera(&e)) {
        // The effects of the pre-processing list, then of the post-processing list.
        std::vector<ZmfReference> shaders;
        // The counts stand before the references in the block, so both lists are gathered first.
        // Pre-processing effects A and B and post-processing effect C give counts 2 and 1, then A,
        // B, C, and the counts alone tell where the second list starts.
        std::uint32_t counts[2] = {0, 0};
        const IntrusiveList<scene::CameraShaderLink>* lists[2] = {&camera->preShaders, &camera->postShaders};
        for (int list = 0; list < 2; ++list) {
            for (const auto* n = lists[list]->first; n != nullptr; n = n->next) {
                const scene::CameraShaderLink* link = n->owner;
                ZmfReference shader;
                // A link without a handle fails the save, whereas a handle without an effect is
                // left out and not counted.
                if (link->handle == nullptr || !WriteZmfShader(w, *link->handle, shader)) return false;
                if (!shader.IsSet()) continue;  // a handle without an effect names nothing
                shaders.push_back(shader);
                ++counts[list];
            }
        }
        b.U32(counts[0]);
        b.U32(counts[1]);
        b.U32(camera->projectionMode);
        b.F32(camera->rangeNear), b.F32(camera->rangeFar), b.F32(camera->zoom), b.F32(camera->aspectRange);
        b.U32(camera->fogMode), b.U32(camera->fogColour);
        b.F32(camera->fogDensity), b.F32(camera->fogNear), b.F32(camera->fogFar);
        for (const ZmfReference& shader : shaders) b.Ref(shader);
    }
    return true;
}

}  // namespace

// Writes a track once however many entities link to it; the marks are keyed by the track's
// address.
bool WriteZmfTrack(ZmfWriter& w, const scene::AnimTrack& track, ZmfReference& reference) {
    const auto found = w.trackMarks.find(&track);
    if (found != w.trackMarks.end()) {
        reference = found->second;
        return true;
    }
    // The keys go to a buffer of their own because their count precedes them and is known only
    // after the loop.
    ZmfBytes keys;
    std::uint32_t count = 0;
    // The keys in their slots, in frame order.
    for (const scene::KeyFrame* key = scene::FirstLiveKey(track); key != nullptr; key = scene::NextLiveKey(*key)) {
        const auto frame = static_cast<std::int64_t>(key->time);
        // Only the key that KeyAt returns for the frame is stored, so a frame gets one key at
        // most. Each takes 40 bytes, a frame word and nine floats; three keys make a record of 8 +
        // 120 = 128 bytes.
        if (scene::KeyAt(track, frame) != key) continue;
        keys.U32(static_cast<std::uint32_t>(frame));
        const scene::KeyFramePose& pose = key->pose;
        keys.F32(pose.position.x), keys.F32(pose.position.y), keys.F32(pose.position.z);
        keys.F32(pose.rotation.pitch), keys.F32(pose.rotation.yaw), keys.F32(pose.rotation.roll);
        keys.F32(pose.scale.x), keys.F32(pose.scale.y), keys.F32(pose.scale.z);
        ++count;
    }
    ZmfBytes b;
    b.U32(track.length);
    b.U32(count);
    b.out.insert(b.out.end(), keys.out.begin(), keys.out.end());
    if (!AppendZmfRecord(w.tracks, b.out, reference)) return false;
    // For tracks the largest value is a key count; for entities it is a record length in bytes.
    if (count > w.tracks.largest) w.tracks.largest = count;
    w.trackMarks.emplace(&track, reference);
    return true;
}

// Writes one entity and then, outside a pre-write, its children by recursion, so parents are
// marked before their children look them up. For a mesh M with a bound child bone B, B is written
// first with parent field 0, then M, and the walk down from M gives B a second entry naming M.
bool WriteZmfEntity(ZmfWriter& w, EntityRecord& e) {
    geometry::MeshEntity* mesh = geometry::AsMesh(&e);
    // Needed only for geometry not yet written, and it must come before WriteKindBlock, where
    // WriteBones looks up the bones' references.
    if (!w.preWrite && mesh != nullptr && mesh->meshData != nullptr && !w.meshMarks.contains(mesh->meshData) &&
        !PreWriteMeshUsers(w, *mesh))
        return false;
    if (const auto marked = w.entityMarks.find(&e); marked != w.entityMarks.end()) {
        // Written ahead earlier: the record stands, only an entry in tree order is added, and the
        // children, skipped at that time, follow below.
        AppendEntryAgain(w, e, marked->second);
    } else {
        ZmfReference name;
        if (e.name != nullptr && !WriteZmfString(w, e.name, name)) return false;
        ZmfBytes b;
        WriteFixedPart(w, e, b, name);
        for (std::int32_t i = 0; i < e.trackCount; ++i) {
            const scene::AnimTrackLink* link = scene::EntTrackLinkAt(e, i);
            ZmfReference track;
            // A missing track cannot be skipped, because the fixed part already holds the count.
            if (link == nullptr || link->track == nullptr || !WriteZmfTrack(w, *link->track, track)) return false;
            b.Ref(track);
        }
        if (!WriteKindBlock(w, e, b)) return false;
        ZmfReference reference;
        if (!AppendZmfRecord(w.entities, b.out, reference)) return false;
        if (reference.length > w.entities.largest) w.entities.largest = reference.length;
        // Stays 0 when the parent has no mark, as for an entity written ahead of its parent.
        std::uint32_t parentField = 0;
        if (const EntityRecord* parent = e.Parent()) {
            const auto found = w.entityMarks.find(parent);
            if (found != w.entityMarks.end()) parentField = found->second.reference.index + 1;
        }
        ZmfBytes entry;
        entry.Ref(reference);
        entry.U32(parentField);
        // The mark must be made before the insert, while the size of the list is still the offset
        // of the new entry. AppendEntryAgain later copies kWriterEntrySize bytes from there, so an
        // entry must keep that length.
        w.entityMarks.emplace(&e, ZmfWriter::EntityMark{reference, static_cast<std::uint32_t>(w.entries.size())});
        w.entries.insert(w.entries.end(), entry.out.begin(), entry.out.end());
    }
    if (w.preWrite) return true;
    bool ok = true;
    // The visit itself is not stopped by a failure; the remaining children are passed without
    // writing.
    scene::ForEachChild(e, [&](EntityRecord& child) { ok = ok && WriteZmfEntity(w, child); });
    return ok;
}

}  // namespace orv::models::zmf
