/*
 * Gives each draw test a known global draw state and hand-built surfaces and entities. SetUp
 * clears the camera, the light table, the remembered transform entity and the triangle count;
 * TearDown drops whatever still points at the test's records. Tests get references only: the
 * fixture owns the entities, and surfaces last until TearDown deletes them all.
 */
#include "tests/pipeline/draw/draw_fake_fixture.h"

#include <cstring>

#include "pipeline/draw/draw_item.h"
#include "pipeline/draw/draw_ports.h"
#include "scene/transforms/transforms.h"

namespace orv::pipeline::test {

void DrawFakeTest::SetUp() {
    CoreTest::SetUp();
    DrawPorts ports;
    ports.refreshRenderMatrix = [](scene::EntityRecord& entity) {
        entity.renderMatrix = scene::GetEntWorldMatrix(entity);
    };
    SetDrawPorts(ports);
    SetDrawCamera(nullptr, nullptr, nullptr);
    LightTable().fill(nullptr);
    ForgetTransformEntity();
    ResetTrianglesRendered();
}

void DrawFakeTest::TearDown() {
    geometry::DeleteAllSurfaces();
    entities.clear();
    SetDrawPorts(DrawPorts{});
    // The item still names the last surface and entity drawn, both gone by now.
    SetDrawItem(nullptr, nullptr);
    ForgetTransformEntity();
    LightTable().fill(nullptr);
    CoreTest::TearDown();
}

// Triangles need at least one vertex, because the indices are taken modulo the vertex count; (0,
// 0) is fine, as neither loop runs.
geometry::SurfaceRecord& DrawFakeTest::MakeSurface(std::uint32_t vertices, std::uint32_t triangles) {
    geometry::SurfaceRecord* surface = geometry::NewSurface();
    EXPECT_NE(surface, nullptr);
    EXPECT_TRUE(geometry::ReserveSurfaceArrays(*surface, vertices, triangles));
    if (vertices != 0) std::memset(surface->vertices, 0, std::size_t{vertices} * sizeof(geometry::EngineVertex));
    for (std::uint32_t v = 0; v < vertices; ++v) {
        // Two columns, filled row by row: vertex 3 goes to (1, 1).
        surface->vertices[v].position[0] = static_cast<float>(v % 2);
        surface->vertices[v].position[1] = static_cast<float>(v / 2);
    }
    for (std::uint32_t t = 0; t < triangles; ++t) {
        // With 4 vertices the first two triangles are (0, 1, 2) and (0, 2, 3). Further ones wrap
        // round, so a large triangle count still uses valid indices, though some triangles are
        // degenerate.
        surface->indices[3 * t] = 0;
        surface->indices[3 * t + 1] = static_cast<std::uint16_t>((t + 1) % vertices);
        surface->indices[3 * t + 2] = static_cast<std::uint16_t>((t + 2) % vertices);
    }
    surface->vertexCount = vertices;
    surface->triangleCount = triangles;
    // The arrays were written directly, so the change has to be flagged by hand.
    surface->anyDirty = surface->vertexDataDirty = surface->indexDataDirty = true;
    return *surface;
}

scene::EntityRecord& DrawFakeTest::MakeEntity(float x) {
    // Held by pointer, so references handed out earlier survive the growth of the vector.
    entities.push_back(std::make_unique<scene::EntityRecord>(host::HandleType::Mesh));
    scene::EntityRecord& entity = *entities.back();
    entity.kind = scene::kKindMesh;
    entity.position.x = x;
    return entity;
}

void DrawFakeTest::DrawItem(scene::EntityRecord& entity, geometry::SurfaceRecord& surface) {
    SetDrawItem(&entity, &surface);
    DrawRenderItem();
}

}  // namespace orv::pipeline::test
