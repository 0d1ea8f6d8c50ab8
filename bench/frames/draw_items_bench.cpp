// Drawing 1,000 lit meshes as render items, and one mesh as one item with 1,000 instances, through
// the scene renderer's item draw (lights, world-view transform, brush states through the state
// cache, geometry from the surfaces' GPU buffers) on the window's Direct3D 9 device; against the
// same 1,000 draws by plain platform/gfx (OpenGL) calls: one lit program, a matrix per draw, the
// buffers of each mesh (Draw_PlainOpenGlMeshes) or of the one mesh (Draw_PlainOpenGlInstances). Both
// clear a 320 x 240 colour and depth target, light with one directional light and wait for the
// frame to finish. The meshes are 8 x 8 vertex grids (98 triangles), above the size drawn from
// memory. The repetitions run interleaved.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstring>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "bench/support/engine_start.h"
#include "bench/support/grid_indices.h"
#include "bench/support/plain_gl.h"
#include "bench/support/window_frames.h"
#include "geometry/meshes/mesh_data.h"
#include "geometry/meshes/mesh_entity.h"
#include "geometry/meshes/surface_record.h"
#include "pipeline/draw/draw_item.h"
#include "pipeline/draw/draw_ports.h"
#include "pipeline/draw/instance_groups.h"
#include "pipeline/draw/item_lights.h"
#include "platform/gfx/context.h"
#include "platform/gfx/draw.h"
#include "platform/gfx/programs.h"
#include "render/core/renderer_ports.h"
#include "render/facade/device/facade_state.h"
#include "render/interfaces/engine_format.h"
#include "render/interfaces/legacy_pipeline.h"
#include "render/interfaces/render_device.h"
#include "render/math/matrix_ops.h"
#include "scene/transforms/transform_commits.h"
#include "scene/transforms/transforms.h"
#include "scene/view/light_record.h"

namespace {

using namespace orv;
namespace gfx = platform::gfx;

constexpr int kWidth = 320;
constexpr int kHeight = 240;
// Place lays these out as 40 columns of 25 rows, so 1,000 fills the wall exactly. A different
// count changes the wall's shape as well as the work.
constexpr int kMeshes = 1000;
// Vertices per side, so a mesh has 7 x 7 cells of two triangles: 98. Frame's check spells out that
// 98 and has to change together with this value.
constexpr int kGrid = 8;

struct Grid {
    std::vector<render::EngineVertex> vertices;
    std::vector<std::uint16_t> indices;
};

// A unit square of 8 x 8 vertices facing -z, clockwise triangles.
const Grid& MeshGrid() {
    // Built on the first call and kept for the whole run, so the returned reference stays valid
    // and the engine side and the plain side draw identical data.
    static const Grid grid = [] {
        Grid g;
        for (int j = 0; j < kGrid; ++j)
            for (int i = 0; i < kGrid; ++i) {
                render::EngineVertex v{};
                // Dividing by 7 instead of 8 puts the outer vertices exactly on the edges: i = 0
                // gives -0.5 and i = 7 gives 0.5. The cast comes before the division, which would
                // otherwise truncate to whole numbers. Row j = 0 is the top edge.
                v.position[0] = static_cast<float>(i) / (kGrid - 1) - 0.5f;
                v.position[1] = 0.5f - static_cast<float>(j) / (kGrid - 1);
                v.normal[2] = -1.0f;
                v.diffuse = 0xFFFFFFFF;
                g.vertices.push_back(v);
            }
        g.indices = bench::GridIndices(kGrid - 1, kGrid - 1);
        return g;
    }();
    return grid;
}

// Where mesh n stands: a 40 x 25 wall at depth 30, in view of a camera at the origin.
render::Vector3 Place(int n) {
    // The column is n % 40 and the row is the integer quotient n / 40, so the division has to
    // happen before the cast. Mesh 0 lands at (-17.5, -11, 30), mesh 41 at (-16.6, -10.1, 30). The
    // 0.9 spacing is less than the mesh's side of 1, so neighbours overlap by 0.1.
    return {static_cast<float>(n % 40) * 0.9f - 17.5f, static_cast<float>(n / 40) * 0.9f - 11.0f, 30.0f};
}

// A 45-degree perspective with the viewport's aspect, near 1, far 100 (row vectors).
render::Matrix4x4 Projection() {
    render::Matrix4x4 p{};
    // The tangent is of half the field of view, 22.5 degrees: yScale is about 2.414 and xScale,
    // narrowed by 240 / 320, about 1.811.
    const float yScale = 1.0f / std::tan(3.14159265f / 8.0f), xScale = yScale * kHeight / kWidth;
    p.m[0] = xScale;
    p.m[5] = yScale;
    // With m[11] = 1 the output w is the view depth z, and m[14] shifts the scaled depth: z = 1
    // gives 0 / 1 = 0, and z = 100 gives 100 / 100 = 1, the 0 to 1 depth range of Direct3D.
    p.m[10] = 100.0f / 99.0f;
    p.m[11] = 1.0f;
    p.m[14] = -100.0f / 99.0f;
    return p;
}

// Make fills both matrices and passes their addresses to SetDrawCamera, and the captureless
// refreshRenderMatrix port reads g_view. At namespace scope they stay valid for as long as frames
// are drawn.
render::Matrix4x4 g_view;
render::Matrix4x4 g_projection;

// The engine's side: 1,000 mesh entities with one surface each, one light, the draw's inputs.
struct EngineScene {
    std::vector<geometry::MeshEntity*> meshes;
    scene::LightRecord* light = nullptr;
    // Holds meshes 1 to 999. Frame hangs it on mesh 0's surface for the length of the instanced
    // draw.
    render::core::InstanceGroup* instances = nullptr;
    std::unique_ptr<render::Ax::Texture> colour, depth;
    // Optional so that the fence is constructed inside Make, after Run has started the engine, and
    // not together with the scene.
    std::optional<bench::DeviceFence> done;

