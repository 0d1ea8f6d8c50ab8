#include "pipeline/queue/item_queue.h"

#include <deque>

#include "geometry/brushes/brush_ports.h"
#include "geometry/brushes/brush_record.h"
#include "geometry/meshes/mesh_data.h"
#include "geometry/meshes/mesh_entity.h"
#include "geometry/meshes/surface_record.h"
#include "geometry/textures/texture_records.h"
#include "pipeline/draw/draw_item.h"
#include "pipeline/draw/instance_groups.h"
#include "pipeline/draw/tested_matrices.h"
#include "pipeline/queue/kept_walk.h"
#include "pipeline/queue/queue_ports.h"
#include "pipeline/queue/renderer_state.h"
#include "pipeline/queue/visibility_tests.h"
#include "render/core/occlusion.h"
#include "render/core/render_passes.h"
#include "render/core/render_pools.h"
#include "render/core/renderer_ports.h"
#include "render/facade/device/facade_state.h"
#include "scene/graph/scene_node.h"
#include "scene/playback/anim_playback.h"
#include "scene/scene_state.h"
#include "scene/transforms/transforms.h"
#include "scene/tweening/render_matrix.h"
#include "scene/worlds/world_record.h"

namespace orv::pipeline {

using render::core::InstanceGroup;
using render::core::PassBucket;
using render::core::PassEntity;
using render::core::RenderItem;
using render::core::RenderItemList;
using render::core::RenderPass;
using render::core::TextureGroup;

namespace {

QueueState g_queue;
// Entries of the entity-order trees: taken per z-group, all free again once its passes are
// flushed.
std::deque<PassEntity> g_treeEntries;
std::size_t g_treeEntriesUsed = 0;

// The core's buckets for the lists of a pass: bucket k of the queueing is core bucket k + 1.
constexpr std::uint32_t kOpaqueEffects = 1;
constexpr std::uint32_t kPlainItems = 2;
constexpr std::uint32_t kTextureGroups = 3;
constexpr std::uint32_t kTransparentEffects = 5;
constexpr std::uint32_t kTransparentItems = 6;
constexpr std::uint32_t kSortedItems = 7;

std::uint32_t MeshesBelow(const scene::SceneNode& node, std::int32_t z) {
    const scene::ZGroupSlot* slot = node.slots[static_cast<std::size_t>(z)];
    return slot != nullptr ? slot->visible[scene::kKindMesh] : 0;
}

PassEntity* TakeTreeEntry(scene::EntityRecord& entity) {
    if (g_treeEntriesUsed == g_treeEntries.size()) g_treeEntries.emplace_back();
    PassEntity& entry = g_treeEntries[g_treeEntriesUsed++];
    entry = PassEntity{};
    entry.drawOrder = entity.order;
    entry.entity = &entity;
    return &entry;
}

RenderItem* NewItem(geometry::SurfaceRecord& surface) {
    RenderItem* item = render::core::RenderItemPool().Take();
    if (item == nullptr) return nullptr;
    item->surface = &surface;
    item->entity = g_queue.drawEntity;
    item->instances = render::core::SharedEmptyInstanceGroup();
    surface.queuedItem = item;
    return item;
}

// Sorted lists: a tree walk from the root, equal or larger keys going right; the item is linked
// after (right) or before (left) the node it hangs from, so equal keys keep filing order.
void InsertSorted(PassBucket& bucket, RenderItem& item) {
    RenderItemList& list = bucket.items;
    RenderItem* node = list.Empty() ? nullptr : bucket.sortRoot;
    if (node == nullptr) {
        bucket.sortRoot = &item;
        list.PushBack(item);
        return;
    }
    for (;;) {
        if (item.sortKey >= node->sortKey) {
            if (node->right == nullptr) {
                node->right = &item;
                list.InsertAfter(node, item);
                return;
            }
            node = node->right;
        } else {
            if (node->left == nullptr) {
                node->left = &item;
                list.InsertBefore(node, item);
                return;
            }
            node = node->left;
        }
    }
}

// The texture group of the image in the pass's texture tree (ascending key, equal keys after).
TextureGroup* TextureGroupOf(PassBucket& bucket, geometry::TextureImage& image) {
    if (image.passGroup != nullptr && image.passGroupSerial == g_queue.passSerial) return image.passGroup;
    TextureGroup* group = render::core::TextureGroupPool().Take();
    if (group == nullptr) return nullptr;
    group->image = &image;
    TextureImageKeys(&image, group->firstKey, group->secondKey);
    image.passGroup = group;
    image.passGroupSerial = g_queue.passSerial;
    render::core::PlaceTextureGroup(bucket, *group);
    return group;
}

// The bucket's group of the shader's effect: surfaces with their own handles on one effect share it,
// and it steps the handle of the first surface filed. A handle without an effect has a group of its
// own.
render::core::EffectGroup* EffectGroupOf(PassBucket& bucket, geometry::ShaderHandle* shader) {
    const pipeline::ShaderEffect* effect = geometry::GetBrushPorts().effectOf(shader);
    for (render::core::EffectGroup* group = bucket.effectGroups.First(); group != nullptr;
         group = decltype(bucket.effectGroups)::Next(*group))
        if (group->effect == effect && (effect != nullptr || group->shader == shader)) return group;
    render::core::EffectGroup* group = render::core::EffectGroupPool().Take();
    if (group == nullptr) return nullptr;
    group->shader = shader;
    group->effect = effect;
    bucket.effectGroups.PushBack(*group);
    return group;
}

// One more entity drawing the surface already queued in pass B.
bool AddInstance(geometry::SurfaceRecord& surface) {
    RenderItem* item = surface.queuedItem;
    if (item == nullptr) return true;
    if (surface.instanceGroup == nullptr || surface.instanceGroup == render::core::SharedEmptyInstanceGroup()) {
        InstanceGroup* group = TakeInstanceGroup();
        if (group == nullptr) return false;
        surface.instanceGroup = group;
        item->instances = group;
    }
    return AppendInstance(*surface.instanceGroup, g_queue.entity);
}

bool FileSurface(geometry::SurfaceRecord& surface) {
    const std::uint32_t brushFlags = surface.brush.properties.flags;
    const bool transparent = (surface.flags & geometry::kSurfTransparent) != 0;
    RenderPass& a = *g_queue.passA;
    RenderPass& b = *g_queue.passB;
    if ((brushFlags & geometry::kBrushOccludes) != 0) {
        RenderItem* item = NewItem(surface);
        if (item == nullptr) return false;
        const render::Matrix4x4& world = scene::GetEntWorldMatrix(*g_queue.drawEntity);
        const render::Vector3 eye = CurrentCameraPosition();
        float d2 = 0.0f;
        for (int axis = 0; axis < 3; ++axis) {
            const float centre = (surface.box[axis] + surface.box[axis + 3]) * 0.5f + world(3, axis);
            const float eyeAxis = axis == 0 ? eye.x : axis == 1 ? eye.y : eye.z;
            d2 += (centre - eyeAxis) * (centre - eyeAxis);
        }
        item->sortKey = d2;
        InsertSorted(a.Bucket(kSortedItems), *item);
        return true;
    }
    if (transparent && (brushFlags & geometry::kBrushAlphaSort) != 0) {
        RenderItem* item = NewItem(surface);
        if (item == nullptr) return false;
        const render::Matrix4x4& m = scene::ComputeEntRenderMatrix(*g_queue.drawEntity);
        item->sortKey = -m(3, 2);
        InsertSorted(b.Bucket(kSortedItems), *item);
        return true;
    }
    if (surface.queuedPass == &b && surface.queuedPassSerial == g_queue.passSerial) return AddInstance(surface);
    surface.queuedPass = &b;
    surface.queuedPassSerial = g_queue.passSerial;
    surface.instanceGroup = render::core::SharedEmptyInstanceGroup();
    surface.queuedItem = nullptr;
    if (surface.brush.shader != nullptr) {
        render::core::EffectGroup* group =
            EffectGroupOf(b.Bucket(transparent ? kTransparentEffects : kOpaqueEffects), surface.brush.shader);
        RenderItem* item = group != nullptr ? NewItem(surface) : nullptr;
        if (item == nullptr) return false;
        group->items.PushBack(*item);
        return true;
    }
    if (transparent) {
        RenderItem* item = NewItem(surface);
        if (item == nullptr) return false;
        b.Bucket(kTransparentItems).items.PushBack(*item);
        return true;
    }
    int chosen = -1;
    geometry::TextureImage* image = nullptr;
    std::int64_t best = 0;
    for (int layer = 0; layer < geometry::kTextureLayers; ++layer) {
        geometry::TextureHandle* handle = surface.brush.layers[layer];
        if (handle == nullptr) break;
        geometry::TextureImage* candidate = handle->record != nullptr ? handle->record->image : nullptr;
        if (candidate == nullptr) continue;
        const std::int64_t key = geometry::TextureImageSortKey(*candidate);
        if (chosen < 0 || key > best) chosen = layer, image = candidate, best = key;
    }
    if (image != nullptr) {
        TextureGroup* group = TextureGroupOf(b.Bucket(kTextureGroups), *image);
        RenderItem* item = group != nullptr ? NewItem(surface) : nullptr;
        if (item == nullptr) return false;
        group->layerItems[static_cast<std::size_t>(chosen)].PushBack(*item);
        return true;
    }
    RenderItem* item = NewItem(surface);
    if (item == nullptr) return false;
    b.Bucket(kPlainItems).items.PushBack(*item);
    return true;
}

// The entity's surfaces, or the entity whole into the order trees.
bool QueueEntity(geometry::MeshEntity& mesh, bool tested) {
    if (mesh.order != 0) {
        if (g_queue.partlyOutside) mesh.flags |= scene::kEntSurfaceTestMark;
        const std::uint32_t meshFlags = mesh.meshData != nullptr ? mesh.meshData->flags : 0;
        if ((meshFlags & geometry::kMeshHasOccluders) != 0)
            render::core::InsertPassItemSortedB(*g_queue.passA, *TakeTreeEntry(mesh));
        if ((meshFlags & geometry::kMeshHasNonOccluders) != 0 || (meshFlags & geometry::kMeshHasOccluders) == 0)
            render::core::InsertPassItemSortedA(*g_queue.passB, *TakeTreeEntry(mesh));
        return true;
    }
    g_queue.drawEntity = &mesh;
    if (mesh.meshData == nullptr) return true;
    // Decided once for the entity: a surface test rewrites the flag. A sprite's quad is turned to
    // the camera when drawn, so its surface box says nothing about where it is drawn.
    const bool testSurfaces = tested && g_queue.partlyOutside && mesh.spriteExtent == 0.0f;
    for (std::uint32_t i = 0; i < mesh.meshData->surfaceCount; ++i) {
        geometry::SurfaceRecord* surface = geometry::MeshSurfaceAt(*mesh.meshData, i);
        if (surface == nullptr || surface->triangleCount == 0) continue;
        if (testSurfaces && !g_queue.tests.surface(*surface)) continue;
        if (!FileSurface(*surface)) return false;
    }
    return true;
}

// Marks the entity as seen for playback's auto-pause.
void MarkSeen(scene::EntityRecord& entity) {
    const std::uint32_t frame = RenderFrameNumber();
    if (entity.lastSeenRenderFrame == frame) return;
    scene::MarkEntAnimVisible(&entity, false, frame, nullptr);
}

// Files a box query for the holder when occlusion testing is on, the holder marks a batch root and
// the box is valid; a query that cannot be had leaves the entity untested.
void FileOcclusionTest(render::core::OcclusionHolder& holder, scene::EntityRecord& entity, const float low[3],
                       const float high[3]) {
    if (!g_queue.occlusion || (holder.flags & scene::kBatchRootFlag) == 0) return;
    render::core::BoundingBox box;
    box.valid = 1;
    for (int axis = 0; axis < 3; ++axis) {
        box.minimum[axis] = low[axis];
        box.maximum[axis] = high[axis];
    }
    render::core::IssueOcclusionTest(*g_queue.passB, holder, &entity, box);
}

bool Occluded(const render::core::OcclusionHolder& holder) {
    return g_queue.occlusion && (holder.flags & render::core::kHolderOccluded) != 0;
}

bool QueueNode(bool tested) {
    scene::SceneNode& node = *g_queue.node;
    const std::int32_t z = g_queue.zIndex;
    std::uint32_t self = 0;
    geometry::MeshEntity* mesh = geometry::AsMesh(node.owner);
    if (mesh != nullptr && (node.flags & scene::kNodeVisible) != 0 && node.zGroup == z) {
        self = 1;
        g_queue.entity = mesh;
        if (!tested || g_queue.tests.entity()) {
            if (mesh->box != nullptr && mesh->box->valid)
                FileOcclusionTest(mesh->ownBatch, *mesh, mesh->box->low, mesh->box->high);
            if (!Occluded(mesh->ownBatch)) {
                if (!QueueEntity(*mesh, tested)) return false;
                MarkSeen(*mesh);
            }
        }
    }
    if (mesh != nullptr && node.owner->Parent() != nullptr) {
        const scene::BoundingBlock& block = SubtreeBlock(*mesh);
        if (block.box.valid != 0) {
            const float low[3] = {block.box.low.x, block.box.low.y, block.box.low.z};
            const float high[3] = {block.box.high.x, block.box.high.y, block.box.high.z};
            FileOcclusionTest(mesh->childrenBatch, *mesh, low, high);
        }
        if (Occluded(mesh->childrenBatch)) return true;
    }
    // A node without children has nothing below it to queue; its count of meshes below is at most
    // itself, and is not looked up (the z-group slot lies on lines of its own).
    if (node.childCount == 0 || MeshesBelow(node, z) <= self) return true;
    g_queue.entity = node.owner;
    if (tested && !g_queue.tests.subtree()) return true;
    for (auto* c = node.children.first; c != nullptr; c = c->next) {
        scene::SceneNode* child = c->owner;
        if (MeshesBelow(*child, z) == 0) continue;
        g_queue.node = child;
        const bool ok = tested && g_queue.partlyOutside ? QueueNodeCulled() : QueueNodeInside();
        if (!ok) return false;
    }
    return true;
}

void ReleasePair() {
    EndTestedMatrices();
    render::core::ReleaseRenderPass(g_queue.passB);
    render::core::ReleaseRenderPass(g_queue.passA);
    g_queue.passA = g_queue.passB = nullptr;
}

// Two fresh passes for z-group `z` of the group; false (nothing kept) when either cannot be had.
bool TakePair(scene::WorldGroup* group, std::int32_t z) {
    g_queue.passA = render::core::TakeRenderPass();
    g_queue.passB = g_queue.passA != nullptr ? render::core::TakeRenderPass() : nullptr;
    if (g_queue.passB == nullptr) {
        render::core::ReleaseRenderPass(g_queue.passA);
        g_queue.passA = nullptr;
        return false;
    }
    ++g_queue.passSerial;
    BeginTestedMatrices();
    for (RenderPass* pass : {g_queue.passA, g_queue.passB}) {
        pass->lightSource = group;
        pass->lightArgument = static_cast<std::uintptr_t>(z);
    }
    return true;
}

// The top-level nodes of the group's mesh list in list order: with the real tests through the walk
// kept between frames, else one by one.
bool QueueTopLevel(scene::WorldGroup& group) {
    if (g_queue.tests.entity == &TestEntityVisible) return QueueKeptTopLevel(group);
    for (auto* n = group.withVisible[scene::kKindMesh].first; n != nullptr; n = n->next) {
        g_queue.node = n->owner->owner;
        if (g_queue.node == nullptr) continue;
        if (!QueueNodeCulled()) return false;
    }
    return true;
}

}  // namespace

QueueState& Queue() { return g_queue; }

bool QueueNodeCulled() { return QueueNode(true); }
bool QueueNodeInside() { return QueueNode(false); }

bool QueueNodeRenderItems(scene::SceneRoot& root) {
    FrameRenderState& frame = Renderer();
    for (std::int32_t z = 0; z < scene::kZGroupCount; ++z) {
        scene::WorldGroup* group = root.groups[static_cast<std::size_t>(z)];
        if (group == nullptr || group->withVisible[scene::kKindMesh].first == nullptr) continue;
        g_queue.zIndex = z;
        if (!GetQueuePorts().screenEffectZGroup(*group, z)) return false;
        g_queue.occlusion = render::facade::Facade().occlusionQueries && geometry::MeshDataWithOccluders() > 0;
        g_treeEntriesUsed = 0;
        if (!TakePair(group, z)) return false;
        // The main pass carries the world's shadow world: its volumes are drawn after the pass.
        if (root.world != nullptr && root.world->companion != nullptr) {
            g_queue.passB->shadowWorld = root.world->companion;
            g_queue.passB->shadowArgument = static_cast<std::uintptr_t>(z);
        }
        if (!QueueTopLevel(*group)) {
            ReleasePair();
            return false;
        }
        for (RenderPass* pass : {g_queue.passA, g_queue.passB}) {
            render::core::SetCurrentPass(pass);
            if (!render::core::BuildTexturePasses(pass->Bucket(kTextureGroups))) {
                ReleasePair();
                return false;
            }
        }
        render::core::QueueCapturePair(*g_queue.passA, *g_queue.passB, &frame.pending, frame.capture);
        g_queue.passA = g_queue.passB = nullptr;
        render::core::FlushRenderPasses();
        EndTestedMatrices();
        // Clears asked for while the passes were drawn get a pair of their own.
        while ((frame.pending.flags & (render::core::kClearRequestColour | render::core::kClearRequestDepth)) != 0) {
            if (!TakePair(nullptr, z)) break;
            render::core::QueueCapturePair(*g_queue.passA, *g_queue.passB, &frame.pending, frame.capture);
            g_queue.passA = g_queue.passB = nullptr;
            render::core::FlushRenderPasses();
            EndTestedMatrices();
        }
        frame.pending.flags |= render::core::kClearRequestViewport;
        CaptureCamera();
    }
    return true;
}

void ItemTextureImages(const RenderItem& item, std::array<geometry::TextureImage*, 8>& images) {
    images.fill(nullptr);
    const geometry::SurfaceRecord* surface = item.surface;
    if (surface == nullptr) return;
    for (int layer = 0; layer < geometry::kTextureLayers; ++layer) {
        const geometry::TextureHandle* handle = surface->brush.layers[layer];
        if (handle == nullptr || handle->record == nullptr || handle->record->image == nullptr) break;
        images[layer] = handle->record->image;
    }
}

void TextureImageKeys(geometry::TextureImage* image, std::int32_t& high, std::uint32_t& low) {
    const std::int64_t key = geometry::TextureImageSortKey(*image);
    high = static_cast<std::int32_t>(key >> 32);
    low = static_cast<std::uint32_t>(key & 0xFFFFFFFFu);
}

void ReleaseInstanceGroup(InstanceGroup* group) {
    if (group != nullptr) ReleaseInstanceEntries(*group);
}

void MakeItemCurrent(geometry::SurfaceRecord* surface, scene::EntityRecord* entity, InstanceGroup* group) {
    g_queue.surface = surface;
    g_queue.drawEntity = entity;
    g_queue.instanceGroup = group != nullptr ? group : render::core::SharedEmptyInstanceGroup();
    if (surface != nullptr) surface->instanceGroup = g_queue.instanceGroup;
    SetDrawItem(entity, surface);
}

void DrawItemSteps(geometry::SurfaceRecord* surface, scene::EntityRecord* entity, InstanceGroup* group,
                   void (*drawItem)()) {
    MakeItemCurrent(surface, entity, group);
    if (surface == nullptr || surface->brush.shader == nullptr) {
        drawItem();
        return;
    }
    // A surface with an effect is drawn once per drawing step of its effect. A step can draw other
    // items first (those a target switch of its script flushes), so the item is made current again.
    while (render::core::GetRendererPorts().stepGroupEffect(surface->brush.shader)) {
        MakeItemCurrent(surface, entity, group);
        drawItem();
    }
}

void DrawTreeEntity(scene::EntityRecord& entity, void (*drawItem)()) {
    geometry::MeshEntity* mesh = geometry::AsMesh(&entity);
    if (mesh == nullptr || mesh->meshData == nullptr) return;
    const bool test = (mesh->flags & scene::kEntSurfaceTestMark) != 0;
    mesh->flags &= ~scene::kEntSurfaceTestMark;
    if (test) g_queue.entity = mesh;
    for (std::uint32_t i = 0; i < mesh->meshData->surfaceCount; ++i) {
        geometry::SurfaceRecord* surface = geometry::MeshSurfaceAt(*mesh->meshData, i);
        if (surface == nullptr || surface->triangleCount == 0) continue;
        if (test && !g_queue.tests.surface(*surface)) continue;
        DrawItemSteps(surface, mesh, nullptr, drawItem);
    }
}

void ReleaseQueueRecords() {
    ReleaseKeptWalks();
    g_treeEntries.clear();
    g_treeEntriesUsed = 0;
}

}  // namespace orv::pipeline
