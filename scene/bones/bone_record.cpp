#include "scene/bones/bone_record.h"

#include <new>

#include "scene/bones/bone_ports.h"
#include "scene/entities/entity_relink.h"
#include "scene/view/create_2d.h"

namespace orv::scene {
namespace {

IntrusiveList<BoneRecord> g_bones;
std::uint32_t g_boneCount = 0;

// The bone's transform hook: every surface bound to it that is skinned on the processor is marked
// for skinning again; surfaces the device skins read the bone's matrix when they are drawn.
void BoneTransformChanged(EntityRecord& entity) {
    const BonePorts& ports = GetBonePorts();
    for (auto* n = static_cast<BoneRecord&>(entity).boundSurfaces.first; n != nullptr; n = n->next)
        ports.markSurfaceForReskin(*n->owner);
}

// Creation steps 1 and 2: the record in the bone list with its hook, initialised for the current world.
BoneRecord* NewBone() {
    auto* bone = new (std::nothrow) BoneRecord();
    if (bone == nullptr) return nullptr;
    AppendListNode(g_bones, bone->boneLink, bone);
    ++g_boneCount;
    bone->transformHook = BoneTransformChanged;
    bone->flags |= kEntHasTransformHook;
    if (!InitEntity(*bone, kKindBone, nullptr, false)) {
        UnlinkListNode(g_bones, &bone->boneLink, false);
        --g_boneCount;
        bone->header.Release();
        FreeEntRecord(bone, true);
        return nullptr;
    }
    return bone;
}

}  // namespace

BoneRecord::BoneRecord() : EntityRecord(host::HandleType::Bone) {}

void AddBoundSurface(BoneRecord& bone, ListNode<geometry::SurfaceRecord>& link) {
    AppendListNode(bone.boundSurfaces, link, link.owner);
    ++bone.boundSurfaceCount;
}

void RemoveBoundSurface(BoneRecord& bone, ListNode<geometry::SurfaceRecord>& link) {
    UnlinkListNode(bone.boundSurfaces, &link, false);
    --bone.boundSurfaceCount;
}

geometry::SurfaceRecord* BoundSurfaceAt(const BoneRecord& bone, std::uint32_t index) {
    const auto* n = bone.boundSurfaces.first;
    for (; n != nullptr && index != 0; --index) n = n->next;
    return n != nullptr ? n->owner : nullptr;
}

BoneRecord* CreateBone(EntityRecord* parent) {
    BoneRecord* bone = NewBone();
    if (bone == nullptr) return nullptr;
    if (parent != nullptr) ReparentEnt(*bone, parent, true);
    bone->setVisible(*bone, true);
    return bone;
}

BoneRecord* CreateBone2D(ViewportRecord* viewport) { return Create2D(viewport, NewBone); }

void DestroyBone(BoneRecord& bone) {
    ReleaseEntRecord(bone);
    while (auto* first = bone.boundSurfaces.first) {
        GetBonePorts().unbindSurfaceSlot(*first, bone);
        // The surface's unbind takes the link out; without one the link goes here.
        if (bone.boundSurfaces.first == first) RemoveBoundSurface(bone, *first);
    }
    UnlinkListNode(g_bones, &bone.boneLink, false);
    --g_boneCount;
    FreeEntRecord(&bone, true);
}

void KillAllBones() {
    while (auto* first = g_bones.first) DestroyBone(*first->owner);
}

std::uint32_t BoneCount() { return g_boneCount; }

}  // namespace orv::scene