    // Meant to run once: it appends to meshes, so a second call would double the scene. It returns
    // false at the first thing that can't be created, and Run then skips both benchmarks.
    bool Make() {
        render::Mat4Identity(g_view);
        g_projection = Projection();
        for (int n = 0; n < kMeshes; ++n) {
            geometry::MeshEntity* mesh = geometry::CreateMesh(nullptr);
            geometry::SurfaceRecord* surface = geometry::NewSurface();
            if (mesh == nullptr || surface == nullptr) return false;
            const Grid& grid = MeshGrid();
            // The arrays have to be reserved before the copies below write into them. The sizes
            // are given in vertices and triangles, here 64 and 294 / 3 = 98.
            geometry::ReserveSurfaceArrays(*surface, grid.vertices.size(), grid.indices.size() / 3);
            std::memcpy(surface->vertices, grid.vertices.data(), grid.vertices.size() * sizeof(render::EngineVertex));
            std::memcpy(surface->indices, grid.indices.data(), grid.indices.size() * 2);
            surface->vertexCount = static_cast<std::uint32_t>(grid.vertices.size());
            surface->triangleCount = static_cast<std::uint32_t>(grid.indices.size() / 3);
            // The arrays were filled directly through their pointers, so the change is flagged by
            // hand for the vertices and the indices.
            surface->anyDirty = surface->vertexDataDirty = surface->indexDataDirty = true;
            geometry::SyncSurfaceTriangleCount(*surface);
            geometry::AttachSurfaceToMeshData(*mesh->meshData, *surface);
            scene::SetEntPosition(*mesh, Place(n), true);
            meshes.push_back(mesh);
        }
        light = scene::CreateLight(1, nullptr);
        instances = pipeline::TakeInstanceGroup();
        if (light == nullptr || instances == nullptr) return false;
        // Starts at 1 because mesh 0 is the draw item itself: 1 + 999 placements make the 1,000
        // that Frame's triangle check expects.
        for (int n = 1; n < kMeshes; ++n) pipeline::AppendInstance(*instances, meshes[static_cast<std::size_t>(n)]);

        pipeline::DrawPorts ports;
        ports.refreshRenderMatrix = [](scene::EntityRecord& entity) {
            // World times view, in that order, because the matrices act on row vectors. The view
            // is the identity here, but the multiplication remains part of the measured work.
            render::Mat4Multiply(entity.renderMatrix, scene::GetEntWorldMatrix(entity), g_view);
        };
        pipeline::SetDrawPorts(ports);
        // Reads the current ports, replaces one and writes the set back, so that the renderer's
        // other ports keep what was installed before.
        render::core::RendererPorts renderer = render::core::GetRendererPorts();
        renderer.lightRenderMatrix = &pipeline::LightPlacementMatrix;
        render::core::SetRendererPorts(renderer);
        pipeline::SetDrawCamera(nullptr, &g_view, &g_projection);
        // Empties the table first, so that the light placed in slot 0 is the single one in it, as
        // the plain program has one light direction.
        pipeline::LightTable().fill(nullptr);
        pipeline::LightTable()[0] = light;

        render::Ax::RenderDevice* device = render::facade::Facade().device->device;
        render::TextureDescription description;
        description.width = kWidth;
        description.height = kHeight;
        description.format = 1;
        description.mipLevels = 1;
        description.kind = render::kResourceRenderTarget;
        colour.reset(device->CreateTexture(description));
        // The description is reused with a new format and kind, which keeps the depth texture at
        // the colour target's size and single mip level.
        description.format = render::kFormatD24S8;
        description.kind = render::kResourceDepthStencil;
        depth.reset(device->CreateTexture(description));
        done.emplace();
        return colour != nullptr && depth != nullptr && done->ok();
    }

