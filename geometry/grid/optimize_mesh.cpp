/*
 * Breaks a mesh entity's geometry into child meshes by grid cell. The subtree's surfaces are first
 * folded into the root's mesh data, then a grid is laid over the resulting box in world space and
 * the surfaces are compacted. Each surface then moves whole into a cell mesh or is cut into
 * pieces, and the cell meshes are finally hung under the mesh as planned groups. The order
 * matters: the box must cover the folded surfaces, and the grouping needs to know which cells
 * received a mesh. Running out of memory ends the distribution early, but the grouping still runs.
 */
#include "geometry/grid/optimize_mesh.h"

#include <cstring>
#include <vector>

#include "geometry/editing/surface_editing.h"
#include "geometry/grid/cell_groups.h"
#include "geometry/grid/cell_pieces.h"
#include "geometry/grid/optimize_grid.h"
#include "geometry/merging/load_flags.h"
#include "geometry/merging/surface_merging.h"
#include "geometry/meshes/mesh_data.h"
#include "geometry/meshes/mesh_entity.h"
#include "geometry/meshes/surface_record.h"
#include "geometry/shading/surface_material.h"
#include "render/facade/windows/dx_window_record.h"
#include "render/math/matrix_ops.h"
#include "scene/entities/entity_relink.h"
#include "scene/transforms/transforms.h"
#include "scene/view/viewport_record.h"

