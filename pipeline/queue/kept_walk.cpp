#include "pipeline/queue/kept_walk.h"

#include <cmath>
#include <cstdint>
#include <cstring>
#include <unordered_map>
#include <vector>

#include "geometry/meshes/mesh_data.h"
#include "geometry/meshes/mesh_entity.h"
#include "geometry/meshes/surface_record.h"
#include "pipeline/queue/item_queue.h"
#include "pipeline/queue/renderer_state.h"
#include "scene/entities/entity_record.h"
#include "scene/graph/scene_graph.h"
#include "scene/graph/scene_node.h"
#include "scene/scene_state.h"
#include "scene/transforms/transforms.h"
#include "scene/tweening/render_space.h"

namespace orv::pipeline {
namespace {

using render::Matrix4x4;

// How far outside a plane a box must lie, relative to the size of the numbers the entity's own
// test adds up, to be culled here: far above the rounding of either computation, so that both
// always agree.
constexpr double kMargin = 1e-3;

// One top-level node of the list: what a walk reads of every node, 32 bytes, so that a walk that
// culls most of them by their kept verdicts reads two to a cache line. Its box is kept apart
// (KeptBox, at the same index).
struct KeptNode {
    scene::SceneNode* node = nullptr;  // null: the slot has no owner node
    scene::EntityRecord* entity = nullptr;
    // The generation of the planes that `outside` was worked out for (0: not worked out for this
    // box), and whether the box lies outside one of them.
    std::uint64_t verdictPlanes = 0;
    bool boxed = false;  // the KeptBox holds the entity's box
    bool outside = false;
    std::uint32_t revision = 0;  // the entity's cull revision when the box was taken
};
static_assert(sizeof(KeptNode) == 32);

// The slot's link in the group's list and, for a boxed node, its mesh's box placed in the world as a
// centre and half extent, and per axis a bound on the size of the world coordinates of its corners.
struct KeptBox {
    ListNode<scene::ZGroupSlot>* link = nullptr;
    float centre[3] = {};
    float extent[3] = {};
    float magnitude[3] = {};
};

struct KeptWalk {
    std::vector<KeptNode> nodes;
    std::vector<KeptBox> boxes;
    // The count of entity changes (scene::EntCullChanges) at the start of the last walk, after
    // which every kept box matched its entity.
    std::uint64_t changes = 0;
    // The render-space step of the last walk: in a later walk of the same step (another camera) an
    // entity's render matrix may have been built already, and is then tested as it was built.
    std::uint32_t step = ~0u;
};

// The frustum planes in world space, by component so that all of them are tested at once: a point w
// is inside plane k when normal[.][k] . w + offset[k] >= 0. `scale` and `base` bound the size of the
// terms the entity's own test sums for a corner (scale . |w| + base), already times the margin.
// Planes 6 and 7 hold every point (offset 1, the rest 0), so that the loops run in whole vector
// registers.
constexpr int kPlaneSlots = 8;
struct WorldPlanes {
    alignas(32) float normal[3][kPlaneSlots];
    alignas(32) float absNormal[3][kPlaneSlots];
    alignas(32) float offset[kPlaneSlots];
    alignas(32) float scale[3][kPlaneSlots];
    alignas(32) float base[kPlaneSlots];
};

// The planes of the last walk and their generation, counted up whenever a walk's planes differ from
// the last ones: a kept verdict of that generation holds for boxes that did not change.
struct PlaneHistory {
    WorldPlanes planes{};
    std::uint64_t generation = 0;
};

std::unordered_map<const scene::WorldGroup*, KeptWalk> g_walks;
PlaneHistory g_planes;
std::uint64_t g_walksRevision = ~std::uint64_t{0};

// The six planes of the current camera's test (near, far, right, left, top, bottom), each first as
// a function of view-space points (coefficients a, constant b, and the absolute sizes of what the
// test adds up for them), then carried into the world by the top-level space matrix.
void CurrentPlanes(WorldPlanes& planes) {
    const FrameRenderState& frame = Renderer();
    const Matrix4x4& p = frame.matrices.slots[render::core::kCameraProjection];
    const Matrix4x4& v = scene::RenderSpaceState().topLevel;
    const bool perspective = p(2, 3) != 0.0f;
    const double depth = perspective ? static_cast<double>(frame.farPlane) : 1.0;
    auto column = [&](int j, double(&c)[3]) {
        for (int i = 0; i < 3; ++i) c[i] = p(i, j);
    };
    double c0[3], c1[3], c2[3];
    column(0, c0);
    column(1, c1);
    column(2, c2);
    const double t0 = p(3, 0), t1 = p(3, 1), t2 = p(3, 2);
    struct ViewPlane {
        double a[3];
        double b;
        double absA[3];
        double absB;
    };
    ViewPlane view[6];
    for (int i = 0; i < 3; ++i) {
        view[0].a[i] = c2[i];
        view[1].a[i] = -c2[i];
        view[0].absA[i] = view[1].absA[i] = std::fabs(c2[i]);
    }
    view[0].b = t2;
    view[0].absB = std::fabs(t2);
    view[1].b = depth - t2;
    view[1].absB = std::fabs(depth) + std::fabs(t2);
    // The sides: x and y against the side value (the depth scaled, or 1).
    const double* axes[2] = {c0, c1};
    const double shifts[2] = {t0, t1};
    for (int s = 0; s < 2; ++s) {
        ViewPlane& high = view[2 + 2 * s];
        ViewPlane& low = view[3 + 2 * s];
        for (int i = 0; i < 3; ++i) {
            const double side = perspective ? c2[i] : 0.0;
            high.a[i] = side - axes[s][i];
            low.a[i] = side + axes[s][i];
            high.absA[i] = low.absA[i] = std::fabs(axes[s][i]) + (perspective ? std::fabs(c2[i]) : 0.0);
        }
        const double sideConstant = perspective ? 0.0 : 1.0;
        high.b = sideConstant - shifts[s];
        low.b = sideConstant + shifts[s];
        high.absB = low.absB = std::fabs(shifts[s]) + (perspective ? 2.0 * std::fabs(t2) : 1.0);
    }
    for (int k = 0; k < kPlaneSlots; ++k) {
        for (int i = 0; i < 3; ++i) planes.normal[i][k] = planes.absNormal[i][k] = planes.scale[i][k] = 0.0f;
        planes.offset[k] = 1.0f;
        planes.base[k] = 0.0f;
    }
    for (int k = 0; k < 6; ++k) {
        const ViewPlane& in = view[k];
        for (int i = 0; i < 4; ++i) {
            double n = 0.0, m = 0.0;
            for (int j = 0; j < 3; ++j) {
                n += static_cast<double>(v(i, j)) * in.a[j];
                m += std::fabs(static_cast<double>(v(i, j))) * in.absA[j];
            }
            if (i < 3) {
                planes.normal[i][k] = static_cast<float>(n);
                planes.absNormal[i][k] = std::fabs(planes.normal[i][k]);
                planes.scale[i][k] = static_cast<float>(m * kMargin);
            } else {
                planes.offset[k] = static_cast<float>(n + in.b);
                planes.base[k] = static_cast<float>((m + in.absB) * kMargin);
            }
        }
    }
}

std::uint32_t MeshesBelow(const scene::SceneNode& node, std::int32_t z) {
    const scene::ZGroupSlot* slot = node.slots[static_cast<std::size_t>(z)];
    return slot != nullptr ? slot->visible[scene::kKindMesh] : 0;
}

// Takes the entry's world box when the entity is a shown top-level mesh of the z-group with nothing
// below it, tested by its mesh box and drawn at its local matrix times the space matrix (no body
// transform, no move within the tick).
void TakeBox(KeptNode& kept, KeptBox& box, std::int32_t z) {
    kept.boxed = false;
    kept.verdictPlanes = 0;
    scene::EntityRecord* entity = kept.entity;
    if (entity == nullptr) return;
    kept.revision = entity->cullRevision;
    const scene::SceneNode& node = *kept.node;
    geometry::MeshEntity* mesh = geometry::AsMesh(entity);
    // Without children, nothing else builds its render matrix before the first walk of a step (a
    // child's matrix is built from its parent's).
    if (mesh == nullptr || (node.flags & scene::kNodeVisible) == 0 || node.zGroup != z || node.parent != nullptr ||
        node.childCount != 0 || MeshesBelow(node, z) != 1)
        return;
    if ((entity->flags & scene::kEntFrustumTestOff) != 0 || mesh->box == nullptr || !mesh->box->valid) return;
    if (entity->body.motionState != nullptr || entity->physicsBuffer.valid[0].load(std::memory_order_acquire) != 0 ||
        entity->physicsBuffer.valid[1].load(std::memory_order_acquire) != 0)
        return;
    if (entity->frameStamps[scene::kStampSnapshot] == scene::FrameCounter()) return;
    const Matrix4x4& local = scene::GetEntLocalMatrix(*entity);
    if (local(0, 3) != 0.0f || local(1, 3) != 0.0f || local(2, 3) != 0.0f || local(3, 3) != 1.0f) return;
    const float* low = mesh->box->low;
    const float* high = mesh->box->high;
    for (int i = 0; i < 3; ++i) {
        double centre = local(3, i), extent = 0.0, size = std::fabs(static_cast<double>(local(3, i)));
        for (int k = 0; k < 3; ++k) {
            const double l = local(k, i);
            centre += 0.5 * (static_cast<double>(low[k]) + high[k]) * l;
            extent += 0.5 * (static_cast<double>(high[k]) - low[k]) * std::fabs(l);
            size += std::fmax(std::fabs(low[k]), std::fabs(high[k])) * std::fabs(l);
        }
        box.centre[i] = static_cast<float>(centre);
        box.extent[i] = static_cast<float>(extent);
        box.magnitude[i] = static_cast<float>(size);
        if (!std::isfinite(box.centre[i]) || !std::isfinite(box.extent[i]) || !std::isfinite(box.magnitude[i])) return;
    }
    kept.boxed = true;
}

// True when the whole box lies outside one plane by the margin. Every plane is tested, without
// branches, so that they go through together in vector registers.
bool OutsideOnePlane(const KeptBox& box, const WorldPlanes& p) {
    int outside = 0;
    for (int k = 0; k < kPlaneSlots; ++k) {
        const float farthest = p.normal[0][k] * box.centre[0] + p.normal[1][k] * box.centre[1] +
                               p.normal[2][k] * box.centre[2] + p.offset[k] + p.absNormal[0][k] * box.extent[0] +
                               p.absNormal[1][k] * box.extent[1] + p.absNormal[2][k] * box.extent[2];
        const float margin = p.scale[0][k] * box.magnitude[0] + p.scale[1][k] * box.magnitude[1] +
                             p.scale[2][k] * box.magnitude[2] + p.base[k];
        outside += farthest < -margin ? 1 : 0;
    }
    return outside != 0;
}

// The box may stand for the entity's own test this frame: taken from the entity as it is, and the
// entity's render matrix would be built afresh from its local matrix.
bool BoxCurrent(const KeptNode& kept, std::uint32_t step, std::uint32_t tick) {
    const scene::EntityRecord& entity = *kept.entity;
    return kept.boxed && entity.cullRevision == kept.revision && entity.renderStepStamp != step &&
           entity.frameStamps[scene::kStampSnapshot] != tick;
}

// Asking ahead for what queueing a node reads: the entity and everything queueing it reads lies on
// records spread over memory, and the draws between two frames' walks have pushed them out of the
// cache. In three steps, each on lines the step before asked for: the entity's lines (its flags
// and stamps, its scene node, the render matrix its test builds, the kind with the render stamps,
// the sprite extent and the mesh's data and box pointers, the tested-matrix note); then its box and
// mesh data; then the first surface's lines that filing it reads and writes. Reads nothing that
// queueing the node would not read; writes nothing. Each is inline: a call to a function whose
// only effect is a prefetch counts as having no effect, and the compiler drops it.
[[gnu::always_inline]] inline void Ask(const void* at) { __builtin_prefetch(at); }

[[gnu::always_inline]] inline void WarmNodeRecords(const KeptNode& kept) {
    const scene::EntityRecord* entity = kept.entity;
    if (entity == nullptr) return;
    Ask(&entity->flags);
    Ask(&entity->node);
    Ask(&entity->renderMatrix);
    Ask(&entity->kind);
    Ask(reinterpret_cast<const char*>(&entity->kind) + 64);
}

// The entity as a mesh (as geometry::AsMesh, inline: the kind's line was asked for a step earlier).
[[gnu::always_inline]] inline const geometry::MeshEntity* MeshOf(const KeptNode& kept) {
    const scene::EntityRecord* entity = kept.entity;
    if (entity == nullptr || entity->kind != scene::kKindMesh) return nullptr;
    return static_cast<const geometry::MeshEntity*>(entity);
}

[[gnu::always_inline]] inline void WarmNodeData(const KeptNode& kept) {
    const geometry::MeshEntity* mesh = MeshOf(kept);
    if (mesh == nullptr) return;
    if (mesh->box != nullptr) Ask(mesh->box);
    if (mesh->meshData != nullptr) Ask(&mesh->meshData->firstSurface);
}

[[gnu::always_inline]] inline void WarmNodeSurface(const KeptNode& kept) {
    const geometry::MeshEntity* mesh = MeshOf(kept);
    const geometry::SurfaceRecord* surface =
        mesh != nullptr && mesh->meshData != nullptr ? mesh->meshData->firstSurface : nullptr;
    if (surface == nullptr) return;
    Ask(&surface->flags);
    Ask(&surface->brush);
    Ask(&surface->triangleCount);
    Ask(&surface->queuedItem);
    Ask(&surface->instanceGroup);
}

// The plain walk from `link` on, as the queue walks a list it keeps nothing of.
bool WalkFrom(ListNode<scene::ZGroupSlot>* link) {
    QueueState& queue = Queue();
    for (auto* n = link; n != nullptr; n = n->next) {
        queue.node = n->owner->owner;
        if (queue.node == nullptr) continue;
        if (!QueueNodeCulled()) return false;
    }
    return true;
}

// The first walk of a list: the plain walk, keeping every node and its box. A walk that changes the
// scene graph keeps nothing.
bool WalkAndKeep(scene::WorldGroup& group, std::uint64_t revision) {
    QueueState& queue = Queue();
    const std::int32_t z = queue.zIndex;
    KeptWalk& walk = g_walks[&group];
    walk.nodes.clear();
    walk.boxes.clear();
    walk.changes = scene::EntCullChanges();
    walk.step = scene::RenderSpaceState().step;
    for (auto* n = group.withVisible[scene::kKindMesh].first; n != nullptr; n = n->next) {
        KeptNode kept;
        KeptBox box;
        box.link = n;
        kept.node = n->owner->owner;
        queue.node = kept.node;
        if (kept.node != nullptr && !QueueNodeCulled()) {
            g_walks.erase(&group);
            return false;
        }
        if (scene::SceneGraphRevision() != revision) {
            g_walks.erase(&group);
            return WalkFrom(n->next);
        }
        if (kept.node != nullptr) {
            kept.entity = kept.node->owner;
            TakeBox(kept, box, z);
        }
        walk.nodes.push_back(kept);
        walk.boxes.push_back(box);
    }
    return true;
}

}  // namespace

bool QueueKeptTopLevel(scene::WorldGroup& group) {
    const std::uint64_t revision = scene::SceneGraphRevision();
    if (revision != g_walksRevision) {
        g_walks.clear();
        g_walksRevision = revision;
    }
    auto found = g_walks.find(&group);
    if (found == g_walks.end()) return WalkAndKeep(group, revision);

    QueueState& queue = Queue();
    const std::int32_t z = queue.zIndex;
    const std::uint32_t step = scene::RenderSpaceState().step;
    const std::uint32_t tick = scene::FrameCounter();
    KeptWalk& walk = found->second;
    const std::uint64_t changes = scene::EntCullChanges();
    // No entity changed since the boxes were last matched, and the list was not walked in this step
    // yet (only its own walk and the draws of what it queues build its meshes' render matrices): the
    // boxes stand for their entities without looking at them.
    bool trusted = changes == walk.changes && walk.step != step;
    walk.changes = changes;
    walk.step = step;
    WorldPlanes planes;
    CurrentPlanes(planes);
    // A still camera gives the planes of the last walk: an unchanged box then lies where it lay.
    if (g_planes.generation == 0 || std::memcmp(&planes, &g_planes.planes, sizeof planes) != 0) {
        g_planes.planes = planes;
        ++g_planes.generation;
    }
    const std::uint64_t generation = g_planes.generation;
    std::vector<KeptNode>& nodes = walk.nodes;
    const std::size_t count = nodes.size();
    constexpr std::size_t kAhead = 8;
    for (std::size_t i = 0; i < count; ++i) {
        if (!trusted && i + kAhead < count && nodes[i + kAhead].entity != nullptr)
            __builtin_prefetch(&nodes[i + kAhead].entity->cullRevision);
        // Only nodes that will be queued: a kept verdict that culls reads nothing of the entity.
        if (i + kAhead < count && !nodes[i + kAhead].outside) WarmNodeRecords(nodes[i + kAhead]);
        if (i + kAhead / 2 < count && !nodes[i + kAhead / 2].outside) WarmNodeData(nodes[i + kAhead / 2]);
        if (i + kAhead / 4 < count && !nodes[i + kAhead / 4].outside) WarmNodeSurface(nodes[i + kAhead / 4]);
        KeptNode& kept = nodes[i];
        if (kept.node == nullptr) {
            queue.node = nullptr;
            continue;
        }
        const bool boxHolds = trusted ? kept.boxed : BoxCurrent(kept, step, tick);
        if (boxHolds && kept.verdictPlanes != generation) {
            kept.outside = OutsideOnePlane(walk.boxes[i], planes);
            kept.verdictPlanes = generation;
        }
        if (boxHolds && kept.outside) {
            // What the entity's own test leaves behind when it culls.
            queue.node = kept.node;
            queue.entity = kept.entity;
            queue.partlyOutside = true;
            continue;
        }
        queue.node = kept.node;
        if (!QueueNodeCulled()) return false;
        if (scene::SceneGraphRevision() != revision) {
            // The walk changed the graph: the list is followed from here as it now stands, and
            // nothing is kept.
            auto* next = walk.boxes[i].link->next;
            g_walks.erase(&group);
            return WalkFrom(next);
        }
        if (!kept.boxed || kept.entity->cullRevision != kept.revision) TakeBox(kept, walk.boxes[i], z);
        // An entity changed while the node was queued: the rest are looked at one by one.
        if (scene::EntCullChanges() != changes) trusted = false;
    }
    return true;
}

void ReleaseKeptWalks() {
    g_walks.clear();
    g_walksRevision = ~std::uint64_t{0};
}

}  // namespace orv::pipeline
