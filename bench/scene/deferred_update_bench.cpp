// One rendering step's deferred updates over 10,000 entities in three levels (100 pivots, 900
// pivots under them, 9,000 box meshes under those), every one moved in each tick: through the
// engine (the moves queue the entities, RunDeferredUpdates rebuilds their local and previous local
// matrices, own boxes, boxes in parent space, swept boxes and children boxes) against a plain loop
// over arrays that rebuilds the same matrices and transforms and merges the same boxes. The moves
// themselves are not timed.
//
// The ratio is the cost of the engine's bookkeeping (dirty lists, work bits, stamps, the box
// records with their corners). The repetitions run interleaved.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <array>
#include <cstdlib>
#include <vector>

#include "bench/support/engine_start.h"
#include "geometry/meshes/mesh_data.h"
#include "geometry/meshes/mesh_entity.h"
#include "geometry/meshes/surface_record.h"
#include "render/facade/frame/frame_state.h"
#include "render/math/matrix_ops.h"
#include "render/math/rotation.h"
#include "scene/bounds/deferred_updates.h"
#include "scene/entities/entity_record.h"
#include "scene/entities/entity_relink.h"
#include "scene/transforms/transform_commits.h"

namespace {

using namespace orv;
using render::Matrix4x4;
using render::Vector3;

constexpr int kTop = 100;
constexpr int kMiddle = 9;   // under each top pivot
constexpr int kLeaves = 10;  // under each middle pivot
constexpr int kCount = kTop + kTop * kMiddle + kTop * kMiddle * kLeaves;

// A position that changes every tick, different for every entity.
Vector3 PositionAt(int index, std::uint32_t tick) {
    const float t = static_cast<float>(tick % 64) * 0.25f;
    return {static_cast<float>(index % 7) + t, static_cast<float>(index % 5) - t, 0.5f * t};
}

// The engine's scene: every entity in creation order, parents before children.
struct EngineScene {
    std::vector<scene::EntityRecord*> entities;
    std::vector<scene::EntityRecord*> tops;

    EngineScene() {
        geometry::MeshEntity* source = geometry::CreateMesh(nullptr);
        if (source == nullptr) std::abort();
        geometry::SurfaceRecord* surface = geometry::NewSurface();
        geometry::AttachSurfaceToMeshData(*source->meshData, *surface);
        geometry::ReserveSurfaceArrays(*surface, 2, 0);
        for (int i = 0; i < 2; ++i) {
            render::EngineVertex& v = surface->vertices[surface->vertexCount++];
            v = {};
            v.position[0] = v.position[1] = v.position[2] = i == 0 ? -1.0f : 1.0f;
            geometry::NoteSurfaceVertexBounds(*surface, -1);
        }
        for (int t = 0; t < kTop; ++t) {
            scene::EntityRecord* top = scene::CreatePivot(nullptr);
            entities.push_back(top);
            tops.push_back(top);
            for (int m = 0; m < kMiddle; ++m) {
                scene::EntityRecord* middle = scene::CreatePivot(top);
                entities.push_back(middle);
                for (int l = 0; l < kLeaves; ++l) {
                    auto* leaf = new geometry::MeshEntity();
                    if (!scene::InitEntity(*leaf, scene::kKindMesh, nullptr, false) ||
                        !geometry::ShareMeshDataWithCopy(*leaf, *source))
                        std::abort();
                    scene::ReparentEnt(*leaf, middle, false);
                    leaf->setVisible(*leaf, true);
                    entities.push_back(leaf);
                }
            }
        }
        scene::DestroyEnt(*source);
        geometry::DrainChangedSurfaces();
        geometry::DrainDirtyMeshBounds();
        scene::RunDeferredUpdates();
    }
    ~EngineScene() {
        for (scene::EntityRecord* top : tops) scene::DestroyEnt(*top);  // children go with them
    }
};

void Deferred_EngineStep(benchmark::State& state) {
    if (!bench::StartEngine(64, 64)) {
        state.SkipWithError("no DX window");
        return;
    }
    EngineScene scene;
    std::uint32_t& frame = render::facade::Frame().frameCounter;
    for (auto _ : state) {
        state.PauseTiming();
        ++frame;
        for (std::size_t i = 0; i < scene.entities.size(); ++i)
            scene::SetEntPosition(*scene.entities[i], PositionAt(static_cast<int>(i), frame), false);
        state.ResumeTiming();
        scene::RunDeferredUpdates();
    }
    // The step did its work: every leaf's box in parent space sits at the leaf's last position.
    for (scene::EntityRecord* e : scene.entities) {
        const scene::BoundingBoxRecord& box = e->bounds[scene::kSetMesh][scene::kBlockBox].box;
        if (e->kind == scene::kKindMesh && (box.valid == 0 || box.low.x != e->position.x - 1.0f)) {
            state.SkipWithError("a box was not brought up to date");
            break;
        }
    }
    state.SetItemsProcessed(state.iterations() * kCount);
}
BENCHMARK(Deferred_EngineStep)->Unit(benchmark::kMillisecond);

// The plain loop: arrays of transforms and boxes, children after their parents, walked backwards so
// that every child is done before its parent.
struct Box {
    Vector3 low;
    Vector3 high;
    bool valid;
};

void Merge(Box& target, const Box& source) {
    if (!source.valid) return;
    if (!target.valid) {
        target = source;
        return;
    }
    target.low = {std::min(target.low.x, source.low.x), std::min(target.low.y, source.low.y),
                  std::min(target.low.z, source.low.z)};
    target.high = {std::max(target.high.x, source.high.x), std::max(target.high.y, source.high.y),
                   std::max(target.high.z, source.high.z)};
}

Box Transform(const Box& box, const Matrix4x4& m) {
    Box out{{}, {}, box.valid};
    if (!box.valid) return out;
    for (int i = 0; i < 8; ++i) {
        Vector3 c{(i & 3) < 2 ? box.low.x : box.high.x, i < 4 ? box.high.y : box.low.y,
                  (i & 1) != 0 ? box.low.z : box.high.z};
        render::TransformCoord(c, m);
        if (i == 0) {
            out.low = out.high = c;
        } else {
            out.low = {std::min(out.low.x, c.x), std::min(out.low.y, c.y), std::min(out.low.z, c.z)};
            out.high = {std::max(out.high.x, c.x), std::max(out.high.y, c.y), std::max(out.high.z, c.z)};
        }
    }
    return out;
}

void LocalMatrix(Matrix4x4& out, const Vector3& position, const render::EulerAngles& rotation, const Vector3& scale) {
    Matrix4x4 r;
    render::MatrixRotationEuler(r, rotation);
    Matrix4x4 s;
    render::Mat4Identity(s);
    s(0, 0) = scale.x;
    s(1, 1) = scale.y;
    s(2, 2) = scale.z;
    render::Mat3x3Multiply(out, s, r);
    out(3, 0) = position.x;
    out(3, 1) = position.y;
    out(3, 2) = position.z;
    out(3, 3) = 1.0f;
}

struct PlainScene {
    std::vector<int> parent;
    std::vector<Vector3> position, previous;
    std::vector<Box> children, childrenSwept, box, swept;
    std::vector<bool> mesh;

