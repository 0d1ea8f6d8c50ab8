#pragma once
// Bones: the entity kind that skinned surfaces follow. A surface binds its numbered bone slots to
// bones; each bound slot puts one of the surface's bone links into the bone's bound-surfaces list,
// so that moving the bone marks those surfaces for re-skinning and destroying it unbinds them.
#include <cstdint>

#include "base/intrusive_list.h"
#include "scene/entities/entity_record.h"

namespace orv::geometry {
struct SurfaceRecord;
}  // namespace orv::geometry

namespace orv::scene {

struct ViewportRecord;

struct BoneRecord : EntityRecord {
    ListNode<BoneRecord> boneLink;  // in the global bone list
    IntrusiveList<geometry::SurfaceRecord>
        boundSurfaces;  // one surface bone link per bound slot; the surface owns the nodes
    std::uint32_t boundSurfaceCount = 0;

    BoneRecord();
};

inline BoneRecord* AsBone(EntityRecord* entity) {
    return entity != nullptr && entity->kind == kKindBone ? static_cast<BoneRecord*>(entity) : nullptr;
}

// The surface side of the binding: a slot's link joins or leaves the bone's list, the count follows.
// The link's owner is the surface.
void AddBoundSurface(BoneRecord& bone, ListNode<geometry::SurfaceRecord>& link);
void RemoveBoundSurface(BoneRecord& bone, ListNode<geometry::SurfaceRecord>& link);
// The surface of the index-th bound link in list order, or null past the end. What the surfaces do
// for their bones goes through the bones' ports (BonePorts, bone_ports.h).
geometry::SurfaceRecord* BoundSurfaceAt(const BoneRecord& bone, std::uint32_t index);

// A visible bone in the current world (with a parent: its child, keeping its global transform);
// null without a DX window or memory.
BoneRecord* CreateBone(EntityRecord* parent);
// A bone at the top level of the viewport's 2D world (null: the default viewport); null without a
// viewport, when it has no 2D world, or when the bone cannot be made.
BoneRecord* CreateBone2D(ViewportRecord* viewport);
void DestroyBone(BoneRecord& bone);
// Destroys the head of the bone list until it is empty.
void KillAllBones();
std::uint32_t BoneCount();

}  // namespace orv::scene