    // One frame: every mesh as its own item, or the first mesh's surface as one item drawn for
    // every mesh's placement.
    bool Frame(bool instanced) {
        gfx::CurrentContext context;
        render::Ax::RenderDevice* device = render::facade::Facade().device->device;
        render::Axe::LegacyPipeline* legacy = render::facade::Facade().device->pipeline;
        // The targets are bound before the clear because the clear acts on whatever is bound.
        device->SetRenderTarget(0, colour->GetRenderTargetView());
        device->SetDepthStencilView(depth->GetDepthStencilView());
        legacy->Clear(render::kClearTarget | render::kClearDepth, 0xFF202040u, 1.0f, 0);
        legacy->BeginScene();
        legacy->SetProjectionTransform(g_projection.m);
        pipeline::ForgetTransformEntity();
        // Zeroed for each frame, so that the count compared at the end belongs to this frame
        // alone.
        pipeline::ResetTrianglesRendered();
        if (instanced) {
            geometry::SurfaceRecord* surface = geometry::MeshSurfaceAt(*meshes[0]->meshData, 0);
            // The same surface is drawn as a single mesh by the other mode, so the group is
            // attached for this one draw and taken off right after it. Left on, it would follow
            // mesh 0 into the separate draws.
            surface->instanceGroup = instances;
            pipeline::SetDrawItem(meshes[0], surface);
            pipeline::DrawRenderItem();
            surface->instanceGroup = nullptr;
        } else {
            for (geometry::MeshEntity* mesh : meshes) {
                pipeline::SetDrawItem(mesh, geometry::MeshSurfaceAt(*mesh->meshData, 0));
                pipeline::DrawRenderItem();
            }
        }
        legacy->EndScene();
        done->Wait();
        // Both modes must reach 1,000 x 98 = 98,000 triangles, which catches a mesh or an instance
        // that was dropped or drawn twice.
        return pipeline::TrianglesRenderedCount() == kMeshes * 98u;
    }
};

EngineScene& Engine() {
    static EngineScene scene;
    return scene;
}

void Run(benchmark::State& state, bool instanced) {
    // Evaluated once and shared by both engine benchmarks, a failure included. The && keeps Make,
    // which needs the device, from running when the engine did not start.
    static const bool made = bench::StartEngine(kWidth, kHeight) && Engine().Make();
    if (!made) {
        state.SkipWithError("no engine scene");
        return;
    }
    // An untimed frame first, so that one-time work stays out of the measurement. The &= below
    // doesn't short-circuit: later frames are still drawn after a wrong one, and the error is
    // reported at the end.
    bool ok = Engine().Frame(instanced);
    for (auto _ : state) ok &= Engine().Frame(instanced);
    if (!ok) state.SkipWithError("a frame drew the wrong triangle count");
    // Counts 1,000 meshes per frame in the instanced mode too, although that is one item, so that
    // the rates can be compared.
    state.SetItemsProcessed(state.iterations() * kMeshes);
}

void Draw_EngineLitMeshes(benchmark::State& state) { Run(state, false); }
void Draw_EngineInstances(benchmark::State& state) { Run(state, true); }
BENCHMARK(Draw_EngineLitMeshes)->Unit(benchmark::kMillisecond);
BENCHMARK(Draw_EngineInstances)->Unit(benchmark::kMillisecond);

// Vectors stand left of the matrices, matching the row-vector layout of Matrix4x4. The normal gets
// w = 0 so that the translation doesn't move it. A normal of (0, 0, -1) under the light direction
// (0, 0, 1) gives a brightness of 1.
constexpr const char* kVertexSource = R"(#version 450 core
layout(location = 0) in vec3 position;
layout(location = 3) in vec3 normal;
uniform mat4 worldView;
uniform mat4 projection;
uniform vec3 lightDirection;
out vec4 colour;
void main() {
    vec4 viewPosition = vec4(position, 1.0) * worldView;
    gl_Position = viewPosition * projection;
    vec3 n = normalize((vec4(normal, 0.0) * worldView).xyz);
    colour = vec4(vec3(max(dot(n, -lightDirection), 0.0)), 1.0);
}
)";

