// The surface's bounding box: kept incrementally while single vertices change, recomputed from all
// vertices only when an extreme's holder moves inward or vertices past a holder go, and handed to
// the owning mesh data by the main-loop step's flush.
#include "geometry/meshes/mesh_data.h"
#include "geometry/meshes/surface_record.h"

namespace orv::geometry {
namespace {

// The listed flag mirrors membership in the list, so a surface is never appended twice through
// here. A surface that is not live stays out, since the drain would reach its record later.
void ListForBounds(SurfaceRecord& surface) {
    if ((surface.flags & kSurfLive) && !(surface.flags & kSurfBoundsListed)) {
        AppendListNode(SurfaceBoundsList(), surface.boundsLink, &surface);
        surface.flags |= kSurfBoundsListed;
    }
}

void MarkVerticesDirty(SurfaceRecord& surface) {
    surface.anyDirty = true;
    surface.vertexDataDirty = true;
}

}  // namespace

// Stale means that only a pass over all vertices can give the box again. The mark goes on a
// surface that is listed, or can be listed now, so that a flush will come to it; for others
// nothing happens.
void MarkSurfaceBoundsStale(SurfaceRecord& surface) {
    if ((surface.flags & kSurfLive) && !(surface.flags & kSurfBoundsListed)) {
        ListForBounds(surface);
        surface.boundsStale = true;
    } else if (surface.flags & kSurfBoundsListed) {
        surface.boundsStale = true;
    }
}

// The box holds minima in 0 to 2 and maxima in 3 to 5, while the holders run the other way round:
// maxima first. For e = 4 the axis is 1 and the side the minimum, so box[1] goes with holders[4].
// A value equal to the extreme leaves the earlier holder in place.
void ExtendSurfaceBounds(SurfaceRecord& surface, std::uint32_t index) {
    const float* p = surface.vertices[index].position;
    for (int e = 0; e < 6; ++e) {
        const int axis = e % 3;
        const bool maximum = e < 3;
        float& extreme = surface.box[maximum ? 3 + axis : axis];
        const float value = p[axis];
        if (maximum ? value > extreme : value < extreme) {
            extreme = value;
            surface.holders[static_cast<std::size_t>(e)] = index;
            surface.boundsChanged = true;
        } else if (surface.holders[static_cast<std::size_t>(e)] == index && value != extreme) {
            // The holder moved inward: some other vertex may hold the extreme now.
            surface.boundsStale = true;
            return;
        }
    }
}

// Called after vertices were added, removed or moved; `index` names a moved vertex, and a negative
// one names none. A box already stale needs no more work here, because the recompute reads all
// vertices anyway.
void NoteSurfaceVertexBounds(SurfaceRecord& surface, std::int32_t index) {
    if (surface.boundsStale) return;
    const std::uint32_t count = surface.vertexCount;
    bool stale = false;
    if (!surface.boundsValid) {
        if (count == 0) {
            surface.boundsCovered = 0;
            return;
        }
        // There is no box to extend yet, so the first vertices ask for a full recompute.
        stale = true;
    } else if (count == 0) {
        surface.boundsValid = false;
        surface.boundsCovered = 0;
        ListForBounds(surface);
        MarkVerticesDirty(surface);
        return;
    } else {
        // Vertices added since the last call are folded in one by one: with 4 covered and a count
        // of 6, these are vertices 4 and 5.
        for (std::uint32_t i = surface.boundsCovered; i < count && !surface.boundsStale; ++i)
            ExtendSurfaceBounds(surface, i);
        // After a removal the box stands unless a holder's index is past the new end. From 6
        // covered down to 4, a holder of 5 makes the box stale, while holders of 0 to 3 keep it.
        if (!surface.boundsStale && count < surface.boundsCovered)
            for (std::uint32_t holder : surface.holders)
                if (holder >= count) stale = true;
        if (!stale && !surface.boundsStale && index >= 0 && static_cast<std::uint32_t>(index) < count)
            ExtendSurfaceBounds(surface, static_cast<std::uint32_t>(index));
        stale = stale || surface.boundsStale;
        // Nothing moved the box, so the surface is not listed and the mesh data will not hear of
        // it.
        if (!stale && !surface.boundsChanged) {
            surface.boundsCovered = count;
            return;
        }
    }
    surface.boundsCovered = count;
    // ExtendSurfaceBounds sets the stale flag without listing the surface; this call puts it in
    // the list, where the flush finds it.
    if (stale) {
        MarkSurfaceBoundsStale(surface);
    } else {
        ListForBounds(surface);
    }
    MarkVerticesDirty(surface);
}

// Starts with vertex 0 as holder of all six extremes and widens from there. For x values 2, 5 and
// -1 the x range becomes -1 to 5, with vertex 1 in holders[0] and vertex 2 in holders[3]. An empty
// surface gets no box.
void RecomputeSurfaceBounding(SurfaceRecord& surface) {
    surface.boundsStale = false;
    if (surface.vertexCount == 0) {
        surface.boundsValid = false;
        return;
    }
    surface.boundsChanged = true;
    surface.boundsValid = true;
    const float* p = surface.vertices[0].position;
    for (int axis = 0; axis < 3; ++axis) surface.box[axis] = surface.box[3 + axis] = p[axis];
    surface.holders.fill(0);
    for (std::uint32_t i = 1; i < surface.vertexCount; ++i) ExtendSurfaceBounds(surface, i);
    surface.boundsCovered = surface.vertexCount;
}

// The recompute must come first, because it raises the changed flag that the next test reads. The
// owner is told once, however many vertices changed since the last flush.
void FlushSurfaceBounds(SurfaceRecord& surface) {
    if (surface.boundsStale) RecomputeSurfaceBounding(surface);
    if (surface.boundsChanged && surface.boundsValid) {
        if (surface.owner != nullptr) MarkMeshDataBoundingDirty(*surface.owner);
        surface.boundsChanged = false;
    }
    if (surface.flags & kSurfBoundsListed) {
        UnlinkListNode(SurfaceBoundsList(), &surface.boundsLink, false);
        surface.flags &= ~kSurfBoundsListed;
    }
}

// Ends because each flush takes the surface it was given off the list, so the head moves on.
void DrainChangedSurfaces() {
    while (auto* first = SurfaceBoundsList().first) FlushSurfaceBounds(*first->owner);
}

}  // namespace orv::geometry
