// Mesh shapes through the bound command table: hits name the surface and triangle; an edited mesh
// is rebuilt and swapped in at the next tick; instances share one tree; the last user frees it; a
// mesh without surfaces leaves its users their other shapes; a dynamic mesh falls and rests, at
// the scale of its own instance; and a swap inside a compound body keeps the body colliding.
#include <gtest/gtest.h>

#include <cmath>

#include "physics/meshes/mesh_collision_data.h"
#include "physics/properties/entity_physics_copy.h"
#include "tests/physics/ray_fixture.h"

namespace orv::physics::test {
namespace {

const btVector3 kUp(0, 0, 1);

CollisionShapeRecord* Shape(std::uintptr_t h) {
    return MeshShapeOf(*geometry::AsMesh(FromHandle<scene::EntityRecord>(h)));
}

// A ray straight down through (x, y) from z = 10 to z = -10: the height it hits (NaN without a hit).
float HitHeight(client::CommandCells& cmd, float x, float y) {
    const std::uintptr_t ray = cmd.MakeRay(x, y, 10, x, y, -10, 0, 0);
    const float z = cmd.GetRayHitCount(ray) > 0 ? cmd.GetRayHitPosZ(ray, 0) : std::nanf("");
    cmd.KillRay(ray);
    return z;
}

TEST_F(RayTest, HitsNameTheSurfaceAndTheTriangle) {
    const std::uintptr_t mesh = MakeQuadMesh({{0, 0, 2, 2, 0}, {4, 0, 6, 2, 1}});
    cmd.AddEntMeshShape(mesh, 0);
    cmd.CollisionEnt(mesh, 1, 0);
    Tick();
    struct Case {
        float x, y;
        int surface, triangle;
    };
    for (const Case& c :
         {Case{1.5f, 0.5f, 0, 0}, Case{0.5f, 1.5f, 0, 1}, Case{5.5f, 0.5f, 1, 0}, Case{4.5f, 1.5f, 1, 1}}) {
        SCOPED_TRACE(c.x);
        const std::uintptr_t ray = cmd.MakeRay(c.x, c.y, 10, c.x, c.y, -10, 0, 0);
        const float z = static_cast<float>(c.surface);
        ExpectHits(ray, btVector3(c.x, c.y, 10), btVector3(c.x, c.y, -10), {{mesh, (10 - z) / 20, kUp}});
        EXPECT_EQ(cmd.GetRayHitSurface(ray, 0), cmd.GetMeshSurface(mesh, c.surface));
        EXPECT_EQ(cmd.GetRayHitTriangle(ray, 0), c.triangle);
        cmd.KillRay(ray);
    }
}

// An edit queues the mesh; the next tick rebuilds its data once and swaps the new shape into the
// body. A second instance wraps the same tree; the last user gone, the next tick frees the data.
TEST_F(RayTest, EditsInstancesAndTheLastUser) {
    for (bool thread : {false, true}) {
        SCOPED_TRACE(thread ? "with the thread" : "without the thread");
        UseThread(thread);
        const Quad quad{0, 0, 2, 2, 0};
        const std::uintptr_t mesh = MakeQuadMesh({quad});
        geometry::MeshData* data = Mesh(mesh).meshData;
        EXPECT_EQ(data->collisionShape, nullptr);  // nobody uses it yet
        cmd.AddEntMeshShape(mesh, 0);
        cmd.AddEntMeshShape(mesh, 0);  // a second call changes nothing
        EXPECT_EQ(cmd.GetEntShapeCount(mesh), 1);
        cmd.CollisionEnt(mesh, 1, 0);
        Tick();
        EXPECT_FLOAT_EQ(HitHeight(cmd, 1.5f, 0.5f), 0.0f);

        MoveQuad(mesh, 0, quad, 3);
        EXPECT_FLOAT_EQ(HitHeight(cmd, 1.5f, 0.5f), 0.0f);  // not before the tick
        Tick();
        EXPECT_FLOAT_EQ(HitHeight(cmd, 1.5f, 0.5f), 3.0f);

        // The copy shares the mesh data; its physics part is copied as the runtime's copy port does.
        const std::uintptr_t copy = cmd.CopyEnt(mesh, 0);
        CopyEntPhysics(Ent(copy), Ent(mesh));
        ASSERT_EQ(Mesh(copy).meshData, data);
        ASSERT_NE(Shape(copy), nullptr);
        EXPECT_EQ(Shape(copy)->dataRecord, Shape(mesh)->dataRecord);
        EXPECT_EQ(Shape(mesh)->dataRecord, data->collisionShape);
        for (std::uintptr_t h : {mesh, copy}) {
            auto* scaled = static_cast<btScaledBvhTriangleMeshShape*>(Shape(h)->shape);
            ASSERT_EQ(scaled->getShapeType(), SCALED_TRIANGLE_MESH_SHAPE_PROXYTYPE);
            EXPECT_EQ(scaled->getChildShape(), Shape(h)->dataRecord->bvhShape);
        }
        EXPECT_EQ(data->meshShapeUsers, 2);

        cmd.RemoveEntShapes(mesh, 0);
        Tick();
        EXPECT_NE(data->collisionShape, nullptr);  // the copy still uses it
        cmd.RemoveEntShapeByIndex(copy, 0, 0);
        EXPECT_NE(data->collisionShape, nullptr);
        Tick();
        EXPECT_EQ(data->collisionShape, nullptr);
        EXPECT_EQ(data->meshShapeUsers, 0);
        MoveQuad(mesh, 0, quad, 1);  // nobody uses the mesh as a shape: nothing is queued
        EXPECT_EQ(geometry::CollisionDirtyMeshData().first, nullptr);
        cmd.KillEnt(copy);
        cmd.KillEnt(mesh);
        Tick();
    }
}

// Without surfaces the mesh data have no collision data: the users lose their mesh shapes (the
// bodies rebuilt with what is left) and get them back when triangles return. (The first shape's
// size is the physics scale of all: the box is a unit one.)
TEST_F(RayTest, AMeshWithoutSurfacesLeavesTheOtherShapes) {
    const std::uintptr_t mesh = MakeQuadMesh({{0, 0, 2, 2, 0}});
    cmd.AddEntBoxShape(mesh, 1, 1, 1, 0);
    cmd.AddEntMeshShape(mesh, 0);
    cmd.PositionEnt(mesh, 10, 0, 0, 1);
    cmd.CollisionEnt(mesh, 1, 0);
    Tick();
    EXPECT_EQ(cmd.GetEntShapeCount(mesh), 2);
    EXPECT_FLOAT_EQ(HitHeight(cmd, 11.5f, 0.5f), 0.0f);
    cmd.RemoveMeshSurface(mesh, 0, 1);
    Tick();
    EXPECT_EQ(cmd.GetEntShapeCount(mesh), 1);
    EXPECT_EQ(Mesh(mesh).meshData->collisionShape, nullptr);
    EXPECT_NE(BodyOf(Ent(mesh)), nullptr);
    EXPECT_TRUE(std::isnan(HitHeight(cmd, 11.5f, 0.5f)));
    EXPECT_FLOAT_EQ(HitHeight(cmd, 10.0f, 0.0f), 1.0f);  // the box is still there

    const std::uintptr_t surface = cmd.MakeSurface(mesh, 0);
    for (float v : {0.0f, 1.0f}) cmd.AddSurfaceVertex(surface, 2 * v, 0, 2, 0, 0);
    cmd.AddSurfaceVertex(surface, 2, 2, 2, 0, 0);
    cmd.AddSurfaceTriangle(surface, 0, 1, 2);
    Tick();
    EXPECT_EQ(cmd.GetEntShapeCount(mesh), 2);
    EXPECT_FLOAT_EQ(HitHeight(cmd, 11.5f, 0.5f), 2.0f);
}

// A closed mesh as a dynamic (convex) shape falls onto a floor and rests on it.
TEST_F(RayTest, ADynamicMeshShapeFallsAndRests) {
    cmd.SetCollisions(1, 1, 0, 0, 0);
    MakeBody({0, -1, 0}, {20, 1, 20}, 0.0f, 1);
    // A unit cube as six flat quads (outward winding does not matter to a convex hull).
    const std::uintptr_t mesh = MakeQuadMesh({{-0.5f, -0.5f, 0.5f, 0.5f, -0.5f, true},
                                              {-0.5f, -0.5f, 0.5f, 0.5f, 0.5f, true},
                                              {-0.5f, -0.5f, 0.5f, 0.5f, -0.5f},
                                              {-0.5f, -0.5f, 0.5f, 0.5f, 0.5f}});
    cmd.AddEntMeshDynamicShape(mesh, 0);
    EXPECT_EQ(Shape(mesh)->shape->getShapeType(), CONVEX_TRIANGLEMESH_SHAPE_PROXYTYPE);
    cmd.PositionEnt(mesh, 0, 3, 0, 1);
    cmd.CollisionEnt(mesh, 1, 0);
    cmd.SetEntMass(mesh, 1, 0);
    Ticks(30);
    EXPECT_LT(Y(Ent(mesh)), 2.5f);
    Ticks(240);
    const float rest = Y(Ent(mesh));
    EXPECT_NEAR(rest, 0.5f, 0.1f);
    Ticks(30);
    EXPECT_NEAR(Y(Ent(mesh)), rest, 0.01f);
}

// Two instances of one closed mesh, each with its dynamic shape at a scale of its own (given
// before the bodies are built, either way round, or to one body in the air): each shape keeps its
// own scaling, and each cube falls onto the floor and rests on its own half height.
TEST_F(RayTest, DynamicMeshShapesOfOneMeshKeepTheirOwnScales) {
    MakeBody({0, -1, 0}, {20, 1, 20}, 0.0f, 1);
    struct Case {
        const char* name;
        float built[2];
        float later[2];  // 0: not scaled again
    };
    const Case cases[] = {
        {"scales 1 and 3", {1, 3}, {0, 0}},
        {"scales 3 and 1", {3, 1}, {0, 0}},
        {"the second scaled 3 in the air", {1, 1}, {0, 3}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::uintptr_t mesh = MakeQuadMesh({{-0.5f, -0.5f, 0.5f, 0.5f, -0.5f, true},
                                                  {-0.5f, -0.5f, 0.5f, 0.5f, 0.5f, true},
                                                  {-0.5f, -0.5f, 0.5f, 0.5f, -0.5f},
                                                  {-0.5f, -0.5f, 0.5f, 0.5f, 0.5f}});
        const std::uintptr_t copy = cmd.CopyEnt(mesh, 0);
        ASSERT_EQ(Mesh(copy).meshData, Mesh(mesh).meshData);
        const std::uintptr_t cubes[2] = {mesh, copy};
        for (int i = 0; i < 2; ++i) {
            cmd.PositionEnt(cubes[i], i == 0 ? -4.0f : 4.0f, 4, 0, 1);
            cmd.ScaleEnt(cubes[i], c.built[i], c.built[i], c.built[i]);
            cmd.AddEntMeshDynamicShape(cubes[i], 0);
            cmd.CollisionEnt(cubes[i], 1, 0);
            cmd.SetEntMass(cubes[i], 1, 0);
        }
        Tick();
        float scales[2];
        for (int i = 0; i < 2; ++i) {
            scales[i] = c.later[i] != 0 ? c.later[i] : c.built[i];
            if (c.later[i] != 0) cmd.ScaleEnt(cubes[i], scales[i], scales[i], scales[i]);
        }
        Ticks(300);
        for (int i = 0; i < 2; ++i) {
            SCOPED_TRACE(i);
            const btVector3& scaling = Shape(cubes[i])->shape->getLocalScaling();
            for (int axis = 0; axis < 3; ++axis) EXPECT_EQ(scaling[axis], scales[i]) << "axis " << axis;
            EXPECT_NEAR(Y(Ent(cubes[i])), 0.5f * scales[i], 0.1f);
        }
        cmd.KillEnt(copy);
        cmd.KillEnt(mesh);
        Tick();
    }
}

// A mesh shape inside a compound (the entity has a unit box too, away from the rays) is swapped in
// place: the body keeps colliding, at the edited height, and a falling box comes to rest on it.
TEST_F(RayTest, ASwapInACompoundBodyKeepsItColliding) {
    UseThread(true);
    cmd.SetCollisions(1, 1, 0, 0, 0);
    const Quad quad{-5, -5, 5, 5, 0, true};
    const std::uintptr_t mesh = MakeQuadMesh({quad});
    cmd.AddEntMeshShape(mesh, 0);
    cmd.AddEntBoxShape(mesh, 1, 1, 1, 0);
    cmd.CollisionEnt(mesh, 1, 0);
    Tick();
    for (float height : {1.0f, 2.0f}) {
        MoveQuad(mesh, 0, quad, height);
        Tick();
        const std::uintptr_t ray = cmd.MakeRay(3, 10, 1, 3, -10, 1, 0, 0);  // off the diagonal
        ASSERT_EQ(cmd.GetRayHitCount(ray), 1);
        EXPECT_FLOAT_EQ(cmd.GetRayHitPosY(ray, 0), height);
        EXPECT_EQ(cmd.GetRayHitEnt(ray, 0), mesh);
        cmd.KillRay(ray);
    }
    const std::uintptr_t box = MakeBody({3, 5, 3}, {0.5f, 0.5f, 0.5f}, 1.0f, 1);
    Ticks(200);
    EXPECT_NEAR(Y(Ent(box)), 2.5f, 0.1f);
}

}  // namespace
}  // namespace orv::physics::test
