/*
 * Reads and replaces the children boxes that the deferred update otherwise computes. Reads and
 * stores of values share one order: resolve the type to a set, flush pending work, then queue the
 * own box for a rebuild. Stores change a box only while the set's custom bit is on, so
 * UpdateEntCustomChildrenBounding has to come first.
 */
#include "scene/bounds/custom_bounding.h"

#include "scene/bounds/bounds_ports.h"
#include "scene/bounds/deferred_updates.h"
#include "scene/entities/entity_record.h"

namespace orv::scene {
namespace {

// custom is tested in customBoxFlags and work goes to MarkEntDirty; the values must match
// kCustomBit and kOwnBit in the deferred update.
struct SetBits {
    int set;
    std::uint32_t custom;
    std::uint32_t work;
};

// The set a type names: 2 the mesh set, 6 the sound-range set.
bool SetOfType(std::int32_t type, SetBits& out) {
    if (type == 2) {
        out = {kSetMesh, 0x1, 0x200};
        return true;
    }
    if (type == 6) {
        out = {kSetSound, 0x2, 0x400};
        return true;
    }
    return false;
}

BoundingBlock& Block(EntityRecord& entity, int set, int which) {
    return entity.bounds[static_cast<std::size_t>(set)][static_cast<std::size_t>(which)];
}

float& Component(BoundingBoxRecord& box, BoxComponent component) {
    switch (component) {
        case kLowX:
            return box.low.x;
        case kLowY:
            return box.low.y;
        case kLowZ:
            return box.low.z;
        case kHighX:
            return box.high.x;
        case kHighY:
            return box.high.y;
        case kHighZ:
            break;
    }
    return box.high.z;
}

// The set's own box is rebuilt at the next deferred update.
void MarkSet(EntityRecord& entity, const SetBits& bits) { MarkEntDirty(entity, bits.work); }

// Flushes, marks, and stores through `write` into both children blocks when the set is custom.
template <class Write>
void StoreCustom(EntityRecord& entity, const SetBits& bits, Write write) {
    // The flush precedes the mark because ApplyEntDeferredUpdates clears the pending bits when it
    // ends; a mark made earlier would be spent on the old box.
    FlushPendingBounding(entity);
    MarkSet(entity, bits);
    if ((entity.customBoxFlags & bits.custom) == 0) return;
    for (int which : {kBlockChildren, kBlockChildrenSwept}) {
        BoundingBoxRecord& box = Block(entity, bits.set, which).box;
        write(box);
        // Storing one component validates the whole box: high x = 5 in a zeroed invalid record
        // gives a valid box from (0, 0, 0) to (5, 0, 0).
        box.valid = 1;
        box.cornersValid = 0;
    }
    MarkSet(entity, bits);
}

}  // namespace

void FlushPendingBounding(EntityRecord& entity) {
    GetBoundsPorts().flushGeometryBounds();
    ApplyQueuedEntNow(entity);
}

void UpdateEntCustomChildrenBounding(EntityRecord& entity, bool on, std::int32_t type) {
    SetBits bits;
    if (!SetOfType(type, bits)) return;
    if (((entity.customBoxFlags & bits.custom) != 0) == on) return;
    // With the bit already on, the update would skip the children boxes, and the custom box would
    // start without pending child changes.
    if (on) FlushPendingBounding(entity);
    entity.customBoxFlags ^= bits.custom;
    // Only own-box work is queued, so the stored children box stays until a child's change queues
    // its rebuild.
    if (!on) MarkSet(entity, bits);
}

bool IsEntCustomChildrenBounding(const EntityRecord& entity, std::int32_t type) {
    SetBits bits;
    return SetOfType(type, bits) && (entity.customBoxFlags & bits.custom) != 0;
}

void UpdateEntChildrenBounding(EntityRecord& entity, const render::Vector3& low, const render::Vector3& high,
                               std::int32_t type) {
    SetBits bits;
    if (!SetOfType(type, bits)) return;
    StoreCustom(entity, bits, [&](BoundingBoxRecord& box) {
        box.low = low;
        box.high = high;
    });
}

void SetEntChildrenBoundingValue(EntityRecord& entity, BoxComponent component, float value, std::int32_t type) {
    SetBits bits;
    if (!SetOfType(type, bits)) return;
    StoreCustom(entity, bits, [&](BoundingBoxRecord& box) { Component(box, component) = value; });
}

void ReadEntChildrenBounding(EntityRecord& entity, render::Vector3& low, render::Vector3& high, std::int32_t type) {
    SetBits bits;
    if (!SetOfType(type, bits)) return;
    FlushPendingBounding(entity);
    MarkSet(entity, bits);
    const BoundingBoxRecord& box = Block(entity, bits.set, kBlockChildren).box;
    if (box.valid != 0) {
        low = box.low;
        high = box.high;
    } else {
        low = high = {0.0f, 0.0f, 0.0f};
    }
}

float GetEntChildrenBoundingValue(EntityRecord& entity, BoxComponent component, std::int32_t type) {
    SetBits bits;
    if (!SetOfType(type, bits)) return 0.0f;
    FlushPendingBounding(entity);
    MarkSet(entity, bits);
    // The valid byte is not consulted. A box that UpdateChildrenBox found empty still reads 0,
    // because it is stored from a fresh record with zero extents.
    return Component(Block(entity, bits.set, kBlockChildren).box, component);
}

}  // namespace orv::scene
