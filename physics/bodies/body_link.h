#pragma once
// The counted link through which outside records (contacts, ray hits) name a body: it outlives its
// motion state while they hold counts, and then names no motion state and no entity.
#include <atomic>
#include <cstdint>

namespace orv::scene {
struct EntityRecord;
}

namespace orv::physics {

class xrMotionState;

struct BodyLink {
    std::atomic<std::int32_t> count{1};
    std::atomic<xrMotionState*> motionState{nullptr};
    // The motion state's entity, kept beside it: set with it when the body is built, cleared when
    // the entity leaves the body and when the motion state goes (each under the entity transform
    // lock), so that a holder of a count reads the other entity of a contact without that lock.
    std::atomic<scene::EntityRecord*> entity{nullptr};
};

// Drops `counts` counts (one by default) and frees the link at zero.
inline void ReleaseBodyLink(BodyLink* link, std::int32_t counts = 1) {
    if (link != nullptr && link->count.fetch_sub(counts, std::memory_order_acq_rel) == counts) delete link;
}

}  // namespace orv::physics
