#include "bench/support/window_frames.h"

#include <algorithm>
#include <iterator>

#include "geometry/meshes/mesh_data.h"
#include "geometry/meshes/mesh_entity.h"
#include "geometry/meshes/surface_record.h"
#include "geometry/shading/surface_material.h"
#include "platform/clock/engine_clock.h"
#include "platform/d3d9/device9.h"
#include "platform/gfx/context.h"
#include "render/d3d9/native/native_routines.h"
#include "render/facade/frame/frame_state.h"
#include "render/facade/frame/frame_step.h"
#include "scene/bounds/deferred_updates.h"
#include "scene/tweening/render_space.h"

namespace orv::bench {

namespace d9 = platform::d3d9;

std::vector<render::EngineVertex> SquareVertices(float side) {
    std::vector<render::EngineVertex> out;
    const float h = side / 2;
    const float corners[4][4] = {{-h, h, 0, 0}, {h, h, 1, 0}, {h, -h, 1, 1}, {-h, -h, 0, 1}};
    for (const auto& c : corners) {
        render::EngineVertex v{};
        v.position[0] = c[0];
        v.position[1] = c[1];
        v.normal[2] = -1.0f;
        v.diffuse = 0xFFFFFFFFu;
        v.TexCoord(0)[0] = c[2];
        v.TexCoord(0)[1] = c[3];
        out.push_back(v);
    }
    return out;
}

void SquareGridAt(int i, float& x, float& y) {
    x = static_cast<float>(i % 40) - 19.5f;
    y = static_cast<float>(i / 40) - 12.0f;
}

render::Matrix4x4 SquareGridWorld(int i, float depth) {
    render::Matrix4x4 world;
    render::Mat4Identity(world);
    SquareGridAt(i, world(3, 0), world(3, 1));
    world(3, 2) = depth;
    return world;
}

geometry::MeshEntity* MakeSquareMesh(float side, geometry::ShaderHandle* shader, geometry::SurfaceRecord** made) {
    geometry::MeshEntity* mesh = geometry::CreateMesh(nullptr);
    geometry::SurfaceRecord* surface = geometry::NewSurface();
    const std::vector<render::EngineVertex> vertices = SquareVertices(side);
    geometry::ReserveSurfaceArrays(*surface, 4, 2);
    std::copy(vertices.begin(), vertices.end(), surface->vertices);
    std::copy(std::begin(kSquareIndices), std::end(kSquareIndices), surface->indices);
    surface->vertexCount = 4;
    surface->triangleCount = 2;
    geometry::SyncSurfaceTriangleCount(*surface);
    for (std::uint32_t v = 0; v < 4; ++v) geometry::NoteSurfaceVertexBounds(*surface, static_cast<std::int32_t>(v));
    if (shader != nullptr) geometry::SetSurfaceShaderHandle(*surface, shader);
    geometry::AttachSurfaceToMeshData(*mesh->meshData, *surface);
    if (made != nullptr) *made = surface;
    return mesh;
}

DeviceFence::DeviceFence() {
    d9::Device9* native = render::d3d9::GetNativeDirect3DDevice9();
    if (native != nullptr && native->CreateQuery(d9::D3DQUERYTYPE_EVENT, &query_) != d9::D3D_OK) query_ = nullptr;
}

DeviceFence::~DeviceFence() {
    if (query_ != nullptr) query_->Release();
}

void DeviceFence::Wait() {
    query_->Issue(d9::D3DISSUE_END);
    while (query_->GetData(nullptr, 0, d9::D3DGETDATA_FLUSH) == d9::S_FALSE) {
    }
}

void DrawWindowFrame(DeviceFence& fence) {
    scene::AdvanceRenderSpaceStep();
    scene::BeginRenderSpaceFrame();
    render::facade::RenderFrameStep(nullptr);
    scene::FreeRenderSpaceHistory();
    platform::gfx::CurrentContext context;
    fence.Wait();
}

void SettleScene() {
    geometry::DrainChangedSurfaces();
    geometry::DrainDirtyMeshBounds();
    scene::RunDeferredUpdates();
    render::facade::FrameState& frame = render::facade::Frame();
    // The tick in which the entities were placed is taken now: the frame counter moves on and the
    // next tick falls one period from now, so the frames that follow draw at the fraction of the
    // tick that has passed, as a program's frames between ticks do.
    ++frame.frameCounter;
    frame.lastTick = platform::clock::GetTickMs();
    frame.tickDue = false;
    // Every step draws: with frame drop on, a step that comes more than a period late draws nothing
    // (a loaded machine makes long frames), and the benchmarks time drawn frames.
    frame.flags &= ~render::facade::kFrameTweenFrameDrop;
    frame.dropping = false;
    frame.overflow = false;
    frame.dropCount = 0;
}

}  // namespace orv::bench