namespace orv::geometry {
namespace {

// The cell meshes of one split, null for a cell without one yet.
struct CellMeshes {
    // Indexed by the grid's cell table index, so its size must equal the grid's CellCount().
    std::vector<MeshEntity*> meshes;
    MeshEntity* At(std::int32_t cell) {
        MeshEntity*& mesh = meshes[static_cast<std::size_t>(cell)];
        // Meshes are made on first use, so empty cells cost nothing but a null entry. A failed
        // creation leaves the entry null and gives null to the caller.
        if (mesh == nullptr) mesh = CreateMesh(nullptr);
        return mesh;
    }
};

// Applies scale, rotation and position at each level from `from` upwards and stops before the
// root's own transform, so the vertices end in the root's local space. A vertex at x 1 under an
// unrotated entity with scale 2 and position 3, directly below the root, ends at 1 * 2 + 3 = 5.
void CarryIntoRoot(SurfaceRecord& surface, const scene::EntityRecord& from, const scene::EntityRecord& root) {
    for (const scene::EntityRecord* q = &from; q != nullptr && q != &root; q = q->Parent()) {
        const float scale[3] = {q->scale.x, q->scale.y, q->scale.z};
        const float turn[3] = {q->rotation.pitch, q->rotation.yaw, q->rotation.roll};
        const float move[3] = {q->position.x, q->position.y, q->position.z};
        ScaleSurfaceVertices(surface, scale);
        RotateSurfaceVertices(surface, turn);
        TranslateSurface(surface, move);
    }
}

// Works on a copy, so the box corners passed in keep their local values.
render::Vector3 ToWorld(const float local[3], const render::Matrix4x4& world) {
    render::Vector3 p{local[0], local[1], local[2]};
    render::TransformCoord(p, world);
    return p;
}

std::int32_t CellOf(const render::Vector3& p, const OptimizeGrid& grid) {
    const float point[3] = {p.x, p.y, p.z};
    return CellIndexOf(point, grid);
}

// A finished piece surface: the source's vertices it uses, its triangles, painted with the source's
// brush. Null without memory.
SurfaceRecord* MakePieceSurface(const SurfaceRecord& source, const CellPiece& piece) {
    SurfaceRecord* surface = NewSurface();
    if (surface == nullptr) return nullptr;
    const auto vertices = static_cast<std::uint32_t>(piece.sourceVertices.size());
    // Three indices make a triangle: 12 entries give 4 triangles.
    const auto triangles = static_cast<std::uint32_t>(piece.triangles.size() / 3);
    // The arrays must be reserved before the vertex and index copies below write into them.
    if (!ReserveSurfaceArrays(*surface, vertices, triangles)) {
        DeleteSurfaceRecord(surface);
        return nullptr;
    }
    PaintSurfaceWithBrush(*surface, source.brush);
    // Counts vertices with diffuse alpha below 255, taken while copying to spare a second pass.
    // The total is stored before the surface is classified for rendering.
    std::int32_t translucent = 0;
    for (std::uint32_t i = 0; i < vertices; ++i) {
        surface->vertices[i] = source.vertices[piece.sourceVertices[i]];
        if (DiffuseAlpha(surface->vertices[i]) < 255) ++translucent;
    }
    std::memcpy(surface->indices, piece.triangles.data(), piece.triangles.size() * sizeof(std::uint16_t));
    surface->vertexCount = vertices;
    surface->triangleCount = triangles;
    surface->alphaVertexCount = translucent;
    ClassifySurfaceRender(*surface);
    SyncSurfaceTriangleCount(*surface);
    MarkSurfaceBoundsStale(*surface);
    InvalidateSurfaceVertexCaches(*surface);
    return surface;
}

// Cuts surface `index` of the mesh by triangle centroid into the cells. False when a cell mesh could
// not be made (the call ends).
bool CutSurface(MeshEntity& mesh, std::uint32_t index, const render::Matrix4x4& world, const OptimizeGrid& grid,
                CellMeshes& cells) {
    SurfaceRecord& source = *MeshSurfaceAt(*mesh.meshData, index);
    std::vector<float> positions(std::size_t{source.vertexCount} * 3);
    // Gathers the positions out of the vertex records into packed triples, the layout the cutter
    // reads.
    for (std::uint32_t v = 0; v < source.vertexCount; ++v)
        std::memcpy(&positions[std::size_t{v} * 3], source.vertices[v].position, 3 * sizeof(float));
    std::vector<CellPiece> pieces;
    CutSurfaceByCells(positions.data(), source.vertexCount, source.indices, source.triangleCount, world.m, grid,
                      pieces);
    // Pieces are collected here and attached only after all of them exist, so a failure halfway
    // can drop them while the source surface is still whole.
    std::vector<SurfaceRecord*> made;
    for (const CellPiece& piece : pieces) {
        if (cells.At(piece.cell) == nullptr) {
            for (SurfaceRecord* s : made) DeleteSurfaceRecord(s);
            return false;
        }
        SurfaceRecord* surface = MakePieceSurface(source, piece);
        if (surface == nullptr) {
            // Without memory for a piece the whole surface goes to the cell being filled.
            for (SurfaceRecord* s : made) DeleteSurfaceRecord(s);
            // The source moves uncut, and the early return skips the detach below. As long as the
            // attach succeeds, the split goes on with the next surface.
            return AttachSurfaceToMeshData(*cells.At(piece.cell)->meshData, source) != 0;
        }
        made.push_back(surface);
    }
    for (std::size_t p = 0; p < made.size(); ++p) {
        if (AttachSurfaceToMeshData(*cells.At(pieces[p].cell)->meshData, *made[p]) == 0) DeleteSurfaceRecord(made[p]);
    }
    // The source goes last, because the pieces were copied from its vertices.
    DetachSurfaceFromMeshData(*mesh.meshData, index, true);
    return true;
}

// Builds the planned groups under `parent`: cells are given the parent, groups become new meshes.
void BuildGroups(const CellGroup& plan, scene::EntityRecord& parent, CellMeshes& cells) {
    for (const CellGroupChild& child : plan.children) {
        if (child.group == nullptr) {
            // Read straight from the table instead of through At(): the plan names only occupied
            // cells, whose meshes already exist.
            scene::ReparentEnt(*cells.meshes[static_cast<std::size_t>(child.cell)], &parent, false);
            continue;
        }
        MeshEntity* group = CreateMesh(nullptr);
        // Without a mesh for the group, its children go directly under the parent, so no cell mesh
        // is left out of the tree.
        scene::EntityRecord* under = &parent;
        if (group != nullptr) {
            scene::ReparentEnt(*group, &parent, false);
            under = group;
        }
        BuildGroups(*child.group, *under, cells);
    }
}

}  // namespace

void FoldSubtreeIntoMesh(MeshEntity& root, scene::EntityRecord& entity) {
    scene::ForEachChild(entity, [&](scene::EntityRecord& child) {
        MeshEntity* mesh = AsMesh(&child);
        // A descendant sharing the root's mesh data is skipped; its surfaces are already the
        // root's and must not be transformed again.
        if (mesh != nullptr && mesh->meshData != nullptr && mesh->meshData != root.meshData) {
            MeshData& from = *mesh->meshData;
            // The vertices are carried over before the surfaces move, while they can still be
            // reached through the child's mesh data.
            for (std::uint32_t i = 0; i < from.surfaceCount; ++i) CarryIntoRoot(*MeshSurfaceAt(from, i), child, root);
            // Takes surface 0 each time, since attaching it to the root removes it from this list.
            // A failed attach must break, or the loop would not end.
            while (from.surfaceCount > 0)
                if (AttachSurfaceToMeshData(*root.meshData, *MeshSurfaceAt(from, 0)) == 0) break;
        }
        // Runs for non-mesh children too, because meshes may sit below them.
        FoldSubtreeIntoMesh(root, child);
    });
}

void SplitMeshIntoCells(MeshEntity& mesh, scene::CameraRecord* camera, std::int32_t divisions) {
    if (mesh.meshData == nullptr) return;
    if (divisions < 1) divisions = 1;
    if (camera == nullptr) {
        scene::ViewportRecord* viewport = scene::DefaultViewport();
        camera = viewport != nullptr ? viewport->camera : nullptr;
    }
    if (camera == nullptr) return;
    // A far range of 1000 over 4 divisions gives cells of 250 units.
    const float size = camera->rangeFar / static_cast<float>(divisions);
    // Also rejects NaN. This and the camera tests come before the fold, so these exits leave the
    // subtree untouched.
    if (!(size > 0.0f)) return;
    // The fold is kept even if the grid turns out to need no split.
    FoldSubtreeIntoMesh(mesh, mesh);

    MeshData& data = *mesh.meshData;
    float low[3], high[3];
    // A custom box is taken as stored, low corner first and then high; otherwise the box is
    // refreshed so that it includes the folded surfaces.
    if (data.flags & kMeshCustomBounding) {
        std::memcpy(low, data.customBox, sizeof low);
        std::memcpy(high, data.customBox + 3, sizeof high);
    } else {
        RefreshMeshBounding(data);
        std::memcpy(low, data.box.low, sizeof low);
        std::memcpy(high, data.box.high, sizeof high);
    }
    const render::Matrix4x4 world = scene::GetEntWorldMatrix(mesh);
    const render::Vector3 origin = ToWorld(low, world), far = ToWorld(high, world);
    const float originAt[3] = {origin.x, origin.y, origin.z}, farAt[3] = {far.x, far.y, far.z};
    OptimizeGrid grid;
    if (SetUpOptimizeGrid(size, originAt, farAt, grid) != GridSetup::kSplit) return;
    CellMeshes cells;
    cells.meshes.assign(static_cast<std::size_t>(grid.CellCount()), nullptr);

    {
        // The braces end the override right after the compaction, so it does not reach the
        // splitting below.
        const ScopedEntFileOverride compaction(0, kCompactionBlendValues);
        CompactTreeSurfaces(mesh);
    }

    const bool windows = render::facade::DxWindowsExist();
    bool ended = false;
    // Walks from the last surface to the first, so those still to be visited keep their indices
    // when surface i leaves the list. The count is read after the compaction, which may change it.
    for (std::uint32_t i = data.surfaceCount; i-- > 0 && !ended;) {
        SurfaceRecord& surface = *MeshSurfaceAt(data, i);
        if (surface.triangleCount == 0) {
            DetachSurfaceFromMeshData(data, i, true);
            continue;
        }
        // The box is brought up to date before its corners choose the cell.
        FlushSurfaceBounds(surface);
        const float* box = surface.box;
        std::int32_t cell;
        // Without windows a surface is not cut; the cell of its box centre takes it whole.
        if (!windows) {
            const float centre[3] = {box[0] + (box[3] - box[0]) * 0.5f, box[1] + (box[4] - box[1]) * 0.5f,
                                     box[2] + (box[5] - box[2]) * 0.5f};
            cell = CellOf(ToWorld(centre, world), grid);
        } else {
            const std::int32_t first = CellOf(ToWorld(box, world), grid);
            const std::int32_t last = CellOf(ToWorld(box + 3, world), grid);
            // Equal cells for both box corners let the surface move whole, with no triangle work.
            if (first != last) {
                ended = !CutSurface(mesh, i, world, grid, cells);
                continue;
            }
            cell = first;
        }
        MeshEntity* target = cells.At(cell);
        // After a failure the surfaces not yet visited stay in the mesh itself.
        if (target == nullptr || AttachSurfaceToMeshData(*target->meshData, surface) == 0) ended = true;
    }

    std::vector<bool> occupied(cells.meshes.size());
    // Taken from the table rather than from the loop, so cells filled before an early end are
    // grouped as well.
    for (std::size_t c = 0; c < cells.meshes.size(); ++c) occupied[c] = cells.meshes[c] != nullptr;
    CellGroup plan;
    PlanCellGroups(grid, occupied, plan);
    BuildGroups(plan, mesh, cells);
}

void OptimizeMeshTree(scene::EntityRecord& entity, std::int32_t divisions, scene::CameraRecord* camera,
                      std::int32_t recursive) {
    // A mesh ends the descent whatever `recursive` says, since the split folds its descendants in.
    if (MeshEntity* mesh = AsMesh(&entity)) {
        SplitMeshIntoCells(*mesh, camera, divisions);
        return;
    }
    if ((recursive & 0xFF) == 0) return;
    // The children are listed first, so changes to the hierarchy made by the calls cannot disturb
    // the walk.
    std::vector<scene::EntityRecord*> children;
    scene::ForEachChild(entity, [&](scene::EntityRecord& child) { children.push_back(&child); });
    for (scene::EntityRecord* child : children) OptimizeMeshTree(*child, divisions, camera, recursive);
}

}  // namespace orv::geometry
