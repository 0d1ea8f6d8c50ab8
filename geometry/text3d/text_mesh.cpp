/*
 * Keeps a mesh's stored string and font in step with the quads on its surface 0. A build stores
 * the new values first, empties the surface, lays the text out and then refills the arrays, making
 * the surface on the first build and reusing it afterwards. Creation runs the same build on a
 * fresh mesh and places it in the 2D world only when that succeeds.
 */
#include "geometry/text3d/text_mesh.h"

#include <cstring>

#include "geometry/editing/surface_editing.h"
#include "geometry/meshes/mesh_data.h"
#include "geometry/meshes/surface_record.h"
#include "geometry/shading/surface_material.h"
#include "geometry/shading/surface_normals.h"
#include "geometry/text3d/text_layout.h"
#include "render/facade/windows/dx_window_record.h"
#include "scene/scene_state.h"
#include "scene/view/create_2d.h"

namespace orv::geometry {
namespace {

// The text surface's first set-up: full bright in the font's colour, depth flags 1, culling mode 2,
// both arrays dynamic because every text change rebuilds them.
SurfaceRecord* MakeTextSurface(MeshData& mesh, const gui::CQuonFont& font) {
    if (!render::facade::DxWindowsExist()) return nullptr;
    SurfaceRecord* surface = NewSurface();
    if (surface == nullptr) return nullptr;
    // Until the attach succeeds the mesh does not hold the surface, so a failure has to delete it
    // here.
    if (AttachSurfaceToMeshData(mesh, *surface) == 0) {
        DeleteSurfaceRecord(surface);
        return nullptr;
    }
    BrushProperties& p = surface->brush.properties;
    p.flags |= kBrushFullBright;
    // The colour holds red in its lowest byte: 0xFF8000 gives red 0, green 128 and blue 255.
    p.colour.red = ChannelFromByte(static_cast<std::int32_t>(font.colour & 0xFF));
    p.colour.green = ChannelFromByte(static_cast<std::int32_t>((font.colour >> 8) & 0xFF));
    p.colour.blue = ChannelFromByte(static_cast<std::int32_t>((font.colour >> 16) & 0xFF));
    p.zFlags = 1;
    p.culling = 2;
    ClassifySurfaceMaterial(*surface);
    SetSurfaceDynamicVertsState(*surface, true);
    SetSurfaceDynamicTrisState(*surface, true);
    return surface;
}

// Counts to 0, with the triangle total, the box and the buffers following.
void EmptySurface(SurfaceRecord& surface) {
    // Only the counts drop here; the arrays are left for the next build to reserve and overwrite.
    surface.vertexCount = 0;
    surface.triangleCount = 0;
    SyncSurfaceTriangleCount(surface);
    MarkSurfaceBoundsStale(surface);
    InvalidateSurfaceVertexCaches(surface);
}

}  // namespace

bool BuildTextGeometry(MeshEntity& entity, const char* text, CQuonFont3D* font) {
    MeshData* mesh = entity.meshData;
    if (mesh == nullptr || mesh->kind != kMeshKindText) return false;
    // The copy is taken before the stored text is overwritten, so the argument may point into that
    // stored text.
    const std::string wanted = text != nullptr ? text : "";
    if ((font == nullptr || font == mesh->font) && wanted == mesh->text) return true;
    mesh->text = wanted;
    if (font != nullptr) {
        // The new use is taken before the old one is released: when only the text differs, both
        // can be the same font, whose count must not reach 0 in between.
        font->AddRef();
        gui::CQuonFont::ReleaseRef(mesh->font);
        mesh->font = font;
    }
    SurfaceRecord* surface = MeshSurfaceAt(*mesh, 0);
    // Emptying comes before the steps that can fail, so a failed build shows no quads of the old
    // text.
    if (surface != nullptr) EmptySurface(*surface);
    const CQuonFont3D* current = mesh->font != nullptr ? AsFont3D(*mesh->font) : nullptr;
    if (current == nullptr) return false;

    TextGeometry geometry;
    LayoutText3D(*current->metrics, mesh->text, geometry);
    if (surface == nullptr) surface = MakeTextSurface(*mesh, *current);
    if (surface == nullptr) return false;
    // Three characters give 12 vertices and 18 indices, hence 6 triangles.
    const auto vertices = static_cast<std::uint32_t>(geometry.vertices.size());
    const auto triangles = static_cast<std::uint32_t>(geometry.triangles.size() / 3);
    // The array pointers are read only after this call, since growing may replace the arrays.
    if (!ReserveSurfaceArrays(*surface, vertices, triangles)) return false;
    // Clears what earlier text left in the vertex fields that the loop below does not write.
    std::memset(surface->vertices, 0, std::size_t{vertices} * sizeof(EngineVertex));
    std::memcpy(surface->indices, geometry.triangles.data(), geometry.triangles.size() * sizeof(std::uint16_t));
    for (std::uint32_t i = 0; i < vertices; ++i) {
        const TextVertex& from = geometry.vertices[i];
        EngineVertex& to = surface->vertices[i];
        to.position[0] = from.x;
        to.position[1] = from.y;
        to.position[2] = from.z;
        // All eight sets get the same coordinates, so the glyph lookup does not depend on which
        // set a layer reads.
        for (int set = 0; set < 8; ++set) {
            to.TexCoord(set)[0] = from.u;
            to.TexCoord(set)[1] = from.v;
        }
    }
    // The counts rise from 0 only once positions and indices are in place.
    surface->vertexCount = vertices;
    surface->triangleCount = triangles;
    // The cleared vertices count as translucent; storing alpha 255 in all of them brings the count
    // back to 0, which reclassifies the surface once.
    surface->alphaVertexCount = static_cast<std::int32_t>(vertices);
    for (std::uint32_t i = 0; i < vertices; ++i) surface->vertices[i].diffuse = 0xFFFFFFFFu;
    const std::int32_t before = surface->alphaVertexCount;
    surface->alphaVertexCount = 0;
    ReclassifyAfterAlphaChange(*surface, before);
    RecalculateSurfaceNormals(*surface, true, 60.0f);
    SetSurfaceLayerTexture(*surface, current->glyphTexture, 0);
    // The glyph texture was set after any classification made so far, so the surface is classified
    // again with it.
    ClassifySurfaceMaterial(*surface);
    SyncSurfaceTriangleCount(*surface);
    MarkSurfaceBoundsStale(*surface);
    InvalidateSurfaceVertexCaches(*surface);
    return true;
}

MeshEntity* CreateText2D(const char* text, CQuonFont3D* font, scene::ViewportRecord* viewport) {
    // World and font are settled before the mesh is made, so these early returns have nothing to
    // undo.
    scene::WorldRecord* world = scene::World2DFor(viewport);
    if (world == nullptr) return nullptr;
    if (font == nullptr) font = DefaultFont3D();
    if (font == nullptr) return nullptr;
    MeshEntity* mesh = CreateMesh(nullptr);
    if (mesh == nullptr) return nullptr;
    // The kind has to be set first, because BuildTextGeometry refuses a mesh of any other kind.
    mesh->meshData->kind = kMeshKindText;
    if (!BuildTextGeometry(*mesh, text, font)) {
        DestroyMeshEnt(*mesh);
        return nullptr;
    }
    // Counted only after a successful build, so a failed text uses up no number: with the counter
    // at 4, this mesh gets order 5.
    mesh->order = ++scene::Scene().items2D;
    scene::PlaceIn2DWorld(*mesh, *world);
    return mesh;
}

// Returns the string by value, so the result stays valid when the mesh's text changes or the mesh
// is destroyed.
std::string GetEntTextCopy(scene::EntityRecord& entity) {
    const MeshEntity* mesh = AsMesh(&entity);
    if (mesh == nullptr || mesh->meshData == nullptr || mesh->meshData->kind != kMeshKindText) return {};
    return mesh->meshData->text;
}

}  // namespace orv::geometry
