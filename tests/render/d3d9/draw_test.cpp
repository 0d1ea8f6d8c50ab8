// Drawing through the back-end into a render-target texture, the map flags as the native buffer
// sees them, and queries answered by the back-end's poll rules.
#include <cstdint>
#include <cstring>
#include <vector>

#include "platform/d3d9/device9.h"
#include "render/d3d9/native/native_routines.h"
#include "render/interfaces/legacy_pipeline.h"
#include "render/interfaces/map_flags.h"
#include "render/interfaces/queries.h"
#include "tests/render/d3d9/backend_fixture.h"
#include "tests/support/system/poll_deadline.h"

namespace orv::render::d3d9::test {
namespace {

namespace d9 = platform::d3d9;

class Draw : public BackendTest {
 protected:
    // A 64 x 64 target cleared to blue, unlit drawing, inside a scene.
    void StartFrame() {
        ASSERT_NO_FATAL_FAILURE(MakeDevice(64, 64));
        target = MakeTarget(64, 64);
        ASSERT_NE(target, nullptr);
        legacy = GetExtensionAs<Axe::LegacyPipeline>(*device);
        ASSERT_NE(legacy, nullptr);
        ASSERT_EQ(SetRenderStateD3D9(d9::D3DRS_LIGHTING, 0), d9::D3D_OK);
        ASSERT_TRUE(legacy->Clear(kClearTarget, kBlue, 1.0f, 0));
        ASSERT_TRUE(legacy->BeginScene());
    }

    ResultCode DrawQuad(Ax::Buffer* vertices, Ax::Buffer* indices, std::int32_t baseVertex = 0) {
        EXPECT_EQ(device->SetVertexBuffer(0, vertices), d9::D3D_OK);
        EXPECT_EQ(device->SetIndexBuffer(0, indices), d9::D3D_OK);
        return device->DrawIndexed({6, 4, 0, baseVertex});
    }

