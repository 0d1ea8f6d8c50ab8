// Loading a 100,000-triangle DirectX .x file with LoadEnt (flags 2: no upload) into the engine
// with one DX window, in the text and in the binary encoding, against assimp's aiImportFile of the
// same file (triangulating). Both read the whole file from open to close.
//
// The model: two rippled grids of 50,000 triangles each (125 x 200 cells) with normals and one
// texture-coordinate pair, one mesh with two materials in one frame, written by the model
// library's writer before timing starts. The repetitions run interleaved.

#include <assimp/cimport.h>
#include <assimp/postprocess.h>
#include <assimp/scene.h>
#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstring>
#include <string>

#include "bench/support/model_grid.h"
#include "bench/support/model_load_engine.h"
#include "bench/support/summary_lines.h"
#include "tests/support/system/scratch_folder.h"

namespace {

using namespace orv;
namespace d3dx = platform::d3dx9;

constexpr int kTriangles = bench::kGridModelTriangles;

// The model grid saved as a .x file of the format, made once and removed when the program ends
// (also when the save failed half-way); the path is empty when it could not be saved.
const std::string& TextPath() {
    static const std::string file = test::ProgramScratchFolder().File("text.x");
    static const std::string path = bench::WriteGridXFile(file, d3dx::D3DXF_FILEFORMAT_TEXT) ? file : std::string();
    return path;
}

const std::string& BinaryPath() {
    static const std::string file = test::ProgramScratchFolder().File("binary.x");
    static const std::string path = bench::WriteGridXFile(file, d3dx::D3DXF_FILEFORMAT_BINARY) ? file : std::string();
    return path;
}

void Load(benchmark::State& state, const std::string& path) { bench::TimeModelLoads(state, path, false, kTriangles); }

void Assimp(benchmark::State& state, const std::string& path) {
    if (path.empty()) {
        state.SkipWithError("the file could not be made");
        return;
    }
    bool failed = false;
    for (auto _ : state) {
        const aiScene* scene = aiImportFile(path.c_str(), aiProcess_Triangulate);
        failed |= scene == nullptr;
        state.PauseTiming();
        if (scene != nullptr) aiReleaseImport(scene);
        state.ResumeTiming();
    }
    if (failed) state.SkipWithError("an import failed");
}

void XLoad_LoadEntText(benchmark::State& state) { Load(state, TextPath()); }
void XLoad_AssimpText(benchmark::State& state) { Assimp(state, TextPath()); }
void XLoad_LoadEntBinary(benchmark::State& state) { Load(state, BinaryPath()); }
void XLoad_AssimpBinary(benchmark::State& state) { Assimp(state, BinaryPath()); }
BENCHMARK(XLoad_LoadEntText)->Unit(benchmark::kMillisecond);
BENCHMARK(XLoad_AssimpText)->Unit(benchmark::kMillisecond);
BENCHMARK(XLoad_LoadEntBinary)->Unit(benchmark::kMillisecond);
BENCHMARK(XLoad_AssimpBinary)->Unit(benchmark::kMillisecond);

// The goal: faster than assimp (the project aims at a third of its time).
const bool kRatios =
    orv::bench::AddRatioLine({"LoadEnt / assimp, text .x", "XLoad_LoadEntText", "XLoad_AssimpText", 1.0}) &&
    orv::bench::AddRatioLine({"LoadEnt / assimp, binary .x", "XLoad_LoadEntBinary", "XLoad_AssimpBinary", 1.0});

}  // namespace
