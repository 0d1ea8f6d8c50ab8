/*
 * Keeps axis-aligned boxes and their eight cached corners in step. Extents normally lead: corners
 * are filled from them on demand, and merging or cubing clears cornersValid once extents move.
 * TransformBox works the other way round, taking the extents from turned corners, so those corners
 * need not be the corners of the extents.
 */
#include "scene/bounds/box_ops.h"

#include <algorithm>
#include <cmath>

#include "render/math/matrix_ops.h"

namespace orv::scene {

using render::Vector3;

void CornersOfBox(BoundingBlock& block) {
    BoundingBoxRecord& box = block.box;
    if (box.cornersValid != 0) return;
    for (int i = 0; i < 8; ++i) {
        Vector3& c = block.corners[static_cast<std::size_t>(i)];
        // For i = 5, 5 & 3 is 1, 5 is not below 4 and 5 is odd, so this corner is low in x, y and
        // z.
        c.x = (i & 3) < 2 ? box.low.x : box.high.x;
        c.y = i < 4 ? box.high.y : box.low.y;
        c.z = (i & 1) != 0 ? box.low.z : box.high.z;
    }
    box.cornersValid = 1;
}

void TransformBox(BoundingBlock& source, BoundingBlock& destination, const render::Matrix4x4& matrix) {
    destination.box.valid = source.box.valid;
    if (source.box.valid == 0) {
        destination.box.cornersValid = 0;
        return;
    }
    CornersOfBox(source);
    for (std::size_t i = 0; i < 8; ++i) {
        destination.corners[i] = source.corners[i];
        render::TransformCoord(destination.corners[i], matrix);
    }
    // The exact corners serve a further transform. A cube from -1 to 1 turned 45 degrees about z
    // reaches 1.414 in x; another 45 degrees brings it back to 1, where corners refilled from the
    // hull would give 2.
    destination.box.cornersValid = 1;
    Vector3 low = destination.corners[0];
    Vector3 high = low;
    for (std::size_t i = 1; i < 8; ++i) {
        const Vector3& c = destination.corners[i];
        low = {std::min(low.x, c.x), std::min(low.y, c.y), std::min(low.z, c.z)};
        high = {std::max(high.x, c.x), std::max(high.y, c.y), std::max(high.z, c.z)};
    }
    destination.box.low = low;
    destination.box.high = high;
}

void MergeBoundingBox(BoundingBoxRecord& target, const BoundingBoxRecord& source) {
    if (target.valid == 0) {
        // Min and max against an invalid target would let its meaningless extents, zeros in a
        // fresh record, widen the union.
        target.cornersValid = 0;
        target.valid = source.valid;
        if (source.valid != 0) {
            target.low = source.low;
            target.high = source.high;
        }
        return;
    }
    if (source.valid == 0) return;
    bool changed = false;
    auto grow = [&changed](float& value, float other, bool higher) {
        if (higher ? other > value : other < value) {
            value = other;
            changed = true;
        }
    };
    grow(target.high.x, source.high.x, true);
    grow(target.high.y, source.high.y, true);
    grow(target.high.z, source.high.z, true);
    grow(target.low.x, source.low.x, false);
    grow(target.low.y, source.low.y, false);
    grow(target.low.z, source.low.z, false);
    if (changed) target.cornersValid = 0;
}

bool CompareBoundingBox(const BoundingBoxRecord& a, const BoundingBoxRecord& b) {
    if (a.valid != b.valid) return false;
    if (a.valid == 0) return true;
    return a.low.x == b.low.x && a.low.y == b.low.y && a.low.z == b.low.z && a.high.x == b.high.x &&
           a.high.y == b.high.y && a.high.z == b.high.z;
}

void MakeBoxRotationInvariant(BoundingBlock& block) {
    if (block.box.valid == 0) return;
    CornersOfBox(block);
    float r2 = 0.0f;
    // Low (0, 0, 0) and high (1, 2, 2) give r2 = 9 and a cube from -3 to 3, which holds the box
    // under any rotation about the origin.
    for (const Vector3& c : block.corners) r2 = std::max(r2, c.x * c.x + c.y * c.y + c.z * c.z);
    const float r = r2 != 0.0f ? std::sqrt(r2) : 0.0f;
    block.box.low = {-r, -r, -r};
    block.box.high = {r, r, r};
    block.box.cornersValid = 0;
}

}  // namespace orv::scene
