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
#include <unistd.h>

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

#include "bench/support/model_load_engine.h"
#include "bench/support/summary_lines.h"
#include "platform/d3dx9/model/model_functions.h"
#include "platform/d3dx9/model/model_objects.h"

namespace {

using namespace orv;
namespace d3dx = platform::d3dx9;

constexpr int kSurfaces = 2;
constexpr int kColumns = 125;
constexpr int kRows = 200;
constexpr int kGridVertices = (kColumns + 1) * (kRows + 1);
constexpr int kGridTriangles = kColumns * kRows * 2;
constexpr int kTriangles = kSurfaces * kGridTriangles;  // 100,000

std::string ScratchPath(const char* name) {
    const char* dir = std::getenv("TMPDIR");
    return std::string(dir && *dir ? dir : "/tmp") + "/orv_x_load_bench_" + std::to_string(::getpid()) + "_" + name;
}

struct GridPoint {
    float position[3];
    float normal[3];
    float u, v;
};

GridPoint Point(int s, int r, int c) {
    GridPoint p{};
    const float x = static_cast<float>(s * kColumns + c) * 0.731f - 90.0f;
    const float z = static_cast<float>(r) * 0.577f - 50.5f;
    p.position[0] = x;
    p.position[1] = 12.5f * std::sin(x * 0.05f) * std::cos(z * 0.07f);
    p.position[2] = z;
    const float nx = -0.625f * std::cos(x * 0.05f) * std::cos(z * 0.07f);
    const float nz = 0.875f * std::sin(x * 0.05f) * std::sin(z * 0.07f);
    const float length = std::sqrt(nx * nx + 1.0f + nz * nz);
    p.normal[0] = nx / length;
    p.normal[1] = 1.0f / length;
    p.normal[2] = nz / length;
    p.u = static_cast<float>(c) / kColumns;
    p.v = static_cast<float>(r) / kRows;
    return p;
}

// The grid's two triangles of a cell, as vertex numbers within the surface.
template <class Emit>
void ForEachCell(Emit emit) {
    for (int r = 0; r < kRows; ++r) {
        for (int c = 0; c < kColumns; ++c) {
            const auto a = static_cast<std::uint32_t>(r * (kColumns + 1) + c);
            const std::uint32_t b = a + 1, d = a + kColumns + 1, e = d + 1;
            emit(a, d, b);
            emit(b, d, e);
        }
    }
}

std::string WriteXFile(d3dx::DWORD format, const char* fileName) {
    {
        static char deviceCell;
        auto* device = reinterpret_cast<platform::d3d9::Device9*>(&deviceCell);
        d3dx::XMesh* mesh = nullptr;
        if (d3dx::D3DXCreateMeshFVF(kTriangles, kSurfaces * kGridVertices, 0x111, 0x112, device, &mesh) != 0) return {};
        void* vertexBytes = nullptr;
        void* indexBytes = nullptr;
        d3dx::DWORD* attributes = nullptr;
        mesh->LockVertexBuffer(0, &vertexBytes);
        mesh->LockIndexBuffer(0, &indexBytes);
        mesh->LockAttributeBuffer(0, &attributes);
        auto* vertices = static_cast<GridPoint*>(vertexBytes);
        auto* indices = static_cast<std::uint32_t*>(indexBytes);
        std::size_t face = 0;
        for (int s = 0; s < kSurfaces; ++s) {
            const auto base = static_cast<std::uint32_t>(s * kGridVertices);
            for (int r = 0; r <= kRows; ++r)
                for (int c = 0; c <= kColumns; ++c) vertices[base + r * (kColumns + 1) + c] = Point(s, r, c);
            ForEachCell([&](std::uint32_t a, std::uint32_t b, std::uint32_t c) {
                indices[3 * face] = base + a;
                indices[3 * face + 1] = base + b;
                indices[3 * face + 2] = base + c;
                attributes[face++] = static_cast<d3dx::DWORD>(s);
            });
        }
        mesh->UnlockAttributeBuffer();
        mesh->UnlockIndexBuffer();
        mesh->UnlockVertexBuffer();
        d3dx::XMaterial materials[kSurfaces] = {};
        for (d3dx::XMaterial& m : materials) m.MatD3D.Diffuse = {1, 1, 1, 1};
        char name[8] = "grid";
        d3dx::XMeshContainer container{};
        container.Name = name;
        container.MeshData = {d3dx::D3DXMESHTYPE_MESH, mesh};
        container.pMaterials = materials;
        container.NumMaterials = kSurfaces;
        d3dx::XFrame frame{};
        frame.Name = name;
        frame.TransformationMatrix = platform::d3d9::kIdentityMatrix9;
        frame.pMeshContainer = &container;
        const std::string made = ScratchPath(fileName);
        const bool saved = d3dx::D3DXSaveMeshHierarchyToFileA(made.c_str(), format, &frame, nullptr, nullptr) == 0;
        mesh->Release();
        return saved ? made : std::string();
    }
}

// A file the program made, removed when the program ends.
struct ScratchFile {
    std::string path;
    ~ScratchFile() {
        if (!path.empty()) ::unlink(path.c_str());
    }
};

const std::string& TextPath() {
    static const ScratchFile file{WriteXFile(d3dx::D3DXF_FILEFORMAT_TEXT, "text.x")};
    return file.path;
}

const std::string& BinaryPath() {
    static const ScratchFile file{WriteXFile(d3dx::D3DXF_FILEFORMAT_BINARY, "binary.x")};
    return file.path;
}

void Load(benchmark::State& state, const std::string& path) {
    const client::CommandCells* cmd = orv::bench::ModelLoadEngine();
    if (cmd == nullptr || path.empty()) {
        state.SkipWithError("the engine or the file could not be made");
        return;
    }
    bool failed = false;
    for (auto _ : state) {
        const std::uintptr_t model = cmd->LoadEnt(path.c_str(), 0, 2);
        failed |= model == 0;
        state.PauseTiming();
        if (model != 0) cmd->KillEnt(model);
        state.ResumeTiming();
    }
    if (failed) state.SkipWithError("a load failed");
    state.counters["triangles"] = kTriangles;
}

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
