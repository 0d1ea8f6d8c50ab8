#include "physics/bodies/contact_buffer.h"

#include "physics/bodies/body_link.h"

namespace orv::physics {

void ContactList::Clear() {
    // Last first; a run of one link (the points of one manifold) drops its counts at once.
    for (int i = others.size() - 1; i >= 0;) {
        BodyLink* link = others[i];
        int run = 1;
        while (i - run >= 0 && others[i - run] == link) ++run;
        ReleaseBodyLink(link, run);
        i -= run;
    }
    points.resize(0);
    normals.resize(0);
    others.resize(0);
    parts.resize(0);
    triangles.resize(0);
    count = 0;
}

ContactBuffer::~ContactBuffer() {
    for (ContactList& list : lists) list.Clear();
}

}  // namespace orv::physics
