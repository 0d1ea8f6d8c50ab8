#include "physics/bodies/contact_buffer.h"

#include "physics/bodies/body_link.h"

namespace orv::physics {

void ContactList::Clear() {
    for (int i = others.size() - 1; i >= 0; --i) ReleaseBodyLink(others[i]);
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
