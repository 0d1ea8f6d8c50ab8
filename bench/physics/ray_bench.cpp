// Rays into a world of 1,000 boxes and a 100,000-triangle mesh: 10,000 rays a tick made, counted,
// read and killed through a command table bound with validating entries (without the physics
// thread, so each is cast by its creator), against rayTest with an equal all-hits callback on the
// same world. And the collision data of the mesh built by the mesh-shape code (rebuild, shape
// build and swap) against the same tree built directly from copies of the same surfaces. Building
// the scene is not timed; the repetitions run interleaved.

#include <benchmark/benchmark.h>
#include <btBulletDynamicsCommon.h>

#include <cstdlib>
#include <cstring>
#include <mutex>
#include <vector>

#include "bench/support/physics_worlds.h"
#include "bench/support/summary_lines.h"
#include "bench/support/validating_cells.h"
#include "geometry/meshes/mesh_ports.h"
#include "geometry/meshes/surface_record.h"
#include "physics/core/physics_locks.h"
#include "physics/core/physics_world.h"
#include "physics/meshes/mesh_collision_data.h"
#include "physics/rays/ray_queries.h"
#include "scene/entities/entity_record.h"
#include "scene/worlds/world_record.h"

namespace {

using namespace orv;

constexpr int kBoxes = 1000;
constexpr int kRays = 10000;
constexpr int kGrid = 158;  // quads a side of each of the mesh's two surfaces: 2 x 2 x 158^2 triangles

// The ends of ray i: from above the scene down through it, spread by a fixed sequence.
struct Ends {
    btVector3 from, to;
};
std::vector<Ends> MakeEnds() {
    std::vector<Ends> ends;
    std::uint32_t seed = 12345;
    auto next = [&] {
        seed = seed * 1664525u + 1013904223u;
        return static_cast<float>(seed >> 8) / static_cast<float>(1u << 24);
    };
    for (int i = 0; i < kRays; ++i) {
        const float x = next() * 30 - 15, z = next() * 30 - 15;
        ends.push_back({btVector3(x, 40, z), btVector3(x + next() * 4 - 2, -10, z + next() * 4 - 2)});
    }
    return ends;
}

// The all-hits callback a program would write on Bullet: hits sorted by fraction with their
// points, normals, parts and triangles.
struct PlainHits : btCollisionWorld::RayResultCallback {
    struct Hit {
        const btCollisionObject* object;
        btVector3 normal, point;
        float fraction;
        int part, triangle;
    };
    PlainHits(const btVector3& f, const btVector3& t) : from(f), to(t) {}
    btScalar addSingleResult(btCollisionWorld::LocalRayResult& r, bool inWorld) override {
        Hit hit{r.m_collisionObject,
                inWorld ? r.m_hitNormalLocal : r.m_collisionObject->getWorldTransform().getBasis() * r.m_hitNormalLocal,
                (1 - r.m_hitFraction) * from + r.m_hitFraction * to,
                r.m_hitFraction,
                r.m_localShapeInfo ? r.m_localShapeInfo->m_shapePart : 0,
                r.m_localShapeInfo ? r.m_localShapeInfo->m_triangleIndex : 0};
        hits.push_back(hit);
        for (int i = hits.size() - 2; i >= 0 && hit.fraction < hits[i].fraction; --i) hits.swap(i, i + 1);
        return 1.0f;
    }
    btVector3 from, to;
    btAlignedObjectArray<Hit> hits;
};

class Scene {
 public:
    Scene() {
        physics::ExecutorPorts executor;
        bench::EnginePhysics::UseMeshShapes(executor);
        physics::FillRayExecutorPorts(executor);
        physics::SetExecutorPorts(executor);
        physics_.Start();
        const client::CommandCells& cmd = bench::ValidatingCells();
        cmd.SetCollisions(1, 1, 0, 0, 0);
        world_ = scene::InitWorld();
        for (int i = 0; i < kBoxes; ++i) {
            const std::uintptr_t h = cmd.MakePivot(0);
            cmd.PositionEnt(h, static_cast<float>(i % 10) * 3 - 13.5f, static_cast<float>(i / 100) * 3 + 2,
                            static_cast<float>((i / 10) % 10) * 3 - 13.5f, 1);
            cmd.AddEntBoxShape(h, 0.5f, 0.5f, 0.5f, 0);
            cmd.CollisionEnt(h, 1, 0);
        }
        mesh_ = cmd.MakeMesh(0);
        for (int s = 0; s < 2; ++s) {
            const std::uintptr_t surface = cmd.MakeSurface(mesh_, 0);
            const float x0 = s == 0 ? -16.0f : 0.0f;
            for (int j = 0; j <= kGrid; ++j)
                for (int i = 0; i <= kGrid; ++i) {
                    const float x = x0 + 16.0f * i / kGrid, z = -16.0f + 32.0f * j / kGrid;
                    cmd.AddSurfaceVertex(surface, x, 0.3f * static_cast<float>((i + j) % 5), z, 0, 0);
                }
            for (int j = 0; j < kGrid; ++j)
                for (int i = 0; i < kGrid; ++i) {
                    const int v = j * (kGrid + 1) + i;
                    cmd.AddSurfaceTriangle(surface, v, v + 1, v + kGrid + 2);
                    cmd.AddSurfaceTriangle(surface, v, v + kGrid + 2, v + kGrid + 1);
                }
        }
        cmd.AddEntMeshShape(mesh_, 0);
        cmd.CollisionEnt(mesh_, 1, 0);
        physics::PhysicsEngineSubsystems& engine = physics_.engine();
        engine.PreparePhysicsFrame();
        engine.RunPhysicsCommandExecutor();
        engine.StepEveryPhysicsWorld(1.0f / 60.0f);
    }
    Scene(const Scene&) = delete;
    Scene& operator=(const Scene&) = delete;

