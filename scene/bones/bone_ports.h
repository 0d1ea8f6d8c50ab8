#pragma once
// What bones ask of the surfaces bound to them, which the surface code builds on the bones: a
// destroyed bone empties each slot whose link sits in its list (the surface takes the link out of
// the bone's list), and a moved bone marks each surface skinned on the processor for skinning
// again. The link's owner is the surface record. Each member starts as the fallback that describes
// "no surfaces": a destroyed bone only empties its own list and a moved bone marks nothing. The
// runtime fills the members once when it assembles the engine.
#include "base/intrusive_list.h"

namespace orv::geometry {
struct SurfaceRecord;
}  // namespace orv::geometry

namespace orv::scene {

struct BoneRecord;

struct BonePorts {
    void (*unbindSurfaceSlot)(ListNode<geometry::SurfaceRecord>& link,
                              BoneRecord& bone) = [](ListNode<geometry::SurfaceRecord>&, BoneRecord&) {};
    void (*markSurfaceForReskin)(geometry::SurfaceRecord& surface) = [](geometry::SurfaceRecord&) {};
};

const BonePorts& GetBonePorts();
// Installs the ports; BonePorts{} puts the fallbacks back.
void SetBonePorts(const BonePorts& ports);

}  // namespace orv::scene
