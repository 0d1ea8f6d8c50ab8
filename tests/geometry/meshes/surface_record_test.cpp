// The surface record: GPU buffer capacities and the upload's bound, the incremental box and its
// extreme holders, render classes, the dynamic modes, light links, the copy and the node pool.
#include <cstring>
#include <vector>

#include "geometry/meshes/pooled_nodes.h"
#include "platform/d3d9/types/result_codes.h"
#include "render/facade/device/facade_state.h"
#include "render/interfaces/map_flags.h"
#include "scene/entities/entity_record.h"
#include "tests/geometry/meshes/meshes_fixture.h"

namespace orv::geometry::test {
namespace {

using Surface = MeshesTest;

// Fills `count` vertices (position x = index) and `triangles` triangles straight into the arrays.
void Fill(SurfaceRecord& surface, std::uint32_t count, std::uint32_t triangles) {
    // Replaces the surface's contents and does not append. The bounds and the mesh's triangle
    // total are not kept up here, so this suits tests that look at the GPU buffers.
    ASSERT_TRUE(ReserveSurfaceArrays(surface, count, triangles));
    for (std::uint32_t i = 0; i < count; ++i) {
        std::memset(&surface.vertices[i], 0, sizeof(EngineVertex));
        surface.vertices[i].position[0] = static_cast<float>(i);
    }
    // The indices cycle through the vertices: 100 vertices and 33 triangles give 0 to 98, and 3
    // vertices give 0, 1, 2 over and over. With triangles to fill, `count` must not be 0, as it is
    // the divisor.
    for (std::uint32_t t = 0; t < triangles * 3; ++t) surface.indices[t] = static_cast<std::uint16_t>(t % count);
    surface.vertexCount = count;
    surface.triangleCount = triangles;
    // The arrays were written directly, so the flags are raised by hand; without them a surface
    // uploaded before would look up to date to the next sync.
    surface.anyDirty = surface.vertexDataDirty = surface.indexDataDirty = true;
}

// What the buffer holds at a byte offset, read through a read-only lock.
template <class T>
T ReadBack(render::facade::IMosk3DBufferBase* buffer, std::uint32_t offset) {
    // `offset` is in bytes, so vertex 51 is read at 51 * 112 = 5712. If the lock gives no pointer,
    // the result stays zero and the failure is reported through the EXPECT, not by a crash.
    void* data = nullptr;
    T value{};
    render::facade::IMosk3DDevice9* device = render::facade::Facade().device;
    EXPECT_EQ(render::facade::LockSurfaceBuffer(device, buffer, offset, sizeof(T), &data, render::kLockReadOnly),
              platform::d3d9::D3D_OK);
    if (data != nullptr) std::memcpy(&value, data, sizeof(T));
    render::facade::UnlockSurfaceBuffer(device, buffer);
    return value;
}

TEST_F(Surface, BuffersGrowWithAReserveOfFiftyUpToTheSixteenBitLimit) {
    struct Case {
        std::uint32_t vertices, triangles;
        std::uint32_t vertexCapacity, vertexBytes, triangleCapacity, indexBytes;
    };
    // Capacity is the count plus 50, cut off at 65,536. One vertex gives 51 * 112 = 5712 bytes,
    // and 33 triangles give 83 * 6 = 498. 65,486 is the largest count that still gets its full
    // reserve; 65,535 would come to 65,585 and is cut to the limit.
    const Case cases[] = {
        {1, 1, 51, 5712, 51, 306},
        {100, 33, 150, 16800, 83, 498},
        {65486, 10, 65536, 65536 * 112, 60, 360},
        {65535, 65535, 65536, 65536 * 112, 65536, 65536 * 6},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.vertices);
        SurfaceRecord& surface = S(cmd.MakeSurface(0, 0));
        ASSERT_NO_FATAL_FAILURE(Fill(surface, c.vertices, c.triangles));
        ASSERT_TRUE(SyncSurfaceGpuBuffers(surface));
        EXPECT_EQ(surface.gpuVertexCapacity, c.vertexCapacity);
        EXPECT_EQ(surface.vertexBuffer->byteSize, c.vertexBytes);
        EXPECT_EQ(surface.gpuTriangleCapacity, c.triangleCapacity);
        EXPECT_EQ(surface.indexBuffer->byteSize, c.indexBytes);
        EXPECT_FALSE(surface.anyDirty);
        EXPECT_FALSE(surface.vertexDataDirty);
        EXPECT_FALSE(surface.indexDataDirty);
        // The last vertex and index reached the buffers.
        EXPECT_EQ(ReadBack<EngineVertex>(surface.vertexBuffer, (c.vertices - 1) * 112).position[0],
                  static_cast<float>(c.vertices - 1));
        EXPECT_EQ(ReadBack<std::uint16_t>(surface.indexBuffer, (c.triangles * 3 - 1) * 2),
                  surface.indices[c.triangles * 3 - 1]);
        cmd.KillSurface(H(&surface));
    }
}

TEST_F(Surface, AnUploadWithinTheCapacityKeepsTheBuffersAndGrowthReplacesThem) {
    SurfaceRecord& surface = S(cmd.MakeSurface(0, 0));
    ASSERT_NO_FATAL_FAILURE(Fill(surface, 1, 1));
    ASSERT_TRUE(SyncSurfaceGpuBuffers(surface));
    auto* const vertices = surface.vertexBuffer;
    auto* const indices = surface.indexBuffer;
    // 51 elements fill the capacity of the first upload (1 + 50) exactly, so this is the last
    // count that still fits the same buffers.
    ASSERT_NO_FATAL_FAILURE(Fill(surface, 51, 51));
    ASSERT_TRUE(SyncSurfaceGpuBuffers(surface));
    EXPECT_EQ(surface.vertexBuffer, vertices);
    EXPECT_EQ(surface.indexBuffer, indices);
    // One element more than the buffers hold. The new capacity starts from the new count, 52 + 50
    // = 102, and not from the old capacity. It is also the reliable sign of a replacement, since a
    // new buffer may land at the address of the old one.
    ASSERT_NO_FATAL_FAILURE(Fill(surface, 52, 52));
    ASSERT_TRUE(SyncSurfaceGpuBuffers(surface));
    EXPECT_EQ(surface.gpuVertexCapacity, 102u);
    EXPECT_EQ(surface.gpuTriangleCapacity, 102u);
    EXPECT_EQ(ReadBack<EngineVertex>(surface.vertexBuffer, 51 * 112).position[0], 51.0f);
}

// Arrays filled past 65,536 elements (only loaders and primitives can): the upload copies what the
// buffers hold and no byte more.
TEST_F(Surface, AnOversizedSurfaceUploadsNoMoreThanTheBuffersHold) {
    SurfaceRecord& surface = S(cmd.MakeSurface(0, 0));
    ASSERT_NO_FATAL_FAILURE(Fill(surface, 70000, 70000));
    ASSERT_TRUE(SyncSurfaceGpuBuffers(surface));
    EXPECT_EQ(surface.gpuVertexCapacity, kGpuCapacityLimit);
    EXPECT_EQ(surface.gpuTriangleCapacity, kGpuCapacityLimit);
    // Vertex 65,535 is the last one that fits, and its x equals its index. The 4,464 vertices
    // after it stay in the surface's own array only.
    EXPECT_EQ(ReadBack<EngineVertex>(surface.vertexBuffer, 65535 * 112).position[0], 65535.0f);
}

TEST_F(Surface, TheBoxGrowsVertexByVertexAndGoesStaleOnlyWhenAHolderMovesInward) {
    SurfaceRecord& surface = S(cmd.MakeSurface(0, 0));
    EXPECT_FALSE(surface.boundsValid);
    // The first vertex lists the surface with its box stale.
    AddVertex(surface, 0, 0, 0);
    EXPECT_TRUE(surface.boundsStale);
    EXPECT_TRUE(surface.flags & kSurfBoundsListed);
    DrainChangedSurfaces();
    EXPECT_TRUE(surface.boundsValid);
    EXPECT_FALSE(surface.flags & kSurfBoundsListed);
    AddVertex(surface, 1, 2, 3);
    AddVertex(surface, -1, -2, -3);
    AddVertex(surface, 1, 2, 3);  // equal to vertex 1: the lower index keeps holding
    EXPECT_FALSE(surface.boundsStale);
    // The holders run in a different order from the box: first the vertices with the largest x, y
    // and z (vertex 1 three times), then those with the smallest (vertex 2 three times). The box
    // below has its minima first.
    const std::array<std::uint32_t, 6> holders{1, 1, 1, 2, 2, 2};
    EXPECT_EQ(surface.holders, holders);
    const float box[6] = {-1, -2, -3, 1, 2, 3};
    for (int i = 0; i < 6; ++i) EXPECT_EQ(surface.box[i], box[i]) << i;
    DrainChangedSurfaces();

    struct Move {
        const char* what;
        std::uint32_t vertex;
        float x;
        bool stale;
        float maxX;  // after the flush
    };
    // The rows build on each other. Vertex 0 takes over the maximum x in the second row with 4, so
    // in the third it is the holder that moves back to 0; the box cannot tell which vertex comes
    // next and must be recomputed, which finds the 1 of vertices 1 and 3. In the last row vertex 2
    // already holds the minimum, and moving outward only widens the box to -5.
    const Move moves[] = {
        {"a vertex that holds nothing moves inward", 0, 0.5f, false, 1},
        {"a vertex moves beyond the maximum", 0, 4, false, 4},
        {"the holder of the maximum x moves inward", 0, 0, true, 1},
        {"the holder of the minimum x moves further out", 2, -5, false, 1},
    };
    for (const Move& m : moves) {
        SCOPED_TRACE(m.what);
        surface.vertices[m.vertex].position[0] = m.x;
        NoteSurfaceVertexBounds(surface, static_cast<std::int32_t>(m.vertex));
        // Read before the drain, because the drain recomputes a stale box and clears the mark.
        EXPECT_EQ(surface.boundsStale, m.stale);
        DrainChangedSurfaces();
        EXPECT_EQ(surface.box[3], m.maxX);
    }
    EXPECT_EQ(surface.box[0], -5.0f);
    // Vertices removed past a holder: a full recompute.
    surface.vertexCount = 2;
    // With -1 no single vertex is named. Vertex 2, which held the minimum x of -5, is now past the
    // count, so the box must come from vertices 0 and 1 alone: x from 0 to 1.
    NoteSurfaceVertexBounds(surface, -1);
    EXPECT_TRUE(surface.boundsStale);
    DrainChangedSurfaces();
    EXPECT_EQ(surface.box[0], 0.0f);
    EXPECT_EQ(surface.box[3], 1.0f);
}

TEST_F(Surface, RenderClassesFollowTheMaterialAndTheMeshCountsFollowTheClasses) {
    struct Case {
        const char* what;
        SurfaceMaterialBits material;
        std::int32_t alphaVertices;
        bool transparent, occluder;
    };
    SurfaceMaterialBits blend3;
    blend3.blend = 3;
    SurfaceMaterialBits alpha99;
    alpha99.colourAlpha = 0.99f;
    SurfaceMaterialBits vertexAlpha;
    // Vertex alpha needs both these flags and at least one translucent vertex; the cases run this
    // material with an alpha count of 1 and of 0 to show that the flags alone do not make a
    // surface transparent.
    vertexAlpha.usesVertexColours = vertexAlpha.usesVertexAlpha = true;
    SurfaceMaterialBits vertexColoursOnly = vertexAlpha;
    vertexColoursOnly.usesVertexAlpha = false;
    vertexColoursOnly.colourAlpha = 0.5f;  // the brush alpha does not count with vertex colours
    SurfaceMaterialBits textured;
    textured.anyLayerTransparentTexture = true;
    SurfaceMaterialBits occluder;
    occluder.occludes = true;
    const Case cases[] = {
        {"plain", {}, 0, false, false},
        {"blend 3", blend3, 0, true, false},
        {"colour alpha 0.99 without vertex colours", alpha99, 0, true, false},
        {"vertex alpha with a translucent vertex", vertexAlpha, 1, true, false},
        {"vertex alpha, every vertex opaque", vertexAlpha, 0, false, false},
        {"vertex colours without vertex alpha", vertexColoursOnly, 3, false, false},
        {"a transparent texture layer", textured, 0, true, false},
        {"occluder", occluder, 0, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::uintptr_t mesh = cmd.MakeMesh(0);
        MeshData& data = *M(mesh).meshData;
        SurfaceRecord& surface = S(cmd.MakeSurface(mesh, 0));
        // This count spans all mesh data, not just this mesh, so the checks compare with its value
        // from before the surface was classified.
        const std::int64_t occluderMeshes = MeshDataWithOccluders();
        // Material and alpha count are written directly, so the flags and the mesh's counts follow
        // only when the surface is classified again.
        surface.material = c.material;
        surface.alphaVertexCount = c.alphaVertices;
        ClassifySurfaceRender(surface);
        ClassifySurfaceRender(surface);  // a second run changes nothing
        EXPECT_EQ((surface.flags & kSurfTransparent) != 0, c.transparent);
        EXPECT_EQ((surface.flags & kSurfOccluder) != 0, c.occluder);
        // Transparency is counted on its own, while the other two counts split the surfaces
        // between them: a transparent surface here also adds 1 to nonOccluderCount.
        EXPECT_EQ(data.transparentCount, c.transparent ? 1 : 0);
        EXPECT_EQ(data.occluderCount, c.occluder ? 1 : 0);
        EXPECT_EQ(data.nonOccluderCount, c.occluder ? 0 : 1);
        EXPECT_EQ((data.flags & kMeshHasOccluders) != 0, c.occluder);
        EXPECT_EQ((data.flags & kMeshHasNonOccluders) != 0, !c.occluder);
        EXPECT_EQ(MeshDataWithOccluders(), occluderMeshes + (c.occluder ? 1 : 0));
        // Leaving the mesh takes the surface's class with it.
        cmd.RemoveMeshSurface(mesh, 0, 1);
        EXPECT_EQ(data.transparentCount, 0);
        EXPECT_EQ(data.occluderCount + data.nonOccluderCount, 0);
        EXPECT_EQ(MeshDataWithOccluders(), occluderMeshes);
        // The mesh goes last, as `data` refers to its mesh data and is still read after the
        // surface has left.
        cmd.KillEnt(mesh);
    }
}

TEST_F(Surface, ModeSwitchesForceNewBuffersOnlyWhenTheModeChanges) {
    SurfaceRecord& surface = S(cmd.MakeSurface(0, 0));
    const std::uintptr_t h = H(&surface);
    // Three vertices and one triangle give capacities of 53 and 51. Below, a capacity that keeps
    // its value means the buffer was kept, and 0 means that the next sync must make a new one.
    ASSERT_NO_FATAL_FAILURE(Fill(surface, 3, 1));
    ASSERT_TRUE(SyncSurfaceGpuBuffers(surface));

    cmd.SetSurfaceDynamicVerts(h, 0x100);  // low byte 0: off, as it was
    EXPECT_EQ(surface.gpuVertexCapacity, 53u);
    cmd.SetSurfaceDynamicVerts(h, 1);
    EXPECT_EQ(cmd.GetSurfaceDynamicVerts(h), 1);
    EXPECT_TRUE(surface.flags & kSurfVertexBufferDynamic);
    EXPECT_EQ(surface.gpuVertexCapacity, 0u);
    EXPECT_TRUE(surface.vertexDataDirty);
    ASSERT_TRUE(SyncSurfaceGpuBuffers(surface));
    // Repeating the mode that is already on must not reset the capacity, or a program that sets it
    // each frame would get a new buffer each time.
    cmd.SetSurfaceDynamicVerts(h, 1);
    EXPECT_EQ(surface.gpuVertexCapacity, 53u);
    // Software bones keep the buffer dynamic when dynamic vertices go off.
    cmd.SetSurfaceSoftwareBones(h, 1);
    cmd.SetSurfaceDynamicVerts(h, 0);
    EXPECT_EQ(surface.gpuVertexCapacity, 53u);
    EXPECT_EQ(cmd.GetSurfaceSoftwareBones(h), 1);
    // Dynamic vertices are already off, so this removes the last reason for a dynamic buffer: the
    // flag falls and the capacity drops to 0 for a new default buffer.
    cmd.SetSurfaceSoftwareBones(h, 0);
    EXPECT_FALSE(surface.flags & kSurfVertexBufferDynamic);
    EXPECT_EQ(surface.gpuVertexCapacity, 0u);

    cmd.SetSurfaceDynamicTris(h, 0);
    EXPECT_EQ(surface.gpuTriangleCapacity, 51u);
    // The index buffer has its own mode and capacity, so it is switched apart from the vertex
    // buffer.
    cmd.SetSurfaceDynamicTris(h, 1);
    EXPECT_EQ(surface.flags & (kSurfDynamicTris | kSurfIndexBufferDynamic), kSurfDynamicTris | kSurfIndexBufferDynamic);
    EXPECT_EQ(surface.gpuTriangleCapacity, 0u);
    EXPECT_EQ(cmd.GetSurfaceDynamicTris(h), 1);

    cmd.LockSurfaceData(h, 1);
    EXPECT_EQ(cmd.IsSurfaceDataLocked(h), 1);
    // Only the low byte counts as the switch: 0x200 is not zero as a whole, but its low byte is,
    // so it unlocks.
    cmd.LockSurfaceData(h, 0x200);
    EXPECT_EQ(cmd.IsSurfaceDataLocked(h), 0);
}

TEST_F(Surface, LightSlotsStayPackedAndEachLightListsItsSurfaces) {
    SurfaceRecord& surface = S(cmd.MakeSurface(0, 0));
    std::vector<std::uintptr_t> lights;
    // Plain pivots can stand in for lights, because the fixture's access hands out a list for
    // whatever entity it is given.
    for (int i = 0; i < 17; ++i) lights.push_back(cmd.MakePivot(0));
    auto light = [&](int i) { return reinterpret_cast<scene::EntityRecord*>(lights[static_cast<std::size_t>(i)]); };
    // A surface has 16 light slots. Lights 0 to 15 fill them in order, the 17th is ignored, and
    // linking light 3 again changes nothing.
    for (int i = 0; i < 17; ++i) LinkSurfaceLight(surface, light(i));
    LinkSurfaceLight(surface, light(3));
    EXPECT_EQ(surface.lightCount, 16u);
    EXPECT_EQ(litLists[light(16)].first, nullptr) << "a 17th light was linked";
    EXPECT_EQ(litLists[light(3)].first, &surface.lightLinks[3].link);
    // First and last being the same link means that the list has exactly one entry.
    EXPECT_EQ(litLists[light(3)].first, litLists[light(3)].last) << "a light linked twice";

    // Removing lights 3 to 15 leaves 0, 1 and 2. Removing light 0 then closes the gap at the
    // front, so light 1 moves to slot 0 and light 2 to slot 1, and the freed slot reads null.
    for (int i = 3; i < 16; ++i) UnlinkSurfaceLight(surface, light(i));
    UnlinkSurfaceLight(surface, light(0));
    ASSERT_EQ(surface.lightCount, 2u);
    EXPECT_EQ(surface.lights[0], light(1));
    EXPECT_EQ(surface.lights[1], light(2));
    EXPECT_EQ(surface.lights[2], nullptr);
    EXPECT_EQ(litLists[light(0)].first, nullptr);
    // The links sit inside the surface record, one per slot, and a light's list points at them.
    // When a light changes slot its list must be changed to the new slot's link, or it would go on
    // pointing at one that no longer stands for it.
    EXPECT_EQ(litLists[light(1)].first, &surface.lightLinks[0].link);
    EXPECT_EQ(litLists[light(2)].first, &surface.lightLinks[1].link);

    // A copy is lit by the same lights; the teardown leaves every list.
    SurfaceRecord* copy = CopySurfaceRecord(surface, nullptr);
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->lightCount, 2u);
    // The copy links itself with its own links, behind those of the source in each light's list.
    EXPECT_EQ(litLists[light(1)].last, &copy->lightLinks[0].link);
    cmd.KillSurface(H(&surface));
    cmd.KillSurface(H(copy));
    // A surface must leave each list before its record goes, since the lists hold pointers into
    // the record.
    for (auto& [entity, list] : litLists) EXPECT_EQ(list.first, nullptr);
}

TEST_F(Surface, ACopyHasItsOwnArraysWithCapacitiesTheyReallyHave) {
    const std::uintptr_t mesh = cmd.MakeMesh(0);
    const std::uintptr_t other = cmd.MakeMesh(0);
    SurfaceRecord& source = S(cmd.MakeSurface(mesh, 0));
    for (int i = 0; i < 12; ++i) AddVertex(source, static_cast<float>(i), 0, 0);
    AddTriangle(source, 0, 1, 2);
    source.alphaVertexCount = 2;
    // The source is uploaded first, so that it has GPU buffers and the null check on the copy's
    // buffer means something.
    ASSERT_TRUE(SyncSurfaceGpuBuffers(source));

    SurfaceRecord* copy = CopySurfaceRecord(source, &M(other));
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->owner, M(other).meshData);
    EXPECT_EQ(cmd.GetMeshSurface(other, 0), H(copy));
    EXPECT_EQ(copy->vertexCount, 12u);
    EXPECT_EQ(copy->triangleCount, 1u);
    EXPECT_EQ(copy->alphaVertexCount, 2);
    EXPECT_NE(copy->vertices, source.vertices);
    EXPECT_EQ(copy->vertices[11].position[0], 11.0f);
    EXPECT_EQ(copy->vertexBuffer, nullptr) << "the GPU buffers are not copied";
    // Joining a mesh adds the copy's triangles to that mesh's total: one here, and two further
    // down, where the second copy joins the source.
    EXPECT_EQ(M(other).meshData->triangleTotal, 1u);
    // Vertices added to the copy up to its recorded capacity stay inside its array.
    EXPECT_GE(copy->vertexCapacity * kArrayBlock, copy->vertexCount);
    while (copy->vertexCount < copy->vertexCapacity * kArrayBlock) AddVertex(*copy, 0, 0, 0);
    // Without a target the copy joins the source's mesh.
    SurfaceRecord* second = CopySurfaceRecord(source, nullptr);
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(cmd.GetMeshSurfaceCount(mesh), 2);
    EXPECT_EQ(M(mesh).meshData->triangleTotal, 2u);
}

