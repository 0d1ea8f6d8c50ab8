// The converter's save of a 392,000-triangle model as a text .x file against the same file written
// with plain fwrite of its text, formatted before timing starts.
//
// The model is what the converter's exporter hands the model library: one frame with a mesh
// container whose mesh has positions, normals and one texture-coordinate pair (32-bit indices), in
// 8 surfaces of 49,000 triangles (grids of 140 x 175 cells), each with its material. The engine
// side is D3DXSaveMeshHierarchyToFileA as the exporter calls it: the mesh read into a scene, the
// text written and the file put in place. The plain side writes the bytes that call wrote, in one
// fwrite, to a file of its own. Both sides write the whole file from open to close and let the
// system write it back to the disk when it will. The repetitions run interleaved
// (bench/support/interleaved_main.cpp), which prints the ratio of the medians' processor times at the end.

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>

#include "bench/support/summary_lines.h"
#include "platform/d3dx9/model/model_functions.h"
#include "platform/d3dx9/model/model_objects.h"
#include "tests/support/system/scratch_folder.h"

namespace {

namespace d3dx = orv::platform::d3dx9;

constexpr int kSurfaces = 8;
constexpr int kColumns = 140;
constexpr int kRows = 175;
constexpr int kGridVertices = (kColumns + 1) * (kRows + 1);
constexpr int kGridTriangles = kColumns * kRows * 2;
constexpr d3dx::DWORD kTriangles = kSurfaces * kGridTriangles;  // 392,000
constexpr d3dx::DWORD kVertices = kSurfaces * kGridVertices;
constexpr d3dx::DWORD kExportFvf = 0x112;    // position, normal, one texture-coordinate pair
constexpr d3dx::DWORD kMeshOptions = 0x111;  // system-memory buffers, 32-bit indices

struct ExportVertex {
    float position[3];
    float normal[3];
    float u, v;
};

// A frame holding the model, with what it owns; the mesh library keeps the device address only.
class Model {
 public:
    Model() {
        static char deviceCell;
        if (d3dx::D3DXCreateMeshFVF(kTriangles, kVertices, kMeshOptions, kExportFvf,
                                    reinterpret_cast<orv::platform::d3d9::Device9*>(&deviceCell), &mesh_) != 0)
            return;
        void* vertexBytes = nullptr;
        void* indexBytes = nullptr;
        d3dx::DWORD* attributes = nullptr;
        mesh_->LockVertexBuffer(0, &vertexBytes);
        mesh_->LockIndexBuffer(0, &indexBytes);
        mesh_->LockAttributeBuffer(0, &attributes);
        auto* vertices = static_cast<ExportVertex*>(vertexBytes);
        auto* indices = static_cast<std::uint32_t*>(indexBytes);
        std::size_t face = 0;
        for (int s = 0; s < kSurfaces; ++s) {
            // Each surface a rippled sheet of its own, placed side by side.
            const std::uint32_t base = static_cast<std::uint32_t>(s * kGridVertices);
            for (int r = 0; r <= kRows; ++r) {
                for (int c = 0; c <= kColumns; ++c) {
                    ExportVertex& v = vertices[base + static_cast<std::uint32_t>(r * (kColumns + 1) + c)];
                    const float x = static_cast<float>(s * kColumns + c) * 0.731f - 409.3f;
                    const float z = static_cast<float>(r) * 0.577f - 50.5f;
                    const float y = 12.5f * std::sin(x * 0.05f) * std::cos(z * 0.07f);
                    v.position[0] = x;
                    v.position[1] = y;
                    v.position[2] = z;
                    const float nx = -0.625f * std::cos(x * 0.05f) * std::cos(z * 0.07f);
                    const float nz = 0.875f * std::sin(x * 0.05f) * std::sin(z * 0.07f);
                    const float length = std::sqrt(nx * nx + 1.0f + nz * nz);
                    v.normal[0] = nx / length;
                    v.normal[1] = 1.0f / length;
                    v.normal[2] = nz / length;
                    v.u = static_cast<float>(c) / kColumns;
                    v.v = static_cast<float>(r) / kRows;
                }
            }
            for (int r = 0; r < kRows; ++r) {
                for (int c = 0; c < kColumns; ++c) {
                    const std::uint32_t a = base + static_cast<std::uint32_t>(r * (kColumns + 1) + c);
                    const std::uint32_t b = a + 1, d = a + kColumns + 1, e = d + 1;
                    const std::uint32_t corners[6] = {a, d, b, b, d, e};
                    std::memcpy(indices + face * 3, corners, sizeof corners);
                    attributes[face] = attributes[face + 1] = static_cast<d3dx::DWORD>(s);
                    face += 2;
                }
            }
        }
        mesh_->UnlockAttributeBuffer();
        mesh_->UnlockIndexBuffer();
        mesh_->UnlockVertexBuffer();
        for (int s = 0; s < kSurfaces; ++s) {
            d3dx::XMaterial& m = materials_[s];
            m = {};
            m.MatD3D.Diffuse = {0.2f + 0.1f * static_cast<float>(s), 0.8f, 0.5f, 1.0f};
            m.MatD3D.Specular = {0.3f, 0.3f, 0.3f, 1.0f};
            m.MatD3D.Power = 16.0f;
            textures_[s] = "surface" + std::to_string(s) + ".png";
            m.pTextureFilename = textures_[s].data();
        }
        container_.Name = containerName_;
        container_.MeshData = {d3dx::D3DXMESHTYPE_MESH, mesh_};
        container_.pMaterials = materials_;
        container_.NumMaterials = kSurfaces;
        frame_.Name = frameName_;
        frame_.TransformationMatrix = orv::platform::d3d9::kIdentityMatrix9;
        frame_.pMeshContainer = &container_;
    }
    ~Model() {
        if (mesh_ != nullptr) mesh_->Release();
    }
    Model(const Model&) = delete;
    Model& operator=(const Model&) = delete;

