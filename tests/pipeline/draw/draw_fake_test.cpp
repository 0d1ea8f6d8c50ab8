// Item draws on the recording fake: where the geometry comes from (memory below 2,512 bytes of all
// instances, GPU buffers above), buffer capacities, instances and the triangle count, the lights
// an item takes, and the queued-in pass cleared on every way out.
#include "geometry/meshes/surface_arrays.h"
#include "geometry/meshes/surface_bones.h"
#include "geometry/meshes/surface_record.h"
#include "pipeline/draw/draw_item.h"
#include "pipeline/draw/draw_ports.h"
#include "pipeline/draw/instance_groups.h"
#include "render/core/render_passes.h"
#include "render/math/matrix_ops.h"
#include "scene/bones/bone_record.h"
#include "scene/view/light_record.h"
#include "tests/pipeline/draw/draw_fake_fixture.h"

namespace orv::pipeline::test {
namespace {

using geometry::SurfaceRecord;

// Remembers each instance group it takes, so that TearDown can empty it and give it back to the
// pool before the base fixture deletes the surfaces that refer to it.
class DrawFake : public DrawFakeTest {
 protected:
    // An instance group holding `further` more entities for the surface's item.
    void Instance(SurfaceRecord& surface, std::uint32_t further) {
        render::core::InstanceGroup* group = TakeInstanceGroup();
        // A failed ASSERT leaves only this helper, which is why callers wrap it in
        // ASSERT_NO_FATAL_FAILURE.
        ASSERT_NE(group, nullptr);
        for (std::uint32_t i = 0; i < further; ++i) ASSERT_TRUE(AppendInstance(*group, &MakeEntity(float(i + 1))));
        surface.instanceGroup = group;
        groups.push_back(group);
    }
    void TearDown() override {
        for (render::core::InstanceGroup* group : groups) {
            // Emptied before it is given back, so the next taker does not inherit these entities.
            ReleaseInstanceEntries(*group);
            render::core::InstanceGroupPool().Give(group);
        }
        DrawFakeTest::TearDown();
    }
    std::vector<render::core::InstanceGroup*> groups;
};

// The limit applies to all copies together: 5 x 460 = 2,300 bytes stay in memory, while 6 x 460 =
// 2,760 go to buffers.
TEST_F(DrawFake, AllInstancesBelow2512BytesDrawFromMemoryAndAboveFromBuffers) {
    // A quad: 4 x 112 + 2 x 6 = 460 bytes per copy.
    struct Case {
        std::uint32_t instances;
        bool buffers;
    };
    for (const Case c : {Case{1, false}, Case{5, false}, Case{6, true}}) {
        SCOPED_TRACE(c.instances);
        Log().Clear();
        ResetTrianglesRendered();
        SurfaceRecord& quad = MakeSurface(4, 2);
        // The item's own entity is one of the instances, so the group holds one fewer; a single
        // instance has no group at all.
        if (c.instances > 1) {
            ASSERT_NO_FATAL_FAILURE(Instance(quad, c.instances - 1));
        }
        DrawItem(MakeEntity(), quad);
        EXPECT_EQ(quad.geometryBytes, 460u);
        EXPECT_EQ(Calls("Device.DrawIndexedFromMemory"), c.buffers ? 0u : c.instances);
        EXPECT_EQ(Calls("Device.DrawIndexed"), c.buffers ? c.instances : 0u);
        EXPECT_EQ(DrawFromBuffers(), c.buffers);
        // The index buffer doubles as evidence of the path taken: drawing from memory must not
        // create one.
        EXPECT_EQ(quad.indexBuffer != nullptr, c.buffers);
        // Each instance is placed before its draw, and counts its triangles.
        EXPECT_EQ(Calls("Pipeline.SetWorldTransform"), c.instances);
        EXPECT_EQ(TrianglesRenderedCount(), 2 * c.instances);
        ForgetTransformEntity();
    }
}

// 100 x 112 + 98 x 6 = 11,788 bytes is far above the limit, so only the flag can keep this surface
// in memory.
TEST_F(DrawFake, SoftwareSkinnedSurfacesAlwaysDrawFromMemory) {
    SurfaceRecord& big = MakeSurface(100, 98);
    big.flags |= geometry::kSurfSoftwareBones;
    DrawItem(MakeEntity(), big);
    EXPECT_EQ(Calls("Device.DrawIndexedFromMemory"), 1u);
    EXPECT_EQ(Calls("Device.DrawIndexed"), 0u);
    EXPECT_EQ(big.vertexBuffer, nullptr);
    const render::fake::FakeCall* draw = Log().Last("Device.DrawIndexedFromMemory");
    ASSERT_NE(draw, nullptr);
    EXPECT_EQ(draw->Int(1), 100);     // vertices
    EXPECT_EQ(draw->Int(2), 98 * 3);  // indices
    EXPECT_EQ(draw->Int(3), 112);     // stride
}

// A new buffer gets room for 50 more than is needed: 100 vertices give 150 and 98 triangles give
// 148. 140 vertices still fit into 150, so the capacity stays; 160 do not, and it becomes 160 + 50
// = 210.
TEST_F(DrawFake, BufferCapacitiesGrowByFiftyWhenOutgrown) {
    scene::EntityRecord& entity = MakeEntity();
    SurfaceRecord& surface = MakeSurface(100, 98);
    DrawItem(entity, surface);
    EXPECT_EQ(surface.gpuVertexCapacity, 150u);
    EXPECT_EQ(surface.gpuTriangleCapacity, 148u);

    struct Case {
        std::uint32_t vertices, capacity;
    };
    for (const Case c : {Case{140, 150}, Case{160, 210}}) {
        SCOPED_TRACE(c.vertices);
        ASSERT_TRUE(geometry::ReserveSurfaceArrays(surface, c.vertices, surface.triangleCount));
        surface.vertexCount = c.vertices;
        // Only the vertices changed, so the index data is not flagged.
        surface.anyDirty = surface.vertexDataDirty = true;
        Log().Clear();
        DrawItem(entity, surface);
        EXPECT_EQ(surface.gpuVertexCapacity, c.capacity);
        ASSERT_NE(surface.vertexBuffer, nullptr);
        // The buffer is sized by capacity, not by use: 210 x 112 = 23,520 bytes in the second
        // case.
        EXPECT_EQ(surface.vertexBuffer->byteSize, c.capacity * 112);
        const render::fake::FakeCall* draw = Log().Last("Device.DrawIndexed");
        ASSERT_NE(draw, nullptr);
        // The draw itself names the vertices in use, not the spare room.
        EXPECT_EQ(draw->Int(1), c.vertices);
    }
}

TEST_F(DrawFake, BuffersCappedAt65536DrawWhatTheyHold) {
    // More triangles than a buffer holds: the index buffer is capped at 65,536 triangles, and the
    // draw reads only those (not triangle count x 3 indices past its end).
    SurfaceRecord& surface = MakeSurface(300, 65600);
    DrawItem(MakeEntity(), surface);
    EXPECT_EQ(surface.gpuTriangleCapacity, 65536u);
    const render::fake::FakeCall* draw = Log().Last("Device.DrawIndexed");
    ASSERT_NE(draw, nullptr);
    EXPECT_EQ(draw->Int(0), 65536 * 3);
    EXPECT_EQ(TrianglesRenderedCount(), 65536u) << "the triangles drawn are counted";
}

// Covers a draw that reaches the device and one that gives up earlier for want of a vertex array.
// The pass is a local while the surfaces last until TearDown, so a link left behind would dangle.
TEST_F(DrawFake, TheQueuedInPassIsClearedOnEveryWayOut) {
    render::core::RenderPass pass;
    struct Case {
        const char* what;
        std::uint32_t vertices;
        std::uint32_t triangles;
        bool drawn;
    };
    for (const Case c : {Case{"drawn", 4, 2, true}, Case{"no vertices to draw from", 0, 0, false}}) {
        SCOPED_TRACE(c.what);
        Log().Clear();
        SurfaceRecord& surface = MakeSurface(c.vertices, c.triangles);
        if (c.vertices == 0) {
            // The array is removed explicitly, so the case does not depend on what reserving zero
            // vertices leaves. Pointer and capacity are cleared with it to keep the record
            // consistent.
            geometry::FreeSurfaceArray(surface.vertices);
            surface.vertices = nullptr;
            surface.vertexCapacity = 0;
        }
        surface.queuedPass = &pass;
        DrawItem(MakeEntity(), surface);
        EXPECT_EQ(surface.queuedPass, nullptr) << "a recycled pass must not find the surface queued";
        EXPECT_EQ(Calls("Device.DrawIndexedFromMemory"), c.drawn ? 1u : 0u);
    }
}

// The hidden light comes first in the links, so it has to be skipped without ending the search.
// The table then repeats the linked light and adds one more: four entries, two slots.
TEST_F(DrawFake, ALightBothLinkedAndGatheredTakesOneSlot) {
    scene::LightRecord linked, gathered, hidden;
    for (scene::LightRecord* light : {&linked, &gathered, &hidden}) {
        light->kind = scene::kKindLight;
        light->lightFlags = scene::kLightVisible;
        light->Params().type = 3;
    }
    hidden.lightFlags = 0;
    SurfaceRecord& surface = MakeSurface(4, 2);
    surface.lights[0] = &hidden;
    surface.lights[1] = &linked;
    surface.lightCount = 2;
    LightTable()[0] = &linked;
    LightTable()[1] = &gathered;
    DrawItem(MakeEntity(), surface);
    std::size_t on = 0;
    // The second argument tells on from off, so calls that switch a slot off are not counted.
    for (const render::fake::FakeCall* call : Log().Named("Pipeline.SetLight"))
        if (call->Int(1) != 0) ++on;
    EXPECT_EQ(on, 2u) << "the linked light once, the other gathered light once";
    std::size_t held = 0;
    for (render::core::CacheLight* slot : Cache().slots) {
        if (slot == nullptr) continue;
        ++held;
        EXPECT_TRUE(slot == &linked.render || slot == &gathered.render);
    }
    EXPECT_EQ(held, 2u);
    EXPECT_EQ(hidden.render.inSlot, 0) << "a hidden linked light is passed over";

    // Drawn again, both keep their slots: nothing is sent.
    Log().Clear();
    ForgetTransformEntity();
    // This is another entity with the same lights, so what the slots hold carries over from one
    // entity to the next.
    DrawItem(MakeEntity(), surface);
    EXPECT_EQ(Calls("Pipeline.SetLight"), 0u);

    // A full-bright surface wants no lights: the slots are switched off.
    Log().Clear();
    surface.brush.properties.flags |= geometry::kBrushFullBright;
    DrawItem(MakeEntity(), surface);
    // One call for each of the two slots in use; slots that were already empty are not sent.
    EXPECT_EQ(Calls("Pipeline.SetLight"), 2u);
    for (const render::fake::FakeCall* call : Log().Named("Pipeline.SetLight")) EXPECT_EQ(call->Int(1), 0);
    // The lights are locals of this test. The table, the slots and the surface must all let go of
    // them here, because TearDown runs only after they are destroyed.
    LightTable().fill(nullptr);
    Cache().ResetLightSlots();
    surface.lights = {};
    surface.lightCount = 0;
}

// Three draws with two entities: the second draw finds its entity's transform already set, and the
// third brings a new entity. Transforms are therefore counted per change of entity, and commits
// per draw.
TEST_F(DrawFake, ASecondSurfaceOfTheSameEntitySetsNoTransform) {
    scene::EntityRecord& entity = MakeEntity();
    DrawItem(entity, MakeSurface(4, 2));
    DrawItem(entity, MakeSurface(4, 2));
    EXPECT_EQ(Calls("Pipeline.SetWorldTransform"), 1u);
    EXPECT_EQ(TransformEntity(), &entity);
    DrawItem(MakeEntity(2.0f), MakeSurface(4, 2));
    EXPECT_EQ(Calls("Pipeline.SetWorldTransform"), 2u);
    // On this back-end the world-view-projection goes with each transform.
    EXPECT_EQ(Calls("Pipeline.SetWorldViewProjection"), 2u);
    EXPECT_EQ(Calls("Pipeline.CommitState"), 3u) << "the legacy pipeline is committed before each draw";
}

TEST_F(DrawFake, AFailedCommitSkipsThatDrawButCountsItsTriangles) {
    // Makes a single commit fail, so one of the two instances is lost.
    factory->Faults().Fail("Pipeline.CommitState", 1);
    SurfaceRecord& quad = MakeSurface(4, 2);
    ASSERT_NO_FATAL_FAILURE(Instance(quad, 1));
    DrawItem(MakeEntity(), quad);
    EXPECT_EQ(Calls("Device.DrawIndexedFromMemory"), 1u) << "the second instance is still drawn";
    // Two instances of two triangles each: the skipped one is counted too.
    EXPECT_EQ(TrianglesRenderedCount(), 4u);
}

// Of nine shown links, lights 0 to 7 take the eight slots; link 8 and the gathered light 9 get
// none. The second half leaves one slot free and checks which light fills it.
TEST_F(DrawFake, MoreThanEightShownLinksTakeTheFirstEightAndNoGatheredLight) {
    std::vector<std::unique_ptr<scene::LightRecord>> lights;
    for (int i = 0; i < 10; ++i) {
        lights.push_back(std::make_unique<scene::LightRecord>());
        lights.back()->kind = scene::kKindLight;
        lights.back()->lightFlags = scene::kLightVisible;
        lights.back()->Params().type = 3;
    }
    SurfaceRecord& surface = MakeSurface(4, 2);
    for (int i = 0; i < 9; ++i) surface.lights[static_cast<std::size_t>(i)] = lights[static_cast<std::size_t>(i)].get();
    surface.lightCount = 9;
    LightTable()[0] = lights[9].get();
    DrawItem(MakeEntity(), surface);
    for (int i = 0; i < 10; ++i) EXPECT_EQ(lights[static_cast<std::size_t>(i)]->render.inSlot, i < 8 ? 1 : 0) << i;
    // Empties the slots, so that the marks checked after the second draw come from that draw
    // alone.
    Cache().ResetLightSlots();

    // Seven links and a table that repeats one of them: the next gathered light takes the eighth
    // slot the repeat leaves.
    surface.lightCount = 7;
    // Clears the two links that now lie beyond the count.
    for (std::size_t i = 7; i < 9; ++i) surface.lights[i] = nullptr;
    // Light 3 already has a slot through its link, so its table entry must not use up the last
    // one; light 9 takes it, and light 7, no longer linked, stays out.
    LightTable()[0] = lights[3].get();
    LightTable()[1] = lights[9].get();
    ForgetTransformEntity();
    DrawItem(MakeEntity(), surface);
    for (int i = 0; i < 10; ++i)
        EXPECT_EQ(lights[static_cast<std::size_t>(i)]->render.inSlot, i < 7 || i == 9 ? 1 : 0) << i;
    // The lights die with the local vector, so nothing may still point at them when the test
    // returns.
    Cache().ResetLightSlots();
    LightTable().fill(nullptr);
    surface.lights = {};
    surface.lightCount = 0;
}

// Each source leaves its mark on a different axis: the entity's world position is 3 on x, the view
// moves 5 on z, and the render matrix holds 7 on y. World times view thus gives a translation of
// (3, 0, 5), the render matrix (0, 7, 0), and a mix-up shows at once.
TEST_F(DrawFake, WithoutTweeningASkinnedSurfaceIsPlacedByItsWorldMatrixTimesTheView) {
    // Render matrices that differ from world x view show which one is used.
    DrawPorts ports;
    // Replaces the fixture's port, which would make the render matrix equal to the world matrix
    // and hide the difference.
    ports.refreshRenderMatrix = [](scene::EntityRecord& entity) {
        render::Mat4Identity(entity.renderMatrix);
        entity.renderMatrix.m[13] = 7.0f;
    };
    SetDrawPorts(ports);
    render::Matrix4x4 view;
    render::Mat4Identity(view);
    view.m[14] = 5.0f;
    // The camera takes a pointer to a local matrix, so it is reset before the test ends.
    SetDrawCamera(nullptr, &view, nullptr);
    scene::BoneRecord bone;
    for (const bool skinned : {false, true}) {
        SCOPED_TRACE(skinned);
        SurfaceRecord& quad = MakeSurface(4, 2);
        auto tables = std::make_unique<geometry::SurfaceBoneTables>();
        if (skinned) {
            // One bound bone is enough to make the surface count as skinned; the plain round
            // leaves the tables unattached.
            tables->bones[0] = &bone;
            quad.boneTables = tables.get();
            quad.boundBoneCount = 1;
        }
        Log().Clear();
        DrawItem(MakeEntity(3.0f), quad);
        const render::fake::FakeCall* call = Log().Last("Pipeline.SetWorldTransform");
        ASSERT_NE(call, nullptr);
        const std::vector<float>& m = call->FloatArray(0);
        EXPECT_EQ(m[12], skinned ? 3.0f : 0.0f);
        EXPECT_EQ(m[13], skinned ? 0.0f : 7.0f);
        EXPECT_EQ(m[14], skinned ? 5.0f : 0.0f);
        // The tables die at the end of this round while the surface lives on until TearDown.
        quad.boneTables = nullptr;
        quad.boundBoneCount = 0;
        ForgetTransformEntity();
    }
    SetDrawCamera(nullptr, nullptr, nullptr);
}

// Array entries 0 and 2 are slots 1 and 3, so the same two bones are sent as 0 and 2 without
// indexed blending and as 1 and 3 with it. The highest matrix index decides between the two: 0
// means not indexed, 255 means indexed.
TEST_F(DrawFake, BoneMatricesByTheDevicesBlendingCapacity) {
    // Bones in slots 1 and 3 of a quad drawn from memory; the palette goes to the legacy pipeline
    // (this back-end's bone matrices) at slot - 1 without indexed blending and at the slot with it;
    // with fewer than two blend matrices blending stays off and no matrix is sent.
    struct Case {
        const char* what;
        std::uint32_t matrices, highestIndex;
        // The expected values of the two render states after the draw, read back from the cache.
        std::int64_t blend, indexed;
        std::vector<std::int64_t> indices;
    };
    const Case cases[] = {
        {"one blend matrix", 1, 0, 0, 0, {}},
        {"four matrices, not indexed", 4, 0, 3, 0, {0, 2}},
        {"indexed", 4, 255, 3, 1, {1, 3}},
    };
    scene::BoneRecord bones[2];
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        render::DeviceCapsRecord caps{};
        caps.maxVertexBlendMatrices = c.matrices;
        caps.maxVertexBlendMatrixIndex = c.highestIndex;
        // The draw goes by the capabilities held in the cache, so each case puts its own there
        // before drawing.
        Cache().SnapshotDeviceCaps(caps);
        SurfaceRecord& quad = MakeSurface(4, 2);
        auto tables = std::make_unique<geometry::SurfaceBoneTables>();
        for (auto& slot : tables->matrices) render::Mat4Identity(slot.offset);
        tables->bones[0] = &bones[0];
        // Entry 1 stays empty on purpose: the gap shows that matrices keep their slot's place
        // instead of being packed together.
        tables->bones[2] = &bones[1];
        quad.boneTables = tables.get();
        quad.boundBoneCount = 2;
        Log().Clear();
        DrawItem(MakeEntity(), quad);
        std::vector<std::int64_t> indices;
        for (const render::fake::FakeCall* call : Log().Named("Pipeline.SetBoneMatrix"))
            indices.push_back(call->Int(0));
        EXPECT_EQ(indices, c.indices);
        EXPECT_EQ(Cache().renderStates[render::core::kRsVertexBlend].current, static_cast<std::uint32_t>(c.blend));
        EXPECT_EQ(Cache().renderStates[render::core::kRsIndexedVertexBlendEnable].current,
                  static_cast<std::uint32_t>(c.indexed));
        // The surface is drawn in every case, even when blending stays off.
        EXPECT_EQ(Calls("Device.DrawIndexedFromMemory"), 1u);
        // Detached before the tables of this round are destroyed, as the surface outlives them.
        quad.boneTables = nullptr;
        quad.boundBoneCount = 0;
        ForgetTransformEntity();
    }
    // Puts an empty record back, so the last case's capabilities do not linger in the cache.
    Cache().SnapshotDeviceCaps(render::DeviceCapsRecord{});
}

}  // namespace
}  // namespace orv::pipeline::test
