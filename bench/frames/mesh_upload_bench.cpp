// Uploading and drawing a mesh of 100,352 triangles (four surfaces, each a 113 x 113 vertex grid)
// every frame: through the engine (the surfaces' arrays refilled into their facade buffers by
// UploadEntSurfaceBuffers, then drawn through the window's Direct3D 9 device) against the same
// bytes written into plain platform/gfx (OpenGL) buffers and drawn with one simple program. Both
// clear a 320 x 240 colour target, draw unlit vertex colours and wait for the frame to finish.
//
// The ratio is the cost of the engine's path (upload bookkeeping, facade locks, the device's
// fixed-function program and state mapping). The repetitions run interleaved.

#include <benchmark/benchmark.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "bench/support/engine_start.h"
#include "bench/support/grid_indices.h"
#include "bench/support/plain_gl.h"
#include "bench/support/window_frames.h"
#include "geometry/meshes/mesh_entity.h"
#include "geometry/meshes/surface_record.h"
#include "platform/d3d9/device9.h"
#include "platform/gfx/context.h"
#include "platform/gfx/draw.h"
#include "platform/gfx/programs.h"
#include "render/d3d9/native/native_routines.h"
#include "render/facade/device/facade_state.h"
#include "render/interfaces/extensions.h"
#include "render/interfaces/legacy_pipeline.h"
#include "render/interfaces/render_device.h"

namespace {

using namespace orv;
namespace d9 = platform::d3d9;
namespace gfx = platform::gfx;

constexpr int kWidth = 320;
constexpr int kHeight = 240;
constexpr int kSurfaces = 4;
// 113 x 113 = 12,769 vertices can be addressed by the 16-bit indices. Above 256 per side they no
// longer could.
constexpr int kGrid = 113;  // vertices per side: 2 x 112 x 112 = 25,088 triangles a surface

// One surface's grid over a quarter of clip space, clockwise triangles, a colour per surface.
struct Grid {
    std::vector<render::EngineVertex> vertices;
    std::vector<std::uint16_t> indices;
};

Grid MakeGrid(int surface) {
    Grid grid;
    // Integer remainder and quotient choose the quarter: surfaces 0 to 3 start at (-1, -1), (0,
    // -1), (-1, 0) and (0, 0), each one unit wide and high. A fifth surface would start at y = 1,
    // outside clip space.
    const float x0 = (surface % 2) - 1.0f, y0 = (surface / 2) - 1.0f;
    for (int j = 0; j < kGrid; ++j)
        for (int i = 0; i < kGrid; ++i) {
            render::EngineVertex v{};
            v.position[0] = x0 + static_cast<float>(i) / (kGrid - 1);
            v.position[1] = y0 + 1.0f - static_cast<float>(j) / (kGrid - 1);
            v.position[2] = 0.5f;
            v.normal[2] = -1.0f;
            // The product is taken before the mask, which keeps 24 bits of colour under a full
            // alpha: surface 0 gets 0xFF3F7FBF and surface 1 gets 0xFF7EFF7E. Up to surface 3
            // nothing is cut off; a fifth would carry into the alpha bits without the mask.
            v.diffuse = 0xFF000000u | (0x3F7FBFu * static_cast<std::uint32_t>(surface + 1) & 0xFFFFFFu);
            grid.vertices.push_back(v);
        }
    grid.indices = bench::GridIndices(kGrid - 1, kGrid - 1);
    return grid;
}

const std::vector<Grid>& Grids() {
    // Built once, before either side's timed loop, and read by both, so the two upload the same
    // bytes.
    static const std::vector<Grid> grids = [] {
        std::vector<Grid> g;
        for (int s = 0; s < kSurfaces; ++s) g.push_back(MakeGrid(s));
        return g;
    }();
    return grids;
}

void Mesh_EngineUploadAndDraw(benchmark::State& state) {
    if (!bench::StartEngine(kWidth, kHeight)) {
        state.SkipWithError("no engine device");
        return;
    }
    geometry::MeshEntity* mesh = geometry::CreateMesh(nullptr);
    std::vector<geometry::SurfaceRecord*> surfaces;
    for (const Grid& grid : Grids()) {
        geometry::SurfaceRecord* surface = geometry::NewSurface();
        const auto vertices = static_cast<std::uint32_t>(grid.vertices.size());
        const auto triangles = static_cast<std::uint32_t>(grid.indices.size() / 3);
        geometry::ReserveSurfaceArrays(*surface, vertices, triangles);
        std::memcpy(surface->vertices, grid.vertices.data(), grid.vertices.size() * sizeof(render::EngineVertex));
        std::memcpy(surface->indices, grid.indices.data(), grid.indices.size() * 2);
        // The counts are set before the surface joins the mesh, whose triangleTotal later gives
        // the items per frame. No dirty flag is set here, because the frame marks the surfaces
        // itself.
        surface->vertexCount = vertices;
        surface->triangleCount = triangles;
        geometry::SyncSurfaceTriangleCount(*surface);
        geometry::AttachSurfaceToMeshData(*mesh->meshData, *surface);
        surfaces.push_back(surface);
    }
    render::Ax::RenderDevice* device = render::facade::Facade().device->device;
    auto* legacy = render::GetExtensionAs<render::Axe::LegacyPipeline>(*device);
    render::TextureDescription description;
    description.width = kWidth;
    description.height = kHeight;
    description.format = 1;
    description.mipLevels = 1;
    description.kind = render::kResourceRenderTarget;
    std::unique_ptr<render::Ax::Texture> target(device->CreateTexture(description));
    bench::DeviceFence done;
    if (legacy == nullptr || target == nullptr || !done.ok()) {
        state.SkipWithError("no engine target");
        return;
    }
    // The target and the two states are set once, outside the timed frames. Lighting is off so
    // that the vertex colours show unchanged, and depth testing is off because the frame clears
    // and uses colour alone.
    device->SetRenderTarget(0, target->GetRenderTargetView());
    render::d3d9::SetRenderStateD3D9(d9::D3DRS_LIGHTING, 0);
    render::d3d9::SetRenderStateD3D9(d9::D3DRS_ZENABLE, 0);
    bool failed = false;
    auto frame = [&] {
        gfx::CurrentContext context;
        // The data is the same in every frame, so the vertices and the indices have to be marked
        // as changed again each time. Without the marks, later frames would time the draws without
        // the upload.
        for (geometry::SurfaceRecord* surface : surfaces) geometry::InvalidateSurfaceVertexCaches(*surface);
        for (geometry::SurfaceRecord* surface : surfaces) surface->indexDataDirty = true;
        // Comes before the draws, which read the vertex and index buffers that the upload fills.
        geometry::UploadEntSurfaceBuffers(*mesh, false);
        legacy->Clear(render::kClearTarget, 0xFF202040u, 1.0f, 0);
        legacy->BeginScene();
        for (geometry::SurfaceRecord* surface : surfaces) {
            device->SetVertexBuffer(0, surface->vertexBuffer->buffer);
            device->SetIndexBuffer(0, surface->indexBuffer->buffer);
            // Each surface is one draw of 25,088 x 3 = 75,264 indices over 12,769 vertices. A
            // result other than D3D_OK sets the flag, which is reported after the loop so that the
            // timed frames run through.
            failed |= device->DrawIndexed({surface->triangleCount * 3, surface->vertexCount, 0, 0}) != d9::D3D_OK;
        }
        legacy->EndScene();
        done.Wait();
    };
    frame();
    for (auto _ : state) frame();
    if (failed) state.SkipWithError("a draw failed");
    state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(mesh->meshData->triangleTotal));
    // The device lets go of the target before the unique_ptr releases the texture at the end of
    // the function.
    device->SetRenderTarget(0, nullptr);
    geometry::DestroyMeshEnt(*mesh);
}
BENCHMARK(Mesh_EngineUploadAndDraw)->Unit(benchmark::kMillisecond);

