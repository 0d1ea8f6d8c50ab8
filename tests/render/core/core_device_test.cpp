// The render core on the real device (the Direct3D 9 back-end over the OpenGL stand-in), in the
// assembled engine: the render-state cache is the one the engine makes with the device; occlusion
// boxes drawn behind and in front of a wall answer with their sample counts; a device reset puts
// the cache back to the defaults and drops what holds device objects.
#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <vector>

#include "render/core/occlusion.h"
#include "render/core/render_core.h"
#include "render/core/render_passes.h"
#include "render/core/render_state_cache.h"
#include "render/d3d9/native/native_routines.h"
#include "render/facade/device/device_lifecycle.h"
#include "render/facade/device/facade_api.h"
#include "render/facade/device/facade_buffers.h"
#include "render/facade/frame/frame_state.h"
#include "render/interfaces/engine_vertex.h"
#include "render/interfaces/map_flags.h"
#include "render/math/matrix_ops.h"
#include "runtime/engine_assembly.h"
#include "tests/render/core/renderer_steps.h"
#include "tests/render/d3d9/backend_fixture.h"
#include "tests/render/facade/facade_fixture.h"
#include "tests/support/system/poll_deadline.h"

namespace orv::render::core::test {
namespace {

constexpr std::uint32_t kGreen = 0xFF00FF00;

Matrix4x4 ScaleTranslate(float sx, float sy, float sz, float x, float y, float z) {
    Matrix4x4 m{};
    Mat4Identity(m);
    m.m[0] = sx, m.m[5] = sy, m.m[10] = sz;
    m.m[12] = x, m.m[13] = y, m.m[14] = z;
    return m;
}

// A left-handed perspective with a 90 degree field of view, near 1 and far 100.
Matrix4x4 Perspective() {
    Matrix4x4 m{};
    const float near = 1.0f, far = 100.0f;
    m.m[0] = 1.0f, m.m[5] = 1.0f;
    m.m[10] = far / (far - near);
    m.m[11] = 1.0f;
    m.m[14] = -near * far / (far - near);
    return m;
}

// The cube from -0.5 to 0.5 in one colour, in facade buffers on the device.
struct Cube {
    facade::IMosk3DVertexBuffer9* vertices = nullptr;
    facade::IMosk3DIndexBuffer9* indices = nullptr;

    Cube(Ax::RenderDevice& device, std::uint32_t colour) {
        std::vector<EngineVertex> corners(8);
        for (int i = 0; i < 8; ++i) {
            corners[i] = EngineVertex{};
            corners[i].position[0] = (i & 1) ? 0.5f : -0.5f;
            corners[i].position[1] = (i & 2) ? 0.5f : -0.5f;
            corners[i].position[2] = (i & 4) ? 0.5f : -0.5f;
            corners[i].diffuse = colour;
        }
        const std::vector<std::uint16_t> faces = {0, 2, 3, 0, 3, 1, 4, 5, 7, 4, 7, 6, 0, 1, 5, 0, 5, 4,
                                                  2, 6, 7, 2, 7, 3, 0, 4, 6, 0, 6, 2, 1, 3, 7, 1, 7, 5};
        vertices = new facade::IMosk3DVertexBuffer9(8, false);
        vertices->buffer = Filled(device, vertices->description, corners.data(), vertices->byteSize);
        indices = new facade::IMosk3DIndexBuffer9(12, false);
        indices->buffer = Filled(device, indices->description, faces.data(), indices->byteSize);
    }
    static Ax::Buffer* Filled(Ax::RenderDevice& device, const BufferDescription& description, const void* data,
                              std::uint32_t bytes) {
        Ax::Buffer* buffer = device.CreateBuffer(description);
        void* memory = nullptr;
        if (buffer != nullptr && buffer->Map(kMapWrite, 0, 0, &memory) == kMapped) {
            std::memcpy(memory, data, bytes);
            buffer->Unmap();
        }
        return buffer;
    }
    ~Cube() {
        vertices->Release();
        indices->Release();
    }
};

class SceneSteps : public RendererSteps {
 public:
    std::uint32_t frame = 1;
    std::map<void*, Matrix4x4> matrices;
    BoxSurface box;
    std::uint32_t RenderFrameNumber() override { return frame; }
    Matrix4x4 EntityRenderMatrix(scene::EntityRecord* entity) override { return matrices.at(entity); }
    bool PrepareBoxSurface(BoxSurface& out) override {
        out = box;
        return true;
    }
};

class OcclusionOnDevice : public facade::test::FacadeTest {
 protected:
    void SetUp() override {
        FacadeTest::SetUp();
        runtime::AssembleEngine();  // the engine's own steps, not the recording ones
        window = MakeDXWindow(64, 64);
        SetRendererSteps(&steps);
    }
    void TearDown() override {
        SetRendererSteps(nullptr);
        FacadeTest::TearDown();
    }

