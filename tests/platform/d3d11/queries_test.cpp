// Queries of the Direct3D 11-shaped device: occlusion counts, events, timestamps and pipeline
// statistics; answers not there yet leave the destination alone; misuse is refused.
#include <chrono>
#include <cstring>
#include <thread>

#include "tests/platform/d3d11/d3d11_fixture.h"

namespace orv::platform::d3d11::tests {
namespace {

using QueriesTest = D3D11Test;

// Polls until the answer is there (for at most 20 s) and answers the last result.
HRESULT Wait(DeviceContext11* context, Query11* query, void* data, std::uint32_t size) {
    // Starting as S_FALSE makes the loop poll at least once. An error ends it at once, and a
    // timeout returns S_FALSE, so the caller's S_OK check fails instead of the test hanging.
    HRESULT result = S_FALSE;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (result == S_FALSE && std::chrono::steady_clock::now() < deadline) {
        // Flags of 0 permit the call to flush pending commands; without a flush the query's end
        // might never reach the GPU and the loop would wait in vain.
        result = context->GetData(query, data, size, 0);
        if (result == S_FALSE) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return result;
}

TEST_F(QueriesTest, OcclusionAndStatisticsCountWhatWasDrawn) {
    BindTarget(16, 16);
    UseColourShaders();
    // Covers the left half of the target: 8 x 16 pixels.
    Buffer11* vertices = VertexBuffer({{-1, 1, 0, 1, 1, 1, 1},
                                       {0, 1, 0, 1, 1, 1, 1},
                                       {-1, -1, 0, 1, 1, 1, 1},
                                       {0, 1, 0, 1, 1, 1, 1},
                                       {0, -1, 0, 1, 1, 1, 1},
                                       {-1, -1, 0, 1, 1, 1, 1}});
    const std::uint32_t stride = sizeof(ColourVertex), offset = 0;
    context_->IASetVertexBuffers(0, 1, &vertices, &stride, &offset);
    Query11 *occlusion = nullptr, *statistics = nullptr;
    QueryDesc11 desc{D3D11_QUERY_OCCLUSION, 0};
    ASSERT_EQ(device_->CreateQuery(&desc, &occlusion), S_OK);
    desc.Query = D3D11_QUERY_PIPELINE_STATISTICS;
    ASSERT_EQ(device_->CreateQuery(&desc, &statistics), S_OK);
    Keep(occlusion);
    Keep(statistics);
    // A marker value that differs from the expected count, so a write that comes too early shows
    // up.
    std::uint64_t samples = 77;
    EXPECT_EQ(context_->GetData(occlusion, &samples, 8, 0), E_INVALIDARG) << "never ended";
    // The two queries overlap, with statistics nested inside occlusion, and both enclose the same
    // draw. Each must still count it in full.
    context_->Begin(occlusion);
    context_->Begin(statistics);
    context_->Draw(6, 0);
    context_->End(statistics);
    context_->End(occlusion);
    // Makes the GPU look busy, so the pending answer can be tested whatever the real speed of the
    // driver. It is cleared again before waiting for the true result.
    DXGITestSwitches().gpuBusy = true;
    EXPECT_EQ(context_->GetData(occlusion, &samples, 8, D3D11_ASYNC_GETDATA_DONOTFLUSH), S_FALSE);
    EXPECT_EQ(samples, 77u) << "an answer not there yet leaves the destination alone";
    DXGITestSwitches().gpuBusy = false;
    ASSERT_EQ(Wait(context_, occlusion, &samples, 8), S_OK);
    // Half of the 16 x 16 target is covered: 8 * 16 = 128 samples, at one sample per pixel.
    EXPECT_EQ(samples, 128u);
    // An occlusion answer has 8 bytes; asking for 16 is refused even though the answer is ready.
    EXPECT_EQ(context_->GetData(occlusion, &samples, 16, 0), E_INVALIDARG) << "more than the answer";
    QueryDataPipelineStatistics11 counts;
    ASSERT_EQ(Wait(context_, statistics, &counts, sizeof counts), S_OK);
    // Six vertices without an index buffer form two separate triangles in a triangle list.
    EXPECT_EQ(counts.IAVertices, 6u);
    EXPECT_EQ(counts.IAPrimitives, 2u);
}

TEST_F(QueriesTest, EventsAndTimestamps) {
    // A query kind with the exact number of bytes its answer takes.
    struct Case {
        std::uint32_t kind;
        std::uint32_t size;
    };
    for (const Case c : {Case{D3D11_QUERY_EVENT, 4}, Case{D3D11_QUERY_TIMESTAMP, 8},
                         Case{D3D11_QUERY_TIMESTAMP_DISJOINT, sizeof(QueryDataTimestampDisjoint11)}}) {
        QueryDesc11 desc{c.kind, 0};
        Query11* query = nullptr;
        ASSERT_EQ(device_->CreateQuery(&desc, &query), S_OK);
        Keep(query);
        EXPECT_EQ(query->GetDataSize(), c.size);
        // Of these kinds, the disjoint query alone spans a range and needs Begin. An event or a
        // timestamp marks one point and is just ended.
        if (c.kind == D3D11_QUERY_TIMESTAMP_DISJOINT) context_->Begin(query);
        context_->End(query);
        // Must be at least as large as the biggest answer in the list. The zeros make sure that
        // the 1 checked for the event was written by GetData.
        std::uint8_t answer[16] = {};
        ASSERT_EQ(Wait(context_, query, answer, c.size), S_OK) << c.kind;
        if (c.kind == D3D11_QUERY_EVENT) {
            EXPECT_EQ(answer[0], 1);
        }
        if (c.kind == D3D11_QUERY_TIMESTAMP_DISJOINT) {
            QueryDataTimestampDisjoint11 disjoint;
            // Copied out, because a byte array need not have the alignment the struct requires.
            std::memcpy(&disjoint, answer, sizeof disjoint);
            // A billion ticks per second means timestamps count nanoseconds. Disjoint 0 says the
            // clock ran evenly between Begin and End.
            EXPECT_EQ(disjoint.Frequency, 1000000000u);
            EXPECT_EQ(disjoint.Disjoint, 0);
        }
    }
    QueryDesc11 unknown{5, 0};
    Query11* query = nullptr;
    // A kind the device does not offer is refused at creation and leaves no object behind.
    EXPECT_EQ(device_->CreateQuery(&unknown, &query), E_INVALIDARG);
    EXPECT_EQ(query, nullptr);
}

}  // namespace
}  // namespace orv::platform::d3d11::tests