    PlainScene() {
        for (int t = 0; t < kTop; ++t) {
            const int top = Add(-1, false);
            for (int m = 0; m < kMiddle; ++m) {
                const int middle = Add(top, false);
                for (int l = 0; l < kLeaves; ++l) Add(middle, true);
            }
        }
    }
    int Add(int p, bool isMesh) {
        parent.push_back(p);
        position.push_back({});
        previous.push_back({});
        children.push_back({});
        childrenSwept.push_back({});
        box.push_back({});
        swept.push_back({});
        mesh.push_back(isMesh);
        return static_cast<int>(parent.size()) - 1;
    }
};

void Deferred_PlainLoop(benchmark::State& state) {
    PlainScene scene;
    const Box meshBox{{-1, -1, -1}, {1, 1, 1}, true};
    const render::EulerAngles noRotation{0, 0, 0};
    const Vector3 unitScale{1, 1, 1};
    std::uint32_t frame = 0;
    for (auto _ : state) {
        state.PauseTiming();
        ++frame;
        for (std::size_t i = 0; i < scene.parent.size(); ++i) {
            scene.previous[i] = scene.position[i];
            scene.position[i] = PositionAt(static_cast<int>(i), frame);
            scene.children[i] = scene.childrenSwept[i] = Box{{}, {}, false};
        }
        state.ResumeTiming();
        for (std::size_t i = scene.parent.size(); i-- > 0;) {
            const int p = scene.parent[i];
            if (p < 0) continue;  // a top-level entity keeps only its children boxes
            Box own = scene.children[i];
            Box source = scene.childrenSwept[i];
            if (scene.mesh[i]) {
                Merge(own, meshBox);
                Merge(source, meshBox);
            }
            if (!source.valid) source = own;
            Matrix4x4 local;
            Matrix4x4 previous;
            LocalMatrix(local, scene.position[i], noRotation, unitScale);
            LocalMatrix(previous, scene.previous[i], noRotation, unitScale);
            scene.box[i] = Transform(own, local);
            scene.swept[i] = Transform(source, local);
            Merge(scene.swept[i], Transform(source, previous));
            Merge(scene.children[static_cast<std::size_t>(p)], scene.box[i]);
            Merge(scene.childrenSwept[static_cast<std::size_t>(p)], scene.swept[i]);
        }
        benchmark::DoNotOptimize(scene.children.data());
    }
    state.SetItemsProcessed(state.iterations() * kCount);
}
BENCHMARK(Deferred_PlainLoop)->Unit(benchmark::kMillisecond);

}  // namespace