    facade::DXWindowRecord* window = nullptr;
    SceneSteps steps;
};

std::uint32_t Samples(OcclusionHolder& holder) {
    Axe::Query* query = holder.pending.Last()->query->query;
    std::uint32_t samples = 0xDEAD;
    const std::int32_t answer =
        orv::test::PollUntilAnswered([&] { return query->GetData(&samples, sizeof samples, true); }, kQueryDataPending);
    EXPECT_EQ(answer, kQueryDataReady);
    return samples;
}

TEST_F(OcclusionOnDevice, AHiddenBoxCountsNoSamplesAndAVisibleOneSome) {
    facade::FacadeState& state = facade::Facade();
    ASSERT_NE(window, nullptr);
    RenderStateCache* cache = StateCache();
    ASSERT_NE(cache, nullptr) << "the engine makes the render core's cache with the device";
    ASSERT_TRUE(state.occlusionQueries);
    Ax::RenderDevice& device = *state.device->device;
    Axe::LegacyPipeline& pipeline = *state.device->pipeline;

    // A 64 x 64 target with a D24S8 depth surface, cleared through deferred clears.
    facade::IMosk3DTexture9* target = nullptr;
    ASSERT_EQ(
        facade::CreateFacadeTexture(state.device, 64, 64, 1, facade::kD3DUsageRenderTarget, 21, 0, &target, nullptr),
        facade::kOk);
    facade::IMosk3DSurface9* depth = nullptr;
    ASSERT_EQ(facade::CreateFacadeDepthStencilSurface(state.device, 64, 64, 75, 0, 0, true, &depth, nullptr),
              facade::kOk);
    TargetState& targets = cache->targets;
    targets.requestedColour = AcquireRenderTargetRecord(target->surface);
    targets.requestedDepth = AcquireRenderTargetRecord(depth);
    targets.requestedViewport = targets.requestedColour->fullViewport;
    targets.viewportChanged = true;
    AcquireTargetBinding(false)->clearColour = 0xFF000000;
    AcquireTargetBinding(true)->clearDepth = 1.0f;
    ASSERT_TRUE(pipeline.BeginScene());
    cache->Flush();

    // A green wall across the whole view at z = 5, written into the depth buffer.
    Cube wall(device, kGreen);
    Cube box(device, 0xFFFF0000);
    pipeline.SetProjectionTransform(Perspective().m);
    cache->SetRenderState(kRsZEnable, 1);
    cache->SetRenderState(kRsLighting, 0);
    cache->SetRenderState(kRsCullMode, 1);
    cache->SetStageState(0, kTssColorOp, 2);  // the vertex colour (select argument 1: diffuse)
    cache->SetStageState(0, kTssColorArg1, 0);
    cache->Flush();
    device.SetIndexBuffer(0, wall.indices->buffer);
    device.SetVertexBuffer(0, wall.vertices->buffer);
    pipeline.SetWorldTransform(ScaleTranslate(40, 40, 0.2f, 0, 0, 5).m);
    DrawIndexedRecord draw;
    draw.indexCount = 36;
    draw.vertexCount = 8;
    device.DrawIndexed(draw);

    // Four entities: behind the wall, in front of it, right behind the one in front (its box hides
    // nothing: boxes write no depth), and one whose box holds the camera while its faces lie behind
    // the wall (a box around the camera always counts).
    steps.box = BoxSurface{box.vertices, box.indices, 8, 12, {}};
    int hidden = 0, front = 0, behindFront = 0, around = 0;
    steps.matrices[&hidden] = ScaleTranslate(1, 1, 1, 0, 0, 10);
    steps.matrices[&front] = ScaleTranslate(1, 1, 1, 0, 0, 3);
    steps.matrices[&behindFront] = ScaleTranslate(1, 1, 1, 0, 0, 4);
    steps.matrices[&around] = ScaleTranslate(12, 12, 12, 0, 0, 0);
    BoundingBox unit;
    unit.valid = 1;
    for (int axis = 0; axis < 3; ++axis) unit.minimum[axis] = -0.5f, unit.maximum[axis] = 0.5f;
    OcclusionHolder hiddenHolder, frontHolder, behindHolder, aroundHolder;
    RenderPass* pass = TakeRenderPass();
    ASSERT_NE(pass, nullptr);
    ASSERT_TRUE(IssueOcclusionTest(*pass, hiddenHolder, StandIn<scene::EntityRecord>(hidden), unit));
    ASSERT_TRUE(IssueOcclusionTest(*pass, frontHolder, StandIn<scene::EntityRecord>(front), unit));
    ASSERT_TRUE(IssueOcclusionTest(*pass, behindHolder, StandIn<scene::EntityRecord>(behindFront), unit));
    ASSERT_TRUE(IssueOcclusionTest(*pass, aroundHolder, StandIn<scene::EntityRecord>(around), unit));
    DrawOcclusionBoxes(pass->Bucket(2).boxes);
    pipeline.EndScene();
    d3d9::test::SaveScreenshot(target->texture, "render_core_occlusion_wall.png");

    EXPECT_EQ(Samples(hiddenHolder), 0u);
    EXPECT_GT(Samples(frontHolder), 0u);
    EXPECT_GT(Samples(behindHolder), 0u);
    EXPECT_GT(Samples(aroundHolder), 0u);
    // The boxes drew no colour: the wall shows where the front box is.
    EXPECT_EQ(d3d9::test::PixelAt(target->texture, 32, 32), kGreen);

    // Two frames later the tests are due and give the verdicts.
    steps.frame += 2;
    for (OcclusionHolder* holder : {&hiddenHolder, &frontHolder, &behindHolder, &aroundHolder}) {
        holder->flags = kHolderOccluded;
        PollOcclusionQueries(*holder);
    }
    EXPECT_NE(hiddenHolder.flags & kHolderOccluded, 0u);
    EXPECT_EQ(frontHolder.flags & kHolderOccluded, 0u);
    EXPECT_EQ(behindHolder.flags & kHolderOccluded, 0u);
    EXPECT_EQ(aroundHolder.flags & kHolderOccluded, 0u);

    EndWindowFrame();
    EXPECT_EQ(ActiveTargetRecordCount(), 0u);
    depth->Release();
    target->Release();
    // The holders go with their entities; the 3D engine's end deletes the rest.
    for (OcclusionHolder* holder : {&hiddenHolder, &frontHolder, &behindHolder, &aroundHolder})
        ReleaseHolderOcclusionRecords(*holder);
}

TEST_F(OcclusionOnDevice, AResetRestoresTheDefaultsAndDropsRecordsThatHoldDeviceObjects) {
    ASSERT_NE(window, nullptr);
    RenderStateCache* cache = StateCache();
    ASSERT_NE(cache, nullptr);
    facade::IMosk3DTexture9* target = nullptr;
    ASSERT_EQ(facade::CreateFacadeTexture(facade::Facade().device, 16, 16, 1, facade::kD3DUsageRenderTarget, 21, 0,
                                          &target, nullptr),
              facade::kOk);
    cache->targets.requestedColour = AcquireRenderTargetRecord(target->surface);
    cache->targets.requestedViewport = cache->targets.requestedColour->fullViewport;
    cache->SetRenderState(kRsZFunc, 3);
    cache->Flush();
    ASSERT_EQ(cache->targets.boundColour, target->surface);
    cache->SetRenderState(kRsFogEnable, 1);  // still queued when the device goes
    OcclusionHolder holder;
    BoundingBox unit;
    unit.valid = 1;
    RenderPass* pass = TakeRenderPass();
    ASSERT_TRUE(IssueOcclusionTest(*pass, holder, StandIn<scene::EntityRecord>(holder), unit));
    ReleaseAllRenderPasses();

    d3d9::GetNativeDirect3DDevice9()->SimulateDeviceLoss(1);
    EXPECT_FALSE(facade::EnsureDeviceReady(nullptr));
    // The device is reset only once no render-target texture lives: the render-texture code gives
    // its textures up for the reset, as this test does with its own.
    target->Release();
    ASSERT_TRUE(facade::EnsureDeviceReady(nullptr));

    EXPECT_EQ(StateCache(), cache);
    EXPECT_EQ(cache->renderStates[kRsZFunc].current, 4u);
    EXPECT_EQ(cache->renderStates[kRsFogEnable].pending, 0u);
    EXPECT_TRUE(cache->renderQueue.Empty());
    EXPECT_EQ(cache->targets.boundColour, nullptr);
    EXPECT_EQ(cache->targets.requestedColour, nullptr);
    EXPECT_EQ(ActiveTargetRecordCount(), 0u);
    EXPECT_TRUE(holder.pending.Empty());
    EXPECT_EQ(ActiveOcclusionRecordCount() + IdleOcclusionRecordCount(), 0u);
}

}  // namespace
}  // namespace orv::render::core::test
