// Loading a 100,000-triangle B3D model with LoadEnt (flags 2: no upload) into the engine with one
// DX window, against assimp importing the same file (no post-processing steps). Both read the whole
// file from open to close and build their in-memory model from it.
//
// The model: a flat grid of 224 x 224 cells (100,352 triangles over 50,625 vertices with normals and
// one texture-coordinate pair) in one mesh node, written by the tests' B3D writer before timing
// starts. The repetitions run interleaved.

#include <benchmark/benchmark.h>

#include <assimp/Importer.hpp>
#include <cstdint>
#include <string>
#include <vector>

#include "bench/support/model_load_engine.h"
#include "bench/support/summary_lines.h"
#include "tests/support/builders/b3d_builder.h"
#include "tests/support/system/disk_files.h"
#include "tests/support/system/scratch_folder.h"

namespace {

using namespace orv;

constexpr std::uint32_t kTriangles = 100000;

// The model's file, removed when the program ends.
const std::string& B3dPath() {
    static const std::string file = test::ProgramScratchFolder().File("model.b3d");
    static const bool written = [] {
        const std::vector<std::uint8_t> bytes = test::B3dGridFile(kTriangles);
        test::WriteDisk(file, std::string(bytes.begin(), bytes.end()));
        return true;
    }();
    (void)written;
    return file;
}

void B3dLoad_LoadEnt(benchmark::State& state) { bench::TimeModelLoads(state, B3dPath(), false, kTriangles); }
BENCHMARK(B3dLoad_LoadEnt)->Unit(benchmark::kMillisecond);

void B3dLoad_Assimp(benchmark::State& state) {
    bool failed = false;
    for (auto _ : state) {
        Assimp::Importer importer;
        failed |= importer.ReadFile(B3dPath(), 0) == nullptr;
        state.PauseTiming();
        importer.FreeScene();
        state.ResumeTiming();
    }
    if (failed) state.SkipWithError("an import failed");
}
BENCHMARK(B3dLoad_Assimp)->Unit(benchmark::kMillisecond);

const bool kRatios = orv::bench::AddRatioLine({"LoadEnt / assimp import", "B3dLoad_LoadEnt", "B3dLoad_Assimp", 1.0});

}  // namespace
