#include "physics/contacts/buffer/contact_buffer.h"

#include <algorithm>

#include "physics/bodies/body_link.h"

namespace orv::physics {

std::int32_t ContactList::ClearKeeping(BodyLink* keep, std::int32_t wanted) {
    std::int32_t kept = 0;
    // Last first; a run of one link (the points of one manifold) drops its counts at once.
    for (int i = points.size() - 1; i >= 0;) {
        BodyLink* link = points[i].other;
        std::int32_t run = 1;
        while (i - run >= 0 && points[i - run].other == link) ++run;
        i -= run;
        if (link == keep && kept < wanted) {
            const std::int32_t take = std::min(run, wanted - kept);
            kept += take;
            run -= take;
        }
        if (run != 0) ReleaseBodyLink(link, run);
    }
    points.resize(0);
    count = 0;
    return kept;
}

ContactBuffer::~ContactBuffer() {
    for (ContactList& list : lists) list.Clear();
}

}  // namespace orv::physics