    const d3dx::XFrame* Root() const { return mesh_ != nullptr ? &frame_ : nullptr; }

 private:
    d3dx::XMesh* mesh_ = nullptr;
    d3dx::XMaterial materials_[kSurfaces];
    std::string textures_[kSurfaces];
    char containerName_[8] = "terrain";
    char frameName_[8] = "terrain";
    d3dx::XMeshContainer container_{};
    d3dx::XFrame frame_{};
};

const Model& TheModel() {
    static const Model model;
    return model;
}

// The text file the converter's save writes, read back once.
const std::string& SavedText() {
    static const std::string text = [] {
        const std::string path = orv::test::ProgramScratchFolder().File("reference.x");
        std::string bytes;
        if (TheModel().Root() != nullptr &&
            d3dx::D3DXSaveMeshHierarchyToFileA(path.c_str(), d3dx::D3DXF_FILEFORMAT_TEXT, TheModel().Root(), nullptr,
                                               nullptr) == 0) {
            std::ifstream file(path, std::ios::binary);
            bytes.assign(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
        }
        std::remove(path.c_str());
        return bytes;
    }();
    return text;
}

void Save_ConverterText(benchmark::State& state) {
    const d3dx::XFrame* root = TheModel().Root();
    if (root == nullptr || SavedText().empty()) {
        state.SkipWithError("the model could not be made or saved");
        return;
    }
    const std::string path = orv::test::ProgramScratchFolder().File("converter.x");
    bool failed = false;
    for (auto _ : state) {
        failed |=
            d3dx::D3DXSaveMeshHierarchyToFileA(path.c_str(), d3dx::D3DXF_FILEFORMAT_TEXT, root, nullptr, nullptr) != 0;
    }
    if (failed) state.SkipWithError("a save failed");
    std::remove(path.c_str());
    state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(SavedText().size()));
    state.counters["triangles"] = kTriangles;
}
BENCHMARK(Save_ConverterText)->Unit(benchmark::kMillisecond);

void Save_PlainFwrite(benchmark::State& state) {
    const std::string& text = SavedText();
    if (text.empty()) {
        state.SkipWithError("the model could not be made or saved");
        return;
    }
    const std::string path = orv::test::ProgramScratchFolder().File("plain.x");
    bool failed = false;
    for (auto _ : state) {
        std::FILE* file = std::fopen(path.c_str(), "wb");
        if (file == nullptr) {
            failed = true;
            continue;
        }
        failed |= std::fwrite(text.data(), 1, text.size(), file) != text.size();
        failed |= std::fclose(file) != 0;
    }
    if (failed) state.SkipWithError("a write failed");
    std::remove(path.c_str());
    state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(text.size()));
    state.counters["triangles"] = kTriangles;
}
BENCHMARK(Save_PlainFwrite)->Unit(benchmark::kMillisecond);

// No goal: the ratio is reported.
const bool kRatio =
    orv::bench::AddRatioLine({"converter save / plain fwrite", "Save_ConverterText", "Save_PlainFwrite", 0});

}  // namespace
