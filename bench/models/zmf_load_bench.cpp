// Loading a 100,000-triangle native model (.zmf) with LoadAnimEnt (flags 2: no upload) into the
// engine with one DX window, against a plain fread of the same file as the floor, and against the
// model library reading the same geometry from a binary .x file that it wrote itself
// (D3DXLoadMeshFromXA into a system-memory mesh), and against assimp importing that same binary .x
// file (aiImportFile, triangulating). All four read the whole file from open to close.
//
// The model: two surfaces of 50,000 triangles each (rippled 125 x 200 cell grids), vertices in the
// full 112-byte layout (normals, colours, two texture-coordinate pairs), one brush; the .x file
// holds the same positions, normals and first coordinate pair in one mesh with two materials. The
// files are written by the fixture builder and the model library before timing starts. The
// repetitions run interleaved.

#include <assimp/cimport.h>
#include <assimp/postprocess.h>
#include <assimp/scene.h>
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "bench/support/model_grid.h"
#include "bench/support/model_load_engine.h"
#include "bench/support/summary_lines.h"
#include "platform/d3dx9/model/model_functions.h"
#include "platform/d3dx9/model/model_objects.h"
#include "tests/support/builders/zmf_builder.h"
#include "tests/support/system/scratch_folder.h"

namespace {

using namespace orv;
namespace d3dx = platform::d3dx9;

constexpr int kTriangles = bench::kGridModelTriangles;

// The files: made once, removed when the program ends (also when a write failed half-way); a path
// is empty when its file could not be made.
const std::string& ZmfPath() {
    static const std::string file = test::ProgramScratchFolder().File("model.zmf");
    static const std::string path = [] {
        test::ZmfBuilder builder;
        test::ZmfBrush brush;
        const test::ZmfRef brushRef = builder.AddBrush(brush);
        test::ZmfMesh mesh;
        for (int s = 0; s < bench::kGridSurfaces; ++s) {
            test::ZmfSurface surface;
            surface.brush = brushRef;
            for (int r = 0; r <= bench::kGridRows; ++r) {
                for (int c = 0; c <= bench::kGridColumns; ++c) {
                    const bench::GridPoint p = bench::GridPointAt(s, r, c);
                    test::ZmfVertex v;
                    std::memcpy(v.position, p.position, sizeof v.position);
                    std::memcpy(v.normal, p.normal, sizeof v.normal);
                    v.uv[0][0] = v.uv[1][0] = p.u;
                    v.uv[0][1] = v.uv[1][1] = p.v;
                    surface.vertices.push_back(v);
                }
            }
            bench::ForEachGridCell([&](std::uint32_t a, std::uint32_t b, std::uint32_t c) {
                surface.indices.insert(
                    surface.indices.end(),
                    {static_cast<std::uint16_t>(a), static_cast<std::uint16_t>(b), static_cast<std::uint16_t>(c)});
            });
            mesh.surfaces.push_back(std::move(surface));
        }
        test::ZmfEntity entity;
        entity.kind = 2;
        entity.geometry = builder.AddMesh(mesh);
        builder.AddEntry(builder.AddEntity(entity));
        return test::WriteZmfFile(file, builder.Build()) ? file : std::string();
    }();
    return path;
}

const std::string& XPath() {
    static const std::string file = test::ProgramScratchFolder().File("model.x");
    static const std::string path = bench::WriteGridXFile(file, d3dx::D3DXF_FILEFORMAT_BINARY) ? file : std::string();
    return path;
}

void ZmfLoad_LoadAnimEnt(benchmark::State& state) { bench::TimeModelLoads(state, ZmfPath(), true, kTriangles); }
BENCHMARK(ZmfLoad_LoadAnimEnt)->Unit(benchmark::kMillisecond);

void ZmfLoad_PlainFread(benchmark::State& state) {
    if (ZmfPath().empty()) {
        state.SkipWithError("the file could not be made");
        return;
    }
    std::vector<char> buffer;
    bool failed = false;
    for (auto _ : state) {
        std::FILE* file = std::fopen(ZmfPath().c_str(), "rb");
        if (file == nullptr) {
            failed = true;
            continue;
        }
        std::fseek(file, 0, SEEK_END);
        buffer.resize(static_cast<std::size_t>(std::ftell(file)));
        std::fseek(file, 0, SEEK_SET);
        failed |= std::fread(buffer.data(), 1, buffer.size(), file) != buffer.size();
        std::fclose(file);
        benchmark::DoNotOptimize(buffer.data());
    }
    if (failed) state.SkipWithError("a read failed");
}
BENCHMARK(ZmfLoad_PlainFread)->Unit(benchmark::kMillisecond);

void ZmfLoad_BinaryXModelLibrary(benchmark::State& state) {
    if (XPath().empty()) {
        state.SkipWithError("the .x file could not be made");
        return;
    }
    static char deviceCell;
    auto* device = reinterpret_cast<platform::d3d9::Device9*>(&deviceCell);
    bool failed = false;
    for (auto _ : state) {
        d3dx::XMesh* mesh = nullptr;
        d3dx::XBuffer* materials = nullptr;
        d3dx::DWORD count = 0;
        failed |=
            d3dx::D3DXLoadMeshFromXA(XPath().c_str(), 0x111, device, nullptr, &materials, nullptr, &count, &mesh) != 0;
        state.PauseTiming();
        if (mesh != nullptr) mesh->Release();
        if (materials != nullptr) materials->Release();
        state.ResumeTiming();
    }
    if (failed) state.SkipWithError("a load failed");
}
BENCHMARK(ZmfLoad_BinaryXModelLibrary)->Unit(benchmark::kMillisecond);

void ZmfLoad_BinaryXAssimp(benchmark::State& state) {
    if (XPath().empty()) {
        state.SkipWithError("the .x file could not be made");
        return;
    }
    bool failed = false;
    for (auto _ : state) {
        const aiScene* scene = aiImportFile(XPath().c_str(), aiProcess_Triangulate);
        failed |= scene == nullptr;
        state.PauseTiming();
        if (scene != nullptr) aiReleaseImport(scene);
        state.ResumeTiming();
    }
    if (failed) state.SkipWithError("assimp refused the file");
}
BENCHMARK(ZmfLoad_BinaryXAssimp)->Unit(benchmark::kMillisecond);

// The goal: faster than assimp.
const bool kRatios =
    orv::bench::AddRatioLine({"LoadAnimEnt / fread", "ZmfLoad_LoadAnimEnt", "ZmfLoad_PlainFread", 20.0}) &&
    orv::bench::AddRatioLine(
        {"LoadAnimEnt / binary .x read", "ZmfLoad_LoadAnimEnt", "ZmfLoad_BinaryXModelLibrary", 1.0}) &&
    orv::bench::AddRatioLine({"LoadAnimEnt / assimp, binary .x", "ZmfLoad_LoadAnimEnt", "ZmfLoad_BinaryXAssimp", 1.0});

}  // namespace
