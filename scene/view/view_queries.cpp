/*
 * Decides whether an entity shows in a viewport: it picks the viewport's own 2D world or its
 * camera, then tests mesh boxes against the view volume, or the bare position when children are
 * not asked for and the entity has no box. Child boxes are gathered from the leaves up, each
 * turned into its parent's space before merging, so one matrix takes the union to view space. The
 * far distance is shared state that SetCurrentFarDistance replaces for later perspective tests.
 */
#include "scene/view/view_queries.h"

#include <algorithm>
#include <array>

#include "render/math/matrix_ops.h"
#include "scene/entities/entity_relink.h"
#include "scene/graph/scene_graph.h"
#include "scene/transforms/transform_commits.h"
#include "scene/transforms/transforms.h"
#include "scene/view/camera_record.h"
#include "scene/view/view_ports.h"
#include "scene/view/viewport_record.h"
#include "scene/worlds/world_record.h"

namespace orv::scene {
namespace {

float g_farDistance = 1200.0f;

// The point test: the entity's global position in viewport pixels. Through a camera the pixel
// position alone would also take in points behind the camera (they project mirrored through the
// centre), so those need a depth in front of it; an entity of the viewport's own 2D world is placed
// by the 2D projection.
bool IsPointInView(EntityRecord& entity, ViewportRecord& viewport, CameraRecord* camera) {
    render::Vector3 position;
    GetEntPosition(entity, position, true);
    float x = 0.0f;
    float y = 0.0f;
    if (camera != nullptr) {
        float depth = 0.0f;
        ConvertViewportPointFrom3D(&viewport, x, y, position, &depth);
        // The negated comparison also rejects a NaN depth, which a plain depth < 0 would let
        // through.
        if (!(depth >= 0.0f)) return false;
    } else {
        render::TransformCoord(position, viewport.viewProjection2D);
        // Maps -1..1 to pixels, with y flipped because pixel rows count downwards: in a viewport
        // 800 wide, x 0 lands on 400, and y 1 lands on row 0.
        x = static_cast<float>(viewport.rect.width) * 0.5f * (position.x + 1.0f);
        y = static_cast<float>(viewport.rect.height) * 0.5f * (1.0f - position.y);
    }
    return x >= 0.0f && x <= static_cast<float>(viewport.rect.width) && y >= 0.0f &&
           y <= static_cast<float>(viewport.rect.height);
}

void Merge(ViewBox& box, bool& have, const ViewBox& add) {
    // The first box is copied, not merged; merging with a zeroed box would pull the origin into
    // the union.
    if (!have) {
        box = add;
        have = true;
        return;
    }
    box.min = {std::min(box.min.x, add.min.x), std::min(box.min.y, add.min.y), std::min(box.min.z, add.min.z)};
    box.max = {std::max(box.max.x, add.max.x), std::max(box.max.y, add.max.y), std::max(box.max.z, add.max.z)};
}

// The box's eight corners turned by the matrix, and their axis-aligned hull.
ViewBox TransformedBox(const ViewBox& box, const render::Matrix4x4& m) {
    ViewBox out{};
    bool have = false;
    for (int corner = 0; corner < 8; ++corner) {
        // Each bit of the corner number picks max or min on one axis: corner 5 (binary 101) is max
        // x, min y, max z.
        render::Vector3 p{(corner & 1) != 0 ? box.max.x : box.min.x, (corner & 2) != 0 ? box.max.y : box.min.y,
                          (corner & 4) != 0 ? box.max.z : box.min.z};
        render::TransformCoord(p, m);
        Merge(out, have, ViewBox{p, p});
    }
    return out;
}

// The box of the entity and everything below it, in its parent's space.
bool SubtreeBoxInParent(EntityRecord& entity, ViewBox& out) {
    ViewBox own{};
    bool have = MeshChildrenBox(entity, own);
    ViewBox mesh{};
    if (GetViewQueryPorts().meshBox(entity, mesh)) Merge(own, have, mesh);
    // Children and mesh are merged in the entity's own space first, so the local matrix is applied
    // once; out stays untouched when there is no box.
    if (have) out = TransformedBox(own, GetEntLocalMatrix(entity));
    return have;
}

}  // namespace

bool MeshChildrenBox(EntityRecord& entity, ViewBox& out) {
    bool have = false;
    ForEachChild(entity, [&](EntityRecord& child) {
        ViewBox box{};
        // SubtreeBoxInParent calls back into MeshChildrenBox, so the two recurse through the whole
        // tree below the entity.
        if (SubtreeBoxInParent(child, box)) Merge(out, have, box);
    });
    return have;
}

bool IsBoxInViewFrustum(const ViewBox& box, const render::Matrix4x4& view, const render::Matrix4x4& projection) {
    const bool perspective = projection(2, 3) != 0.0f;
    // One bit per plane: near, far, left, right, bottom, top.
    unsigned found = 0;
    // Each plane needs just one corner on its inner side, and different corners may serve
    // different planes, so a box that encloses the whole view passes although none of its corners
    // is inside.
    for (int corner = 0; corner < 8 && found != 0x3F; ++corner) {
        render::Vector3 p{(corner & 1) != 0 ? box.max.x : box.min.x, (corner & 2) != 0 ? box.max.y : box.min.y,
                          (corner & 4) != 0 ? box.max.z : box.min.z};
        render::TransformCoord(p, view);
        render::TransformCoord(p, projection);
        const float nearZ = 0.0f;
        const float farZ = perspective ? g_farDistance : 1.0f;
        // With no division by w, the side limits must grow with depth. Taking (3,2) off p.z leaves
        // the view depth times (2,2): with (2,2) = 1, (3,2) = -1 and depth 10, p.z is 9 and s is
        // 10.
        const float s = perspective ? p.z - projection(3, 2) : 1.0f;
        if (p.z >= nearZ) found |= 0x1;
        if (p.z <= farZ) found |= 0x2;
        if (p.x >= -s) found |= 0x4;
        if (p.x <= s) found |= 0x8;
        if (p.y >= -s) found |= 0x10;
        if (p.y <= s) found |= 0x20;
    }
    return found == 0x3F;
}

bool IsEntInViewCore(EntityRecord& entity, ViewportRecord* viewport, bool withChildren) {
    if (viewport == nullptr) viewport = DefaultViewport();
    if (viewport == nullptr) return false;
    WorldRecord* world = WorldRecordOf(entity);
    CameraRecord* camera = nullptr;
    // An entity outside the viewport's 2D world can only be seen through the camera, and then only
    // if both are in the same world.
    if (world == nullptr || world != viewport->World()) {
        camera = viewport->camera;
        if (camera == nullptr || WorldRecordOf(*camera) != world) return false;
    }
    const ViewQueryPorts& meshes = GetViewQueryPorts();
    ViewBox box{};
    bool haveBox = false;
    if (withChildren) {
        // Pending bounds are flushed before the walk over the children reads any box.
        meshes.flushPendingUpdates();
    } else {
        haveBox = meshes.meshBox(entity, box);
        if (!haveBox) return IsPointInView(entity, *viewport, camera);
    }
    // This value serves the 2D case, where viewProjection2D holds view and projection together;
    // with a camera it is overwritten by the entity-to-camera matrix.
    render::Matrix4x4 view = GetEntWorldMatrix(entity);
    const render::Matrix4x4* projection = &viewport->viewProjection2D;
    if (camera != nullptr) {
        render::Mat4Multiply(view, GetEntWorldMatrix(entity), GetEntInverseWorldMatrix(*camera));
        UpdateViewportProjection(*viewport);
        projection = &viewport->projection;
    }
    if (withChildren) {
        ViewBox children{};
        // The children's union and the entity's own box are tested apart, so empty space between
        // the two does not count as visible.
        if (MeshChildrenBox(entity, children) && IsBoxInViewFrustum(children, view, *projection)) return true;
        haveBox = meshes.meshBox(entity, box);
    }
    return haveBox && IsBoxInViewFrustum(box, view, *projection);
}

void SetCurrentFarDistance(float distance) { g_farDistance = distance; }

}  // namespace orv::scene
