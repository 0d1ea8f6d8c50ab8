#pragma once
// The counted link through which outside records (contacts, ray hits) name a body: it outlives its
// motion state while they hold counts, and then names no motion state.
#include <atomic>
#include <cstdint>

namespace orv::physics {

class xrMotionState;

struct BodyLink {
    std::atomic<std::int32_t> count{1};
    std::atomic<xrMotionState*> motionState{nullptr};
};

// Drops `counts` counts (one by default) and frees the link at zero.
inline void ReleaseBodyLink(BodyLink* link, std::int32_t counts = 1) {
    if (link != nullptr && link->count.fetch_sub(counts, std::memory_order_acq_rel) == counts) delete link;
}

}  // namespace orv::physics
