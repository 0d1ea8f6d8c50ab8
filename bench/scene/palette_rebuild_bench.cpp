// The palette rebuild of a skinned mesh of 100,000 triangles (four surfaces of 25,000, one brush,
// each with 60 bones bound and every vertex weighted with two neighbouring bones) against a plain
// copy of the same vertex and index arrays (new arrays, memcpy). The rebuild runs under the blend
// values saving uses (3 fixed matrices: many small batches) and under those of the Direct3D 11
// stand-in (indexed blending, a palette of 110: few large batches); a model load or save pays it
// once per mesh.
//
// Each iteration rebuilds a fresh mesh: making it (outside the timing) copies the prepared arrays
// into new surfaces and binds the bones. The repetitions run interleaved.

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <cstring>
#include <vector>

#include "bench/support/engine_start.h"
#include "bench/support/grid_indices.h"
#include "bench/support/summary_lines.h"
#include "geometry/merging/load_flags.h"
#include "geometry/merging/surface_merging.h"
#include "geometry/meshes/mesh_data.h"
#include "geometry/meshes/mesh_entity.h"
#include "geometry/meshes/surface_bones.h"
#include "geometry/meshes/surface_record.h"
#include "scene/bones/bone_record.h"

namespace {

using namespace orv;

constexpr int kSurfaces = 4;
constexpr int kColumns = 125;  // quads across: 125 x 100 quads = 25,000 triangles a surface
constexpr int kRows = 100;
constexpr int kBones = 60;

struct Arrays {
    std::vector<render::EngineVertex> vertices;
    std::vector<std::uint16_t> indices;
};

// A grid whose column band picks the two bones a vertex follows.
Arrays MakeSkinnedGrid(int surface) {
    Arrays grid;
    for (int j = 0; j <= kRows; ++j)
        for (int i = 0; i <= kColumns; ++i) {
            render::EngineVertex v{};
            v.position[0] = static_cast<float>(i);
            v.position[1] = static_cast<float>(j);
            v.position[2] = static_cast<float>(surface);
            v.normal[2] = -1.0f;
            v.diffuse = 0xFFFFFFFFu;
            const float band = static_cast<float>(i) * (kBones - 1) / kColumns;
            const int first = static_cast<int>(band);
            const float t = band - static_cast<float>(first);
            v.boneIndices[0] = static_cast<std::uint8_t>(first + 1);
            v.boneIndices[1] = static_cast<std::uint8_t>(first + 2 <= kBones ? first + 2 : first + 1);
            v.blendWeights[0] = 1.0f - t;
            v.blendWeights[1] = t;
            grid.vertices.push_back(v);
        }
    grid.indices = bench::GridIndices(kColumns, kRows);
    return grid;
}

const std::vector<Arrays>& Grids() {
    static const std::vector<Arrays> grids = [] {
        std::vector<Arrays> g;
        for (int s = 0; s < kSurfaces; ++s) g.push_back(MakeSkinnedGrid(s));
        return g;
    }();
    return grids;
}

// The bones, made once in the started engine; null when either could not be made.
const std::vector<scene::BoneRecord*>* EngineBones() {
    static std::vector<scene::BoneRecord*> bones;
    static const bool started = [] {
        if (!bench::StartEngine(320, 240)) return false;
        for (int b = 0; b < kBones; ++b) {
            bones.push_back(scene::CreateBone(nullptr));
            if (bones.back() == nullptr) return false;
        }
        return true;
    }();
    return started ? &bones : nullptr;
}

geometry::MeshEntity* MakeSkinnedMesh(const std::vector<scene::BoneRecord*>& bones) {
    geometry::MeshEntity* mesh = geometry::CreateMesh(nullptr);
    float offset[16] = {};
    offset[0] = offset[5] = offset[10] = offset[15] = 1.0f;
    for (const Arrays& grid : Grids()) {
        geometry::SurfaceRecord* surface = geometry::NewSurface();
        const auto vertices = static_cast<std::uint32_t>(grid.vertices.size());
        const auto triangles = static_cast<std::uint32_t>(grid.indices.size() / 3);
        geometry::ReserveSurfaceArrays(*surface, vertices, triangles);
        std::memcpy(surface->vertices, grid.vertices.data(), grid.vertices.size() * sizeof(render::EngineVertex));
        std::memcpy(surface->indices, grid.indices.data(), grid.indices.size() * 2);
        surface->vertexCount = vertices;
        surface->triangleCount = triangles;
        geometry::AttachSurfaceToMeshData(*mesh->meshData, *surface);
        for (int b = 0; b < kBones; ++b) geometry::BindSurfaceBone(*surface, bones[b], b + 1, offset);
    }
    return mesh;
}

void Rebuild(benchmark::State& state, const geometry::BlendValues& blend) {
    const std::vector<scene::BoneRecord*>* bones = EngineBones();
    if (bones == nullptr) {
        state.SkipWithError("no engine device");
        return;
    }
    bool failed = false;
    std::uint32_t surfaces = 0;
    for (auto _ : state) {
        state.PauseTiming();
        geometry::MeshEntity* mesh = MakeSkinnedMesh(*bones);
        state.ResumeTiming();
        {
            geometry::ScopedEntFileOverride scope(0, blend);
            failed |= !geometry::MergeSkinnedMeshSurfaces(*mesh, false);
        }
        state.PauseTiming();
        surfaces = mesh->meshData->surfaceCount;
        failed |= mesh->meshData->triangleTotal != kSurfaces * 2 * kRows * kColumns;
        geometry::DestroyMeshEnt(*mesh);
        state.ResumeTiming();
    }
    if (failed) state.SkipWithError("a rebuild failed");
    state.counters["surfaces"] = surfaces;
    state.SetItemsProcessed(state.iterations() * kSurfaces * 2 * kRows * kColumns);
}

void Palette_RebuildFixed3(benchmark::State& state) { Rebuild(state, geometry::kCompactionBlendValues); }
BENCHMARK(Palette_RebuildFixed3)->Unit(benchmark::kMillisecond);

constexpr geometry::BlendValues kIndexedBlendValues{3, 255, 256};
void Palette_RebuildIndexed(benchmark::State& state) { Rebuild(state, kIndexedBlendValues); }
BENCHMARK(Palette_RebuildIndexed)->Unit(benchmark::kMillisecond);

// The same arrays copied into new ones.
void Palette_PlainCopy(benchmark::State& state) {
    for (auto _ : state) {
        for (const Arrays& grid : Grids()) {
            const std::size_t vertexBytes = grid.vertices.size() * sizeof(render::EngineVertex);
            const std::size_t indexBytes = grid.indices.size() * 2;
            void* vertices = std::malloc(vertexBytes);
            void* indices = std::malloc(indexBytes);
            std::memcpy(vertices, grid.vertices.data(), vertexBytes);
            std::memcpy(indices, grid.indices.data(), indexBytes);
            benchmark::DoNotOptimize(vertices);
            benchmark::DoNotOptimize(indices);
            benchmark::ClobberMemory();
            std::free(vertices);
            std::free(indices);
        }
    }
    state.SetItemsProcessed(state.iterations() * kSurfaces * 2 * kRows * kColumns);
}
BENCHMARK(Palette_PlainCopy)->Unit(benchmark::kMillisecond);

const bool kFixedRatio = bench::AddRatioLine(
    {"palette rebuild (3 fixed matrices) / plain copy", "Palette_RebuildFixed3", "Palette_PlainCopy", 100});
const bool kIndexedRatio = bench::AddRatioLine(
    {"palette rebuild (indexed, 110) / plain copy", "Palette_RebuildIndexed", "Palette_PlainCopy", 100});

}  // namespace
