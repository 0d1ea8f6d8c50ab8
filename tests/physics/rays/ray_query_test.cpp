// Rays through the bound command table: hits against known geometry, the group filter, rays for
// one entity, hits at one fraction, readiness with and without the physics thread, kills during
// a cast, the creators' refusals, hits on bodies that went, and rays made, read and killed while
// bodies, worlds and meshes change under a stepping thread.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <mutex>
#include <thread>
#include <vector>

#include "host/binding/live_records.h"
#include "physics/core/physics_locks.h"
#include "physics/core/physics_world.h"
#include "physics/rays/ray_queries.h"
#include "tests/physics/ray_fixture.h"

namespace orv::physics::test {
namespace {

const btVector3 kLeft(-1, 0, 0), kRight(1, 0, 0), kUp(0, 0, 1), kDown(0, 0, -1);

bool Live(std::uintptr_t ray) { return host::IsLiveRecord(ray, host::HandleType::Ray); }

// Lane A (y = 0): three boxes of group 1 at x = 2, 5, 8. Lane B (y = 10): one box each of groups 1
// and 2, which collide with each other, and of group 3, which collides with nothing. Above, a quad
// of a mesh (group 1) in the plane z = 20 whose two triangles share the diagonal x = y.
TEST_F(RayTest, RaysAgainstKnownGeometry) {
    cmd.SetCollisions(1, 1, 0, 0, 0);
    cmd.SetCollisions(1, 2, 0, 0, 0);
    std::uintptr_t a[3], b[3];
    for (int i = 0; i < 3; ++i) {
        a[i] = MakeBody({2.0f + 3.0f * i, 0, 0}, {0.5f, 0.5f, 0.5f}, 0.0f, 1);
        b[i] = MakeBody({2.0f + 3.0f * i, 10, 0}, {0.5f, 0.5f, 0.5f}, 0.0f, i + 1);
    }
    const std::uintptr_t mesh = MakeQuadMesh({{0, 0, 2, 2, 20}});
    cmd.AddEntMeshShape(mesh, 0);
    cmd.CollisionEnt(mesh, 1, 0);
    Tick();  // the executor puts the bodies into the world

    struct Case {
        const char* name;
        btVector3 from, to;
        std::int32_t group;  // the filter; 99 makes a ray for the entity in `target`
        std::uintptr_t target;
        std::vector<ExpectedHit> hits;
    };
    const btVector3 laneA0(0, 0, 0), laneA1(10, 0, 0), laneB0(0, 10, 0), laneB1(10, 10, 0);
    const std::vector<Case> cases = {
        {"three boxes, nearest first",
         laneA0,
         laneA1,
         0,
         0,
         {{a[0], 0.15f, kLeft}, {a[1], 0.45f, kLeft}, {a[2], 0.75f, kLeft}}},
        {"the other way", laneA1, laneA0, 0, 0, {{a[2], 0.15f, kRight}, {a[1], 0.45f, kRight}, {a[0], 0.75f, kRight}}},
        {"filter 0: every group", laneB0, laneB1, 0, 0, {{b[0], 0.15f, kLeft}, {b[1], 0.45f, kLeft}}},
        {"filter 33: every group", laneB0, laneB1, 33, 0, {{b[0], 0.15f, kLeft}, {b[1], 0.45f, kLeft}}},
        {"filter -1: every group", laneB0, laneB1, -1, 0, {{b[0], 0.15f, kLeft}, {b[1], 0.45f, kLeft}}},
        {"filter 1", laneB0, laneB1, 1, 0, {{b[0], 0.15f, kLeft}}},
        {"filter 2", laneB0, laneB1, 2, 0, {{b[1], 0.45f, kLeft}}},
        {"filter 3: a group without partners", laneB0, laneB1, 3, 0, {}},
        {"for one entity: groups play no part", laneB0, laneB1, 99, b[2], {{b[2], 0.75f, kLeft}}},
        {"for one entity: only that body", laneA0, laneA1, 99, a[1], {{a[1], 0.45f, kLeft}}},
        {"missing everything", btVector3(0, 5, 0), btVector3(10, 5, 0), 0, 0, {}},
        {"a mesh from below", btVector3(0.5f, 1.5f, 10), btVector3(0.5f, 1.5f, 30), 0, 0, {{mesh, 0.5f, kDown}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        float from[3] = {c.from.x(), c.from.y(), c.from.z()};
        float to[3] = {c.to.x(), c.to.y(), c.to.z()};
        const std::uintptr_t ray =
            c.group == 99 ? cmd.MakeRayForEntEx(from, to, c.target) : cmd.MakeRayEx(from, to, c.group, 0);
        ExpectHits(ray, c.from, c.to, c.hits);
        cmd.KillRay(ray);
    }

    // A ray through the shared diagonal hits both triangles at one fraction, in the order in which
    // the library reports them.
    const btVector3 from(1, 1, 10), to(1, 1, 30);
    struct Recorder : btCollisionWorld::RayResultCallback {
        btScalar addSingleResult(btCollisionWorld::LocalRayResult& r, bool) override {
            triangles.push_back(r.m_localShapeInfo != nullptr ? r.m_localShapeInfo->m_triangleIndex : -1);
            return 1.0f;
        }
        std::vector<int> triangles;
    } library;
    {
        std::lock_guard step(StepLock());
        static_cast<xrDiscreteDynamicsWorld*>(world->physicsWorld)->rayTest(from, to, library);
    }
    ASSERT_EQ(library.triangles.size(), 2u);
    const std::uintptr_t ray = cmd.MakeRay(1, 1, 10, 1, 1, 30, 0, 0);
    ExpectHits(ray, from, to, {{mesh, 0.5f, kDown}, {mesh, 0.5f, kDown}});
    EXPECT_EQ(cmd.GetRayHitTriangle(ray, 0), library.triangles[0]);
    EXPECT_EQ(cmd.GetRayHitTriangle(ray, 1), library.triangles[1]);
    cmd.KillAllRays(ray);
}

// Without the thread a ray is cast by its creator. With the thread it waits for the next ray pass
// (held back here by the step lock), and the first read waits for it.
TEST_F(RayTest, ReadinessAndTheFirstRead) {
    for (bool thread : {false, true}) {
        SCOPED_TRACE(thread ? "with the thread" : "without the thread");
        UseThread(thread);
        const std::uintptr_t box = MakeBody({5, 0, 0}, {0.5f, 0.5f, 0.5f}, 0.0f, 1);
        Tick();
        std::uintptr_t ray = 0;
        {
            std::lock_guard step(StepLock());
            ray = cmd.MakeRay(0, 0, 0, 10, 0, 0, 0, 0);
            ASSERT_NE(ray, 0u);
            EXPECT_EQ(cmd.IsRayReady(ray), thread ? 0 : 1);
        }
        EXPECT_EQ(cmd.GetRayHitCount(ray), 1);
        EXPECT_EQ(cmd.IsRayReady(ray), 1);
        EXPECT_EQ(cmd.GetRayHitEnt(ray, 0), box);
        cmd.KillRay(ray);
        cmd.KillEnt(box);
        Tick();
    }
}

// A ray for one entity tests the pose the entity had when the ray was made, and its body as it is
// when the ray is cast.
TEST_F(RayTest, ARayForOneEntityUsesThePoseAtCreation) {
    UseThread(true);
    const std::uintptr_t box = MakeBody({5, 0, 0}, {0.5f, 0.5f, 0.5f}, 0.0f, 1);
    std::uintptr_t ray = 0;
    {
        std::lock_guard step(StepLock());
        ray = cmd.MakeRayForEnt(0, 0, 0, 10, 0, 0, box);
        cmd.PositionEnt(box, 50, 0, 0, 1);
    }
    Tick();
    ExpectHits(ray, btVector3(0, 0, 0), btVector3(10, 0, 0), {{box, 0.45f, kLeft}});
    // A body gone before the cast gives no hits.
    {
        std::lock_guard step(StepLock());
        ray = cmd.MakeRayForEnt(0, 0, 0, 100, 0, 0, box);
        cmd.KillEnt(box);
    }
    EXPECT_EQ(cmd.GetRayHitCount(ray), 0);
    cmd.KillRay(ray);
}

// A sphere whose support function holds the first cast through it until the test lets it go.
class HeldSphere : public btSphereShape {
 public:
    HeldSphere() : btSphereShape(0.5f) {}
    btVector3 localGetSupportingVertex(const btVector3& v) const override {
        Hold();
        return btSphereShape::localGetSupportingVertex(v);
    }
    btVector3 localGetSupportingVertexWithoutMargin(const btVector3& v) const override {
        Hold();
        return btSphereShape::localGetSupportingVertexWithoutMargin(v);
    }
    void Hold() const {
        if (!armed.load()) return;
        entered = true;
        while (armed.load()) std::this_thread::sleep_for(std::chrono::microseconds(100));
    }
    mutable std::atomic<bool> armed{false};
    mutable std::atomic<bool> entered{false};
};

// KillRay during the cast ends the handle at once; the record goes back to the pool only when
// the cast has ended, and is then reused.
TEST_F(RayTest, KillDuringACast) {
    UseThread(true);
    const std::uintptr_t box = MakeBody({50, 0, 0}, {0.5f, 0.5f, 0.5f}, 0.0f, 1);  // starts the thread
    Tick();
    auto* physicsWorld = static_cast<xrDiscreteDynamicsWorld*>(world->physicsWorld);
    HeldSphere sphere;
    btCollisionObject object;
    object.setCollisionShape(&sphere);
    object.getWorldTransform().setOrigin(btVector3(5, 0, 0));
    {
        std::lock_guard step(StepLock());
        physicsWorld->addCollisionObject(&object);
    }
    sphere.armed = true;
    const std::uintptr_t ray = cmd.MakeRay(0, 0, 0, 10, 0, 0, 0, 0);
    ASSERT_NE(ray, 0u);
    while (!sphere.entered) std::this_thread::sleep_for(std::chrono::microseconds(100));
    const std::size_t pooled = PooledRayCount();
    cmd.KillRay(ray);
    EXPECT_FALSE(Live(ray));
    EXPECT_EQ(LiveRayCount(), 0u);
    EXPECT_EQ(PooledRayCount(), pooled);
    sphere.armed = false;
    while (PooledRayCount() == pooled) std::this_thread::sleep_for(std::chrono::microseconds(100));
    const std::uintptr_t again = cmd.MakeRay(0, 0, 0, 10, 0, 0, 0, 0);
    EXPECT_EQ(again, ray);
    EXPECT_EQ(cmd.GetRayHitCount(again), 1);  // the sphere, which names no body
    EXPECT_EQ(cmd.GetRayHitEnt(again, 0), 0u);
    cmd.KillRay(again);
    {
        std::lock_guard step(StepLock());
        physicsWorld->removeCollisionObject(&object);
    }
    cmd.KillEnt(box);
}

// KillAllRays releases every ray, the one passed included; the creators refuse without a DX window,
// without a physics world, and for a null entity or one without a body.
TEST_F(RayTest, KillAllRaysAndRefusals) {
    const std::uintptr_t box = MakeBody({5, 0, 0}, {0.5f, 0.5f, 0.5f}, 0.0f, 1);
    Tick();
    std::vector<std::uintptr_t> rays;
    for (int i = 0; i < 3; ++i) rays.push_back(cmd.MakeRay(0, 0, 0, 10, 0, 0, 0, 0));
    EXPECT_EQ(LiveRayCount(), 3u);
    cmd.KillAllRays(rays[1]);
    EXPECT_EQ(LiveRayCount(), 0u);
    for (std::uintptr_t ray : rays) EXPECT_FALSE(Live(ray));

    const std::uintptr_t bare = cmd.MakePivot(0);
    const std::uintptr_t other = cmd.MakeWorld();  // no body: no physics world
    dxWindows = false;
    EXPECT_EQ(cmd.MakeRay(0, 0, 0, 10, 0, 0, 0, 0), 0u);
    EXPECT_EQ(cmd.MakeRayForEnt(0, 0, 0, 10, 0, 0, box), 0u);
    dxWindows = true;
    EXPECT_EQ(cmd.MakeRay(0, 0, 0, 10, 0, 0, 0, other), 0u);
    EXPECT_EQ(cmd.MakeRayForEnt(0, 0, 0, 10, 0, 0, 0), 0u);
    EXPECT_EQ(cmd.MakeRayForEnt(0, 0, 0, 10, 0, 0, bare), 0u);
    EXPECT_EQ(cmd.MakeRayFromViewport(1, 1, 10, 0, 0), 0u);  // no viewport
    EXPECT_EQ(LiveRayCount(), 0u);
    cmd.KillWorld(other);
}

TEST_F(RayTest, AStaleRayHandleEndsTheProgramWithTheReport) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            orv::test::BoundTable strict(host::kBindValidating);
            MakeBody({5, 0, 0}, {0.5f, 0.5f, 0.5f}, 0.0f, 1);
            const std::uintptr_t ray = strict.Cells().MakeRay(0, 0, 0, 10, 0, 0, 0, 0);
            strict.Cells().KillRay(ray);
            strict.Cells().GetRayHitCount(ray);
        },
        ::testing::ExitedWithCode(0), "Error: Invalid ray handle in function GetRayHitCount");
}

// A hit keeps its point, normal and triangle when its body goes; it then names no entity and no
// surface.
TEST_F(RayTest, AHitOnABodyKilledBeforeTheRead) {
    const std::uintptr_t mesh = MakeQuadMesh({{0, 0, 2, 2, 0}});
    cmd.AddEntMeshShape(mesh, 0);
    cmd.CollisionEnt(mesh, 1, 0);
    Tick();
    const btVector3 from(0.5f, 1.5f, 5), to(0.5f, 1.5f, -5);
    const std::uintptr_t ray = cmd.MakeRay(0.5f, 1.5f, 5, 0.5f, 1.5f, -5, 0, 0);
    EXPECT_EQ(cmd.GetRayHitSurface(ray, 0), cmd.GetMeshSurface(mesh, 0));
    cmd.KillEnt(mesh);
    Tick();
    ExpectHits(ray, from, to, {{0, 0.5f, kUp}});
    EXPECT_EQ(cmd.GetRayHitSurface(ray, 0), 0u);
    EXPECT_EQ(cmd.GetRayHitTriangle(ray, 0), 1);
    cmd.KillRay(ray);
}

// Rays made, read and killed on the main thread while the thread steps and bodies, worlds and mesh
// shapes are made, killed and edited.
TEST_F(RayTest, ChurnWhileTheThreadSteps) {
    UseThread(true);
    cmd.SetCollisions(1, 1, 0, 0, 0);
    const Quad quad{-5, -5, 5, 5, -2, true};
    const std::uintptr_t mesh = MakeQuadMesh({quad});
    cmd.AddEntBoxShape(mesh, 0.1f, 0.1f, 0.1f, 0);
    cmd.AddEntMeshShape(mesh, 0);
    cmd.CollisionEnt(mesh, 1, 0);
    std::vector<std::uintptr_t> bodies, rays;
    for (int i = 0; i < 120; ++i) {
        bodies.push_back(MakeBody({static_cast<float>(i % 7) - 3, 1, 0}, {0.3f, 0.3f, 0.3f}, i % 2 ? 1.0f : 0.0f, 1));
        rays.push_back(cmd.MakeRay(-4, 3, 0, 4, -3, 0, i % 3 == 0 ? 0 : 1, 0));
        rays.push_back(cmd.MakeRayForEnt(0, 5, 0, 0, -5, 0, bodies.back()));
        if (i % 3 == 0) {
            const std::uintptr_t ray = rays[rays.size() / 2];
            for (std::int32_t n = 0; n < cmd.GetRayHitCount(ray); ++n) {
                cmd.GetRayHitEnt(ray, n);
                cmd.GetRayHitSurface(ray, n);
            }
        }
        if (i % 4 == 0) {
            cmd.KillEnt(bodies.front());
            bodies.erase(bodies.begin());
            cmd.KillRay(rays.front());
            rays.erase(rays.begin());
        }
        if (i % 5 == 0) MoveQuad(mesh, 0, quad, -2.0f + 0.01f * i);
        if (i % 10 == 0) {
            const std::uintptr_t other = cmd.MakeWorld();
            const std::uintptr_t body = MakeBody({0, 0, 0}, {1, 1, 1}, 1.0f, 1);
            cmd.SetEntWorld(body, other);
            cmd.CollisionEnt(body, 0, 0);
            cmd.CollisionEnt(body, 1, 0);
            rays.push_back(cmd.MakeRay(0, 5, 0, 0, -5, 0, 0, other));
            cmd.KillWorld(other);
        }
        if (i % 2 == 0) Tick();
    }
    for (std::uintptr_t ray : rays) cmd.GetRayHitCount(ray);
    cmd.KillAllRays(rays.back());
    EXPECT_EQ(LiveRayCount(), 0u);
}

}  // namespace
}  // namespace orv::physics::test