    btCollisionWorld& PhysicsWorld() { return *world_->physicsWorld; }
    geometry::MeshEntity& Mesh() {
        return *static_cast<geometry::MeshEntity*>(reinterpret_cast<scene::EntityRecord*>(mesh_));
    }

 private:
    bench::EnginePhysics physics_{[] { return 1u; }};
    scene::WorldRecord* world_ = nullptr;
    std::uintptr_t mesh_ = 0;
};

Scene& TheScene() {
    static Scene* scene = new Scene;  // lives until the process ends
    return *scene;
}

const std::vector<Ends>& TheEnds() {
    static const std::vector<Ends> ends = MakeEnds();
    return ends;
}

void EngineRays(benchmark::State& state) {
    TheScene();
    const client::CommandCells& cmd = bench::ValidatingCells();
    double sum = 0;
    std::int64_t hits = 0;
    for (auto _ : state) {
        for (const Ends& e : TheEnds()) {
            const std::uintptr_t ray =
                cmd.MakeRay(e.from.x(), e.from.y(), e.from.z(), e.to.x(), e.to.y(), e.to.z(), 0, 0);
            const std::int32_t count = cmd.GetRayHitCount(ray);
            hits += count;
            if (count > 0) sum += cmd.GetRayHitPosY(ray, 0) + static_cast<double>(cmd.GetRayHitEnt(ray, 0) != 0);
            cmd.KillRay(ray);
        }
    }
    benchmark::DoNotOptimize(sum);
    state.counters["hits_per_ray"] = static_cast<double>(hits) / (static_cast<double>(state.iterations()) * kRays);
}

void PlainRayTest(benchmark::State& state) {
    btCollisionWorld& world = TheScene().PhysicsWorld();
    double sum = 0;
    std::int64_t hits = 0;
    for (auto _ : state) {
        std::lock_guard step(physics::StepLock());
        for (const Ends& e : TheEnds()) {
            PlainHits callback(e.from, e.to);
            callback.m_collisionFilterGroup = -1;
            callback.m_collisionFilterMask = -1;
            world.rayTest(e.from, e.to, callback);
            hits += callback.hits.size();
            if (callback.hits.size() > 0)
                sum += callback.hits[0].point.y() + static_cast<double>(callback.hits[0].object != nullptr);
        }
    }
    benchmark::DoNotOptimize(sum);
    state.counters["hits_per_ray"] = static_cast<double>(hits) / (static_cast<double>(state.iterations()) * kRays);
}

// The mesh's collision data rebuilt through the mesh-shape code: the data, the entity's new shape
// staged, and the swap pass that puts it in and frees the old data.
void EngineMeshData(benchmark::State& state) {
    geometry::MeshEntity& mesh = TheScene().Mesh();
    for (auto _ : state) {
        geometry::MarkMeshCollisionDirty(mesh.meshData);
        physics::RebuildMeshCollisionData(*mesh.meshData);
        physics::BuildEntMeshShape(mesh, true);
        std::lock_guard step(physics::StepLock());
        physics::ApplyPendingShapeSwaps();
    }
}

// The same tree built directly from copies of the same surfaces, and freed.
void DirectMeshData(benchmark::State& state) {
    const geometry::MeshData& data = *TheScene().Mesh().meshData;
    for (auto _ : state) {
        auto* array = new btTriangleIndexVertexArray();
        std::vector<void*> blocks;
        for (std::uint32_t s = 0; s < data.surfaceCount; ++s) {
            const geometry::SurfaceRecord& surface = *geometry::MeshSurfaceAt(data, s);
            const std::size_t indexBytes = std::size_t{surface.triangleCount} * 6;
            const std::size_t vertexBytes = std::size_t{surface.vertexCount} * render::kEngineVertexSize;
            void* indices = std::malloc(indexBytes);
            void* vertices = std::malloc(vertexBytes);
            std::memcpy(indices, surface.indices, indexBytes);
            std::memcpy(vertices, surface.vertices, vertexBytes);
            blocks.push_back(indices);
            blocks.push_back(vertices);
            btIndexedMesh part;
            part.m_numTriangles = static_cast<int>(surface.triangleCount);
            part.m_triangleIndexBase = static_cast<const unsigned char*>(indices);
            part.m_triangleIndexStride = 6;
            part.m_numVertices = static_cast<int>(surface.vertexCount);
            part.m_vertexBase = static_cast<const unsigned char*>(vertices);
            part.m_vertexStride = static_cast<int>(render::kEngineVertexSize);
            part.m_indexType = PHY_SHORT;
            part.m_vertexType = PHY_FLOAT;
            array->addIndexedMesh(part, PHY_SHORT);
        }
        auto* tree = new btBvhTriangleMeshShape(array, true, true);
        benchmark::DoNotOptimize(tree);
        delete tree;
        delete array;
        for (void* block : blocks) std::free(block);
    }
}

BENCHMARK(EngineRays)->Unit(benchmark::kMillisecond);
BENCHMARK(PlainRayTest)->Unit(benchmark::kMillisecond);
BENCHMARK(EngineMeshData)->Unit(benchmark::kMillisecond);
BENCHMARK(DirectMeshData)->Unit(benchmark::kMillisecond);

const bool kRayRatio = bench::AddRatioLine(
    {"10,000 rays through commands / rayTest with an all-hits callback", "EngineRays", "PlainRayTest", 1.2});
const bool kDataRatio = bench::AddRatioLine(
    {"mesh collision data of 100,000 triangles / the tree built directly", "EngineMeshData", "DirectMeshData", 1.1});

}  // namespace