    Ax::Texture* target = nullptr;
    Axe::LegacyPipeline* legacy = nullptr;
};

TEST_F(Draw, AnIndexedQuadLandsInTheTarget) {
    ASSERT_NO_FATAL_FAILURE(StartFrame());
    // Two quads in one buffer: the second, drawn through the base vertex, covers the left half.
    std::vector<EngineVertex> vertices = QuadVertices(0, -1, 1, 1, kGreen);
    const std::vector<EngineVertex> left = QuadVertices(-1, -1, 0, 1, kRed);
    vertices.insert(vertices.end(), left.begin(), left.end());
    Ax::Buffer* vb = MakeVertexBuffer(vertices);
    Ax::Buffer* ib = MakeIndexBuffer(QuadIndices());
    EXPECT_EQ(DrawQuad(vb, ib, 4), d9::D3D_OK);

    // From caller memory: a green quad over the top right quarter.
    const std::vector<EngineVertex> corner = QuadVertices(0.5f, 0.5f, 1, 1, kGreen);
    const std::vector<std::uint16_t> indices = QuadIndices();
    DrawFromMemoryRecord record;
    record.firstVertex = 0;
    record.vertexCount = 4;
    record.indexCount = 6;
    record.vertexStride = kEngineVertexSize;
    record.indexSize = 2;
    record.vertices = corner.data();
    record.indices = indices.data();
    EXPECT_EQ(device->DrawIndexedFromMemory(record), d9::D3D_OK);
    legacy->EndScene();
    SaveScreenshot(target, "d3d9_backend_quads.png");

    EXPECT_EQ(PixelAt(target, 16, 32), kRed);
    EXPECT_EQ(PixelAt(target, 48, 40), kBlue);
    EXPECT_EQ(PixelAt(target, 56, 8), kGreen);
    EXPECT_EQ(PixelAt(target, 31, 63), kRed);
    EXPECT_EQ(PixelAt(target, 32, 0), kBlue);
}

TEST_F(Draw, BuffersMadeWithInitialDataDrawThatData) {
    ASSERT_NO_FATAL_FAILURE(StartFrame());
    // Static and dynamic buffers that get their contents at creation, never through a map.
    for (const std::uint32_t usage : {kUsageDefault, kUsageDynamic}) {
        SCOPED_TRACE(usage);
        const std::vector<EngineVertex> vertices = QuadVertices(-1, -1, 1, 1, usage == kUsageDefault ? kRed : kGreen);
        const std::vector<std::uint16_t> indices = QuadIndices();
        BufferDescription vd;
        vd.bindFlags = kBindVertexBuffer;
        vd.elementCount = 4;
        vd.elementSize = kEngineVertexSize;
        vd.usage = usage;
        vd.initialData = vertices.data();
        BufferDescription id;
        id.bindFlags = kBindIndexBuffer;
        id.elementCount = 6;
        id.elementSize = 2;
        id.usage = usage;
        id.initialData = indices.data();
        Ax::Buffer* vb = device->CreateBuffer(vd);
        Ax::Buffer* ib = device->CreateBuffer(id);
        ASSERT_NE(vb, nullptr);
        ASSERT_NE(ib, nullptr);
        resources.emplace_back(vb);
        resources.emplace_back(ib);
        EXPECT_EQ(DrawQuad(vb, ib), d9::D3D_OK);
        EXPECT_EQ(PixelAt(target, 32, 32), usage == kUsageDefault ? kRed : kGreen);
    }
    legacy->EndScene();
}

TEST_F(Draw, MapFlagsReachTheNativeBuffer) {
    ASSERT_NO_FATAL_FAILURE(StartFrame());
    struct Case {
        const char* what;
        std::uint32_t usage;
        std::uint32_t flags;
        std::int32_t answer;
    };
    // Discard and no-overwrite are for dynamic buffers only; the native buffer refuses them on others.
    const Case cases[] = {
        {"write, static", kUsageDefault, kMapWrite, kMapped},
        {"discard, static", kUsageDefault, kMapWrite | kMapWriteDiscard, kMapFailed},
        {"no-overwrite, static", kUsageDefault, kMapWrite | kMapWriteNoOverwrite, kMapFailed},
        {"discard, dynamic", kUsageDynamic, kMapWrite | kMapWriteDiscard, kMapped},
        {"no-overwrite, dynamic", kUsageDynamic, kMapWrite | kMapWriteNoOverwrite, kMapped},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Ax::Buffer* buffer = MakeVertexBuffer(QuadVertices(-1, -1, 1, 1, kRed), c.usage);
        void* data = nullptr;
        EXPECT_EQ(buffer->Map(c.flags, kEngineVertexSize, 0, &data), c.answer);
        if (c.answer == kMapped) {
            EXPECT_NE(data, nullptr);
            buffer->Unmap();
        }
    }

    // A map without the write bit locks read-only: what is written then never reaches the drawing.
    Ax::Buffer* vb = MakeVertexBuffer(QuadVertices(-1, -1, 1, 1, kRed));
    Ax::Buffer* ib = MakeIndexBuffer(QuadIndices());
    void* data = nullptr;
    ASSERT_EQ(vb->Map(kMapRead, 0, 0, &data), kMapped);
    auto* mapped = static_cast<EngineVertex*>(data);
    EXPECT_EQ(mapped[0].diffuse, kRed);
    for (int i = 0; i < 4; ++i) mapped[i].diffuse = kGreen;
    vb->Unmap();
    EXPECT_EQ(DrawQuad(vb, ib), d9::D3D_OK);
    EXPECT_EQ(PixelAt(target, 32, 32), kRed);

    // With it, the new colour is drawn; the offset is part of the pointer handed out.
    ASSERT_EQ(vb->Map(kMapWrite, kEngineVertexSize, 0, &data), kMapped);
    std::vector<EngineVertex> green = QuadVertices(-1, -1, 1, 1, kGreen);
    std::memcpy(data, green.data() + 1, 3 * sizeof(EngineVertex));
    vb->Unmap();
    ASSERT_EQ(vb->Map(kMapWrite, 0, kEngineVertexSize, &data), kMapped);
    std::memcpy(data, green.data(), sizeof(EngineVertex));
    vb->Unmap();
    EXPECT_EQ(DrawQuad(vb, ib), d9::D3D_OK);
    legacy->EndScene();
    EXPECT_EQ(PixelAt(target, 32, 32), kGreen);
}

TEST_F(Draw, QueriesAnswerThroughThePollRules) {
    ASSERT_NO_FATAL_FAILURE(StartFrame());
    auto* queries = GetExtensionAs<Axe::QueryFactory>(factory);
    ASSERT_NE(queries, nullptr);
    EXPECT_TRUE(queries->IsSupported(kQueryEvent));
    EXPECT_TRUE(queries->IsSupported(kQueryOcclusion));
    EXPECT_FALSE(queries->IsSupported(5));
    EXPECT_EQ(queries->Create(5), nullptr);

    std::unique_ptr<Axe::Query> occlusion(queries->Create(kQueryOcclusion));
    ASSERT_NE(occlusion, nullptr);
    // Screen x 4.25 to 20.25 and y 8.25 to 40.25: 16 x 32 pixel centres, none on an edge.
    Ax::Buffer* vb = MakeVertexBuffer(QuadVertices(-0.8671875f, -0.2578125f, -0.3671875f, 0.7421875f, kRed));
    Ax::Buffer* ib = MakeIndexBuffer(QuadIndices());
    GetNativeDirect3DDevice9()->SetQueryNotReadyPolls(2);
    ASSERT_TRUE(occlusion->Begin());
    EXPECT_EQ(DrawQuad(vb, ib), d9::D3D_OK);
    occlusion->End();
    legacy->EndScene();

    // Held back twice (the destination untouched), then the count once the GPU has it: polls with
    // the flush flag, a bounded number of them.
    std::uint32_t samples = 0xABCDEF;
    EXPECT_EQ(occlusion->GetData(&samples, 4, false), kQueryDataPending);
    EXPECT_EQ(occlusion->GetData(&samples, 4, true), kQueryDataPending);
    EXPECT_EQ(samples, 0xABCDEFu);
    std::int32_t answer =
        orv::test::PollUntilAnswered([&] { return occlusion->GetData(&samples, 4, true); }, kQueryDataPending);
    EXPECT_EQ(answer, kQueryDataReady);
    EXPECT_EQ(samples, 16u * 32u);
    EXPECT_EQ(occlusion->GetDataInt(), 0);

    // An event query cannot begin; its end is a marker that answers once passed.
    GetNativeDirect3DDevice9()->SetQueryNotReadyPolls(0);
    std::unique_ptr<Axe::Query> event(queries->Create(kQueryEvent));
    ASSERT_NE(event, nullptr);
    EXPECT_FALSE(event->Begin());
    event->End();
    answer = orv::test::PollUntilAnswered([&] { return event->GetData(nullptr, 0, true); }, kQueryDataPending);
    EXPECT_EQ(answer, kQueryDataReady);

    // A lost device fails every poll.
    GetNativeDirect3DDevice9()->SimulateDeviceLoss(1);
    EXPECT_EQ(occlusion->GetData(&samples, 4, true), kQueryDataFailed);
    EXPECT_EQ(event->GetData(nullptr, 0, false), kQueryDataFailed);
}

}  // namespace
}  // namespace orv::render::d3d9::test
