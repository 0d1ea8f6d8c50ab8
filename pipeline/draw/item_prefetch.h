#pragma once
// Asking for the memory that drawing a queued item reads before the draw comes to it. The walk and
// the draws visit thousands of entities and surfaces a frame, each record kilobytes long with the
// fields a draw reads on a dozen cache lines, and the GPU driver's own work between two draws
// pushes them out of the cache: without a word in advance every one of those lines is a miss.
namespace orv::geometry {
struct SurfaceRecord;
}
namespace orv::scene {
struct EntityRecord;
}

namespace orv::pipeline {

// Prefetches the lines of the item's entity and surface that its draw reads. With `near`, the
// records themselves are taken to be in the cache already (asked for by an earlier call without
// it) and what they point to is asked for too: a sprite's matrices, the surface's vertices and
// indices. Reads nothing that a draw would not read; writes nothing.
void WarmQueuedItem(geometry::SurfaceRecord* surface, scene::EntityRecord* entity, bool near);

}  // namespace orv::pipeline
