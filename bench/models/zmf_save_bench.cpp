// SaveEnt of a 100,000-triangle mesh as a native model (.zmf) with flag 8 (the entity saved as it
// is, no working copy) and two texture sets, against fwrite of the same number of bytes followed by
// fflush and fsync. Both sides write the whole file from open to the file on the disk: the save
// syncs its part file before renaming it over the target, so the plain side syncs as well. The mesh
// is loaded from a file of the fixture builder before timing starts; the repetitions run
// interleaved.
//
// The model: two surfaces of 50,000 triangles each (125 x 200 cell grids) with normals, colours
// and two texture-coordinate pairs, one brush.

#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "bench/support/model_grid.h"
#include "bench/support/model_load_engine.h"
#include "bench/support/summary_lines.h"
#include "tests/support/builders/zmf_builder.h"
#include "tests/support/system/scratch_folder.h"

namespace {

using namespace orv;

constexpr int kTriangles = bench::kGridModelTriangles;
constexpr std::int32_t kSaveUnchanged = 8;
constexpr std::int32_t kTextureSets = 2;

std::vector<std::uint8_t> GridModel() {
    test::ZmfBuilder builder;
    const test::ZmfRef brush = builder.AddBrush(test::ZmfBrush{});
    test::ZmfMesh mesh;
    for (int s = 0; s < bench::kGridSurfaces; ++s) {
        test::ZmfSurface surface;
        surface.brush = brush;
        for (int r = 0; r <= bench::kGridRows; ++r) {
            for (int c = 0; c <= bench::kGridColumns; ++c) {
                // The grid's positions and texture coordinates, every normal straight up.
                const bench::GridPoint p = bench::GridPointAt(s, r, c);
                test::ZmfVertex v;
                std::memcpy(v.position, p.position, sizeof v.position);
                v.normal[1] = 1;
                v.uv[0][0] = v.uv[1][0] = p.u;
                v.uv[0][1] = v.uv[1][1] = p.v;
                surface.vertices.push_back(v);
            }
        }
        bench::ForEachGridCell([&](std::uint32_t a, std::uint32_t b, std::uint32_t c) {
            surface.indices.insert(surface.indices.end(), {static_cast<std::uint16_t>(a), static_cast<std::uint16_t>(b),
                                                           static_cast<std::uint16_t>(c)});
        });
        mesh.surfaces.push_back(std::move(surface));
    }
    test::ZmfEntity entity;
    entity.kind = 2;
    entity.geometry = builder.AddMesh(mesh);
    builder.AddEntry(builder.AddEntity(entity));
    return builder.Build();
}

// The engine of the model benchmarks and the loaded mesh, made once.
struct Scene {
    const client::CommandCells* cmd = nullptr;
    std::uintptr_t mesh = 0;
    std::size_t savedBytes = 0;
};

const Scene& TheScene() {
    static const Scene scene = [] {
        Scene made;
        const client::CommandCells* engine = bench::ModelLoadEngine();
        if (engine == nullptr) return made;
        const client::CommandCells& cells = *engine;
        // Both files go when this set-up ends, also when a write or the save failed half-way.
        const test::ScratchFolder folder;
        const std::string source = folder.File("source.zmf");
        if (!test::WriteZmfFile(source, GridModel())) return made;
        made.mesh = cells.LoadAnimEnt(source.c_str(), 0, 2);
        const std::string probe = folder.File("probe.zmf");
        if (made.mesh == 0 || cells.SaveEnt(made.mesh, probe.c_str(), kSaveUnchanged, kTextureSets) != 1) return made;
        made.savedBytes = std::filesystem::file_size(probe);
        made.cmd = &cells;
        return made;
    }();
    return scene;
}

void ZmfSave_SaveEnt(benchmark::State& state) {
    const Scene& scene = TheScene();
    if (scene.cmd == nullptr) {
        state.SkipWithError("the engine or the model could not be made");
        return;
    }
    const test::ScratchFolder folder;
    const std::string saved = folder.File("saved.zmf");
    bool failed = false;
    for (auto _ : state) failed |= scene.cmd->SaveEnt(scene.mesh, saved.c_str(), kSaveUnchanged, kTextureSets) != 1;
    if (failed) state.SkipWithError("a save failed");
    state.counters["triangles"] = kTriangles;
    state.counters["bytes"] = static_cast<double>(scene.savedBytes);
}
BENCHMARK(ZmfSave_SaveEnt)->Unit(benchmark::kMillisecond);

void ZmfSave_PlainFwriteFsync(benchmark::State& state) {
    const Scene& scene = TheScene();
    if (scene.cmd == nullptr) {
        state.SkipWithError("the engine or the model could not be made");
        return;
    }
    const std::vector<char> bytes(scene.savedBytes, 'z');
    const test::ScratchFolder folder;
    const std::string plain = folder.File("plain.bin");
    bool failed = false;
    for (auto _ : state) {
        std::FILE* file = std::fopen(plain.c_str(), "wb");
        if (file == nullptr) {
            failed = true;
            continue;
        }
        failed |= std::fwrite(bytes.data(), 1, bytes.size(), file) != bytes.size();
        failed |= std::fflush(file) != 0 || ::fsync(::fileno(file)) != 0;
        std::fclose(file);
    }
    if (failed) state.SkipWithError("a write failed");
}
BENCHMARK(ZmfSave_PlainFwriteFsync)->Unit(benchmark::kMillisecond);

const bool kRatio =
    orv::bench::AddRatioLine({"SaveEnt / fwrite + fsync", "ZmfSave_SaveEnt", "ZmfSave_PlainFwriteFsync", 2.0});

}  // namespace