// The grid is already in clip space, so the positions pass through without a matrix.
constexpr const char* kVertexSource = R"(#version 450 core
layout(location = 0) in vec3 position;
layout(location = 4) in vec4 diffuse;
out vec4 colour;
void main() {
    gl_Position = vec4(position, 1.0);
    colour = diffuse;
}
)";

void Mesh_PlainOpenGl(benchmark::State& state) {
    if (!bench::OpenPlainContext(state)) return;
    gfx::CurrentContext setup;
    std::string log;
    auto program = gfx::Program::Build(kVertexSource, bench::kColourFragmentSource, &log);
    // The colour sits at byte 40 of EngineVertex. A 0xAARRGGBB value lies in little-endian memory
    // as blue, green, red, alpha, hence the BGRA format, normalised to 0 to 1 for the shader.
    const gfx::VertexAttribute attributes[] = {
        {0, 0, 0, gfx::AttributeFormat::kFloat3},
        {4, 0, 40, gfx::AttributeFormat::kBgra8Norm},
    };
    std::vector<bench::PlainMesh> plain(Grids().size());
    for (std::size_t s = 0; s < plain.size(); ++s) {
        // The buffers have room for 50 vertices and 150 indices more than the grid. The draws take
        // their index count from the grid, so the spare room is not drawn.
        if (!plain[s].Make(attributes, Grids()[s].vertices.size() + 50, Grids()[s].indices.size() + 150)) {
            state.SkipWithError("no plain buffers");
            return;
        }
    }
    bench::PlainTarget target;
    bench::PlainFence done;
    if (program == nullptr || !target.Make(kWidth, kHeight, false) || !done.Make()) {
        state.SkipWithError(("no plain pipeline: " + log).c_str());
        return;
    }
    const gfx::ClearRequest clear = bench::PlainClear(0x202040, false);
    gfx::RasterState raster;
    gfx::DepthStencilState noDepth;
    // Matches the engine side, where D3DRS_ZENABLE is 0.
    noDepth.depthTest = noDepth.depthWrite = false;
    bool failed = false;
    auto frame = [&] {
        gfx::CurrentContext context;
        // The four meshes are written before the first draw, the same order as on the engine side,
        // where one upload call precedes the draws.
        for (std::size_t s = 0; s < plain.size(); ++s)
            failed |= !plain[s].Write(Grids()[s].vertices, Grids()[s].indices);
        target.Begin(clear, noDepth, raster);
        gfx::BindProgram(program.get());
        for (std::size_t s = 0; s < plain.size(); ++s) {
            gfx::BindVertexLayout(plain[s].layout.get());
            gfx::IndexedDrawCall call;
            call.indexCount = static_cast<int>(Grids()[s].indices.size());
            failed |= !gfx::DrawIndexed(call);
        }
        done.Wait();
    };
    frame();
    for (auto _ : state) frame();
    if (failed) state.SkipWithError("a draw failed");
    // 4 x 2 x 112 x 112 = 100,352 triangles per frame, the engine side's unit, so that the item
    // rates can be compared. The 64-bit iteration count comes first, which keeps the whole product
    // in 64 bits.
    state.SetItemsProcessed(state.iterations() * kSurfaces * 2 * (kGrid - 1) * (kGrid - 1));
}
BENCHMARK(Mesh_PlainOpenGl)->Unit(benchmark::kMillisecond);

}  // namespace