// The plain side: with `separate`, each mesh has its own buffers and vertex layout (as the 1,000
// meshes do), else every draw uses one (as the instances do).
void RunPlain(benchmark::State& state, bool separate) {
    if (!bench::OpenPlainContext(state)) return;
    gfx::CurrentContext setup;
    std::string log;
    auto program = gfx::Program::Build(kVertexSource, bench::kColourFragmentSource, &log);
    // The first number is the shader's attribute location and the third the byte offset in
    // EngineVertex, so these rows have to follow both the GLSL above and that struct.
    const gfx::VertexAttribute attributes[] = {
        {0, 0, 0, gfx::AttributeFormat::kFloat3},
        {3, 0, 28, gfx::AttributeFormat::kFloat3},
    };
    const Grid& grid = MeshGrid();
    std::vector<bench::PlainMesh> meshes(separate ? kMeshes : 1);
    for (bench::PlainMesh& mesh : meshes) {
        // Write runs only if Make succeeded. Filling the buffers here, before the frames, leaves
        // uploads out of the timed loop.
        if (!mesh.Make(attributes, grid.vertices.size(), grid.indices.size()) ||
            !mesh.Write(grid.vertices, grid.indices)) {
            state.SkipWithError("no plain buffers");
            return;
        }
    }
    bench::PlainTarget target;
    bench::PlainFence done;
    // The program was built earlier but is tested here, before its uniforms are looked up, and the
    // build log goes into the error text.
    if (program == nullptr || !target.Make(kWidth, kHeight) || !done.Make()) {
        state.SkipWithError(("no plain pipeline: " + log).c_str());
        return;
    }
    const int worldView = program->UniformLocation("worldView");
    const int projection = program->UniformLocation("projection");
    const int lightDirection = program->UniformLocation("lightDirection");
    const render::Matrix4x4 p = Projection();
    const gfx::ClearRequest clear = bench::PlainClear(0x202040, true);
    bool failed = false;
    auto frame = [&] {
        gfx::CurrentContext context;
        target.Begin(clear);
        gfx::BindProgram(program.get());
        const float direction[3] = {0.0f, 0.0f, 1.0f};
        program->SetFloats(lightDirection, 3, 1, direction);
        program->SetMatrices(projection, 1, p.m, true);
        // With one shared mesh this binding serves the whole loop. With separate meshes the loop
        // binds a layout before each draw.
        gfx::BindVertexLayout(meshes[0].layout.get());
        for (int n = 0; n < kMeshes; ++n) {
            if (separate) gfx::BindVertexLayout(meshes[static_cast<std::size_t>(n)].layout.get());
            const render::Vector3 at = Place(n);
            render::Matrix4x4 m{};
            render::Mat4Identity(m);
            // Row vectors keep the translation in elements 12 to 14. With an identity view this is
            // already the world-view matrix that the engine side multiplies out.
            m.m[12] = at.x, m.m[13] = at.y, m.m[14] = at.z;
            program->SetMatrices(worldView, 1, m.m, true);
            gfx::IndexedDrawCall call;
            call.indexCount = static_cast<int>(grid.indices.size());
            failed |= !gfx::DrawIndexed(call);
        }
        done.Wait();
    };
    frame();
    for (auto _ : state) frame();
    if (failed) state.SkipWithError("a draw failed");
    state.SetItemsProcessed(state.iterations() * kMeshes);
}

void Draw_PlainOpenGlMeshes(benchmark::State& state) { RunPlain(state, true); }
void Draw_PlainOpenGlInstances(benchmark::State& state) { RunPlain(state, false); }
BENCHMARK(Draw_PlainOpenGlMeshes)->Unit(benchmark::kMillisecond);
BENCHMARK(Draw_PlainOpenGlInstances)->Unit(benchmark::kMillisecond);

}  // namespace