// Painting sets software bones from the brush's casts-shadows flag; a copy is painted with the
// source's brush and still keeps the source's own software-bones setting, with the vertex buffer
// mode that goes with it, and each instance of its mesh casts once per casting surface.
TEST_F(Surface, ACopyKeepsTheSourcesSoftwareBonesWhateverItsBrushCasts) {
    struct Case {
        const char* name;
        bool castsShadows;
        bool softwareBones;
    };
    const Case cases[] = {
        {"bones switched on under a brush that casts no shadows", false, true},
        {"bones switched off under a brush that casts shadows", true, false},
        {"bones as the casting brush set them", true, true},
        {"neither", false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::uintptr_t mesh = cmd.MakeMesh(0);
        const std::uintptr_t brush = cmd.MakeBrush();
        // The flag is set before the surface is made with this brush, since painting is what
        // carries it over into software bones. The explicit setting two lines on then overrides
        // it, which gives the two cases where brush and bones disagree.
        cmd.SetBrushCastsShadows(brush, c.castsShadows ? 1 : 0);
        const std::uintptr_t source = cmd.MakeSurface(mesh, brush);
        cmd.SetSurfaceSoftwareBones(source, c.softwareBones ? 1 : 0);
        for (int i = 0; i < 3; ++i) AddVertex(S(source), static_cast<float>(i), 0, 0);

        SurfaceRecord* copy = CopySurfaceRecord(S(source), nullptr);
        ASSERT_NE(copy, nullptr);
        EXPECT_EQ(cmd.GetSurfaceSoftwareBones(H(copy)), c.softwareBones ? 1 : 0);
        // Software bones make the vertex buffer dynamic, so a copy with the right setting but the
        // wrong buffer flag would get the wrong kind of buffer at its next upload.
        EXPECT_EQ(copy->flags & kSurfVertexBufferDynamic, S(source).flags & kSurfVertexBufferDynamic);
        EXPECT_EQ(copy->brush.properties.flags & kBrushCastsShadows, c.castsShadows ? kBrushCastsShadows : 0u);
        // The source and its copy both count, so a casting brush gives 2, whatever the
        // software-bones setting is.
        EXPECT_EQ(M(mesh).casterCount, c.castsShadows ? 2 : 0) << "one reference per casting surface";
        cmd.KillBrush(brush);
        cmd.KillEnt(mesh);
    }
}

TEST(PooledNodes, LooseNodesAreCappedAndEmptyBlocksAreFreed) {
    std::vector<PooledNode*> nodes;
    // A block holds 100 nodes, so 150 fill one and open a second with 50 taken. The counts are
    // absolute, so the pool must be empty when this test starts.
    for (int i = 0; i < 150; ++i) nodes.push_back(AllocPooledNode());
    EXPECT_EQ(CountPooledNodes().fullBlocks, 1u);
    EXPECT_EQ(CountPooledNodes().openBlocks, 1u);
    EXPECT_EQ(nodes[0]->link.owner, nodes[0]);
    EXPECT_EQ(nodes[0]->block, nodes[99]->block);
    EXPECT_NE(nodes[0]->block, nodes[100]->block);
    // Marks the node, so that the check for cleared data after it is reused can fail if nothing
    // clears it.
    nodes[0]->data = 42;
    // The nodes are freed in the order they were made, so the 100 that stay loose are exactly
    // those of the first block, nodes 0 to 99.
    for (PooledNode* node : nodes) FreePooledNode(node);
    // The first 100 stay loose (their block counts them as taken); the other 50 went back to
    // their block, whose 100 nodes were then all free, so it was deleted.
    PooledNodeCounts counts = CountPooledNodes();
    EXPECT_EQ(counts.loose, 100u);
    EXPECT_EQ(counts.fullBlocks, 1u);
    EXPECT_EQ(counts.openBlocks, 0u);
    // Loose nodes come back first, cleared.
    PooledNode* again = AllocPooledNode();
    // The loose node freed first is handed out first, so nodes[0] comes back and not nodes[99].
    EXPECT_EQ(again, nodes[0]);
    EXPECT_EQ(again->data, 0u);
    EXPECT_EQ(CountPooledNodes().loose, 99u);
    FreePooledNode(again);
    // Gives up the loose nodes together with their block, so no pointer in `nodes` may be used
    // from here on.
    FreeAllPooledNodes();
    counts = CountPooledNodes();
    EXPECT_EQ(counts.loose + counts.openBlocks + counts.fullBlocks, 0u);
}

}  // namespace
}  // namespace orv::geometry::test
