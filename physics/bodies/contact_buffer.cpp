#include "physics/bodies/contact_buffer.h"

#include "physics/bodies/body_link.h"

namespace orv::physics {

void ContactList::Clear() {
    // Last first; a run of one link (the points of one manifold) drops its counts at once.
    for (int i = points.size() - 1; i >= 0;) {
        BodyLink* link = points[i].other;
        int run = 1;
        while (i - run >= 0 && points[i - run].other == link) ++run;
        ReleaseBodyLink(link, run);
        i -= run;
    }
    points.resize(0);
    count = 0;
}

ContactBuffer::~ContactBuffer() {
    for (ContactList& list : lists) list.Clear();
}

}  // namespace orv::physics
