// Render targets and deferred clears: clears queue as bindings on their target records, merge when
// they name the same targets and viewport, and run once each, in order, at the next flush, which
// then binds the requested targets and viewport.
#include <string>

#include "render/core/render_core.h"
#include "render/core/render_state_cache.h"
#include "render/core/render_targets.h"
#include "render/interfaces/engine_format.h"
#include "tests/render/core/core_fixture.h"

namespace orv::render::core::test {
namespace {

// Fixture that writes target requests and clears into the cache's state and reads the outcome from
// the fake device's call log.
class Targets : public CoreTest {
 protected:
    // A facade surface over a new render-target (or depth) texture of the fake device.
    facade::IMosk3DSurface9* MakeSurface(std::int32_t kind, std::int32_t format, std::uint32_t size = 64) {
        TextureDescription description;
        description.width = description.height = size;
        description.format = format;
        description.kind = kind;
        description.mipLevels = 1;
        // TearDown releases each surface in this list once, so a test must not release one itself.
        // The place in the list is also the surface's letter in the expected calls: the first made
        // is A, the second B.
        surfaces.push_back(new facade::IMosk3DSurface9(Device().CreateTexture(description), true));
        return surfaces.back();
    }
    void TearDown() override {
        // The core goes first because its records still refer to these surfaces. The base fixture
        // goes last because the surfaces stand on textures of its fake device.
        ReleaseRenderCore();
        for (facade::IMosk3DSurface9* surface : surfaces) surface->Release();
        CoreTest::TearDown();
    }
    // Writes the request straight into the cache's state, so nothing reaches the device before
    // Flush. The viewport is flagged as changed even when it equals the former one.
    void Request(RenderTargetRecord* colour, RenderTargetRecord* depth, DeviceViewport viewport) {
        TargetState& targets = Cache().targets;
        targets.requestedColour = colour;
        targets.requestedDepth = depth;
        targets.requestedViewport = viewport;
        targets.viewportChanged = true;
    }
    // Fills the binding that belongs to the current request, so Request must have named a colour
    // target first. A failed ASSERT leaves only this helper, not the calling test.
    void ClearColour(std::uint32_t colour) {
        TargetBinding* binding = AcquireTargetBinding(false);
        ASSERT_NE(binding, nullptr);
        binding->clearColour = colour;
    }
    void ClearDepth(float depth) {
        TargetBinding* binding = AcquireTargetBinding(true);
        ASSERT_NE(binding, nullptr);
        binding->clearDepth = depth;
    }
    // The device calls of the flush, in order: "target A", "depth D", "viewport 0 0 64 64",
    // "clear 1 0xff0000".
    std::vector<std::string> DeviceCalls() {
        // Picks four kinds of call from the log and keeps their order. Of a clear only the flags
        // and the colour are written, in decimal, so a depth value of 0.5 or 1.0 does not show in
        // the list.
        std::vector<std::string> calls;
        for (const fake::FakeCall& call : Log().Calls()) {
            if (call.name == "Device.SetRenderTarget")
                calls.push_back("target " + Name(call.Address(1)));
            else if (call.name == "Device.SetDepthStencilView")
                calls.push_back("depth " + Name(call.Address(0)));
            else if (call.name == "Device.SetViewport")
                calls.push_back("viewport " + std::to_string(call.Int(0)) + " " + std::to_string(call.Int(1)) + " " +
                                std::to_string(call.Int(2)) + " " + std::to_string(call.Int(3)));
            else if (call.name == "Pipeline.Clear")
                calls.push_back("clear " + std::to_string(call.Int(0)) + " " + std::to_string(call.Int(1)));
        }
        return calls;
    }
    std::string Name(const void* view) {
        for (std::size_t i = 0; i < surfaces.size(); ++i)
            if (view == surfaces[i]->colourView || view == surfaces[i]->depthView) return std::string(1, char('A' + i));
        return view == nullptr ? "none" : "?";
    }

    std::vector<facade::IMosk3DSurface9*> surfaces;
    // Covers a surface of the default size 64 exactly, and the expected lists hold no viewport
    // call for it.
    const DeviceViewport full{0, 0, 64, 64, 0.0f, 1.0f};
};

TEST_F(Targets, ARecordDescribesItsSurface) {
    RenderTargetRecord* colour = AcquireRenderTargetRecord(MakeSurface(kResourceRenderTarget, kFormatA8R8G8B8, 32));
    RenderTargetRecord* depth = AcquireRenderTargetRecord(MakeSurface(kResourceDepthStencil, kFormatD24S8));
    RenderTargetRecord* plainDepth = AcquireRenderTargetRecord(MakeSurface(kResourceDepthStencil, kFormatD16));
    ASSERT_NE(colour, nullptr);
    EXPECT_EQ(colour->description.format, 21u);  // A8R8G8B8
    EXPECT_EQ(colour->description.usage, 1u);
    EXPECT_EQ(colour->description.width, 32u);
    EXPECT_EQ(colour->fullViewport.width, 32);
    EXPECT_EQ(colour->flags & kTargetHasStencil, 0u);
    EXPECT_EQ(depth->description.format, 75u);  // D24S8
    EXPECT_EQ(depth->description.usage, 2u);
    // D24S8 has 8 stencil bits, hence 2 to the power of 8 = 256 values; D16 has none, hence 0
    // below.
    EXPECT_EQ(depth->stencilRange, 256u);
    EXPECT_NE(depth->flags & kTargetHasStencil, 0u);
    EXPECT_EQ(plainDepth->stencilRange, 0u);
    EXPECT_EQ(AcquireRenderTargetRecord(nullptr), nullptr);
    EXPECT_EQ(ActiveTargetRecordCount(), 3u);
}

TEST_F(Targets, ColourAndDepthClearsOfOneViewportMergeIntoOneClear) {
    RenderTargetRecord* colour = AcquireRenderTargetRecord(MakeSurface(kResourceRenderTarget, kFormatA8R8G8B8));
    RenderTargetRecord* depth = AcquireRenderTargetRecord(MakeSurface(kResourceDepthStencil, kFormatD24S8));
    Request(colour, depth, full);
    ClearColour(0xFF0000);
    ClearDepth(1.0f);
    EXPECT_TRUE(Sent().empty());
    EXPECT_EQ(Log().Count("Pipeline.Clear"), 0u);  // nothing before the flush
    Cache().Flush();
    // Flags 7 are the colour bit 1 together with the depth and stencil bits 2 and 4, so one call
    // does the work of both clears. The idle count of 1 further down shows that they shared one
    // binding.
    EXPECT_EQ(DeviceCalls(), (std::vector<std::string>{"depth B", "target A", "clear 7 " + std::to_string(0xFF0000)}));
    // The flush bound what was asked for: the next one binds nothing and clears nothing.
    Log().Clear();
    Cache().Flush();
    EXPECT_TRUE(DeviceCalls().empty());
    EXPECT_EQ(IdleTargetBindingCount(), 1u);
}

TEST_F(Targets, AViewportChangeBetweenClearsMakesASecondBinding) {
    RenderTargetRecord* colour = AcquireRenderTargetRecord(MakeSurface(kResourceRenderTarget, kFormatA8R8G8B8));
    Request(colour, nullptr, full);
    ClearColour(1);
    // The target stays the same, but a clear reaches only as far as its viewport, so the second
    // clear cannot join the first. The target is still bound only once.
    Request(colour, nullptr, DeviceViewport{8, 8, 16, 16, 0.0f, 1.0f});
    ClearColour(2);
    Cache().Flush();
    EXPECT_EQ(DeviceCalls(), (std::vector<std::string>{"target A", "clear 1 1", "viewport 8 8 16 16", "clear 1 2"}));
}

TEST_F(Targets, ClearsOfSwitchedTargetsRunInOrderAndTheRequestedTargetEndsBound) {
    RenderTargetRecord* a = AcquireRenderTargetRecord(MakeSurface(kResourceRenderTarget, kFormatA8R8G8B8));
    RenderTargetRecord* b = AcquireRenderTargetRecord(MakeSurface(kResourceRenderTarget, kFormatA8R8G8B8));
    RenderTargetRecord* depth = AcquireRenderTargetRecord(MakeSurface(kResourceDepthStencil, kFormatD24S8));
    const DeviceViewport part{0, 0, 32, 32, 0.0f, 1.0f};
    Request(a, depth, full);
    ClearColour(1);
    ClearDepth(1.0f);
    Request(b, depth, full);
    ClearColour(2);
    ClearDepth(0.5f);
    // This request has no clear of its own. It accounts for the last two expected calls, which
    // bind A again with the smaller viewport and do not repeat A's clear.
    Request(a, depth, part);  // back to A before anything is drawn
    Cache().Flush();
    // Each clear once; B's depth clear waits for A's earlier clear of the shared depth target.
    EXPECT_EQ(DeviceCalls(), (std::vector<std::string>{"depth C", "target A", "clear 7 1", "target B", "clear 7 2",
                                                       "target A", "viewport 0 0 32 32"}));
    EXPECT_EQ(Cache().targets.boundColour, a->surface);
}

TEST_F(Targets, ReleasingARecordDropsItsClearsWithoutTouchingTheDevice) {
    RenderTargetRecord* a = AcquireRenderTargetRecord(MakeSurface(kResourceRenderTarget, kFormatA8R8G8B8));
    Request(a, nullptr, full);
    ClearColour(1);
    // The record is still the requested target and has a clear waiting. Both the request and the
    // clear must let go of it, since the record goes back to the pool for reuse.
    ReleaseRenderTargetRecord(a);
    EXPECT_EQ(Cache().targets.requestedColour, nullptr);
    Log().Clear();
    Cache().Flush();
    EXPECT_EQ(Log().Count("Pipeline.Clear"), 0u);
    EXPECT_EQ(Log().Count("Device.SetRenderTarget"), 0u);
    EXPECT_EQ(IdleTargetRecordCount(), 1u);
    EXPECT_EQ(IdleTargetBindingCount(), 1u);
}

TEST_F(Targets, ADepthClearNeedsARequestedDepthTarget) {
    RenderTargetRecord* a = AcquireRenderTargetRecord(MakeSurface(kResourceRenderTarget, kFormatA8R8G8B8));
    Request(a, nullptr, full);
    EXPECT_EQ(AcquireTargetBinding(true), nullptr);
    Request(nullptr, nullptr, full);
    EXPECT_EQ(AcquireTargetBinding(false), nullptr);
}

TEST_F(Targets, PoolsKeepAtMostAHundredIdleRecordsAndBindings) {
    facade::IMosk3DSurface9* surface = MakeSurface(kResourceRenderTarget, kFormatA8R8G8B8);
    std::vector<RenderTargetRecord*> records;
    // One more than the pools keep. Every round requests a different record, so no clear can merge
    // with the one before, and 101 bindings wait although the surface is the same.
    for (int i = 0; i < 101; ++i) {
        records.push_back(AcquireRenderTargetRecord(surface));
        Request(records.back(), nullptr, full);
        ClearColour(0);
    }
    // No flush has run, so it is the release of the records that hands their bindings back. The
    // last record and the last binding find their pools full at 100.
    for (RenderTargetRecord* record : records) ReleaseRenderTargetRecord(record);
    EXPECT_EQ(IdleTargetRecordCount(), 100u);
    EXPECT_EQ(IdleTargetBindingCount(), 100u);
    // Pooled records are reused: a new record takes one from the pool.
    RenderTargetRecord* again = AcquireRenderTargetRecord(surface);
    EXPECT_EQ(IdleTargetRecordCount(), 99u);
    ReleaseRenderTargetRecord(again);
}

}  // namespace
}  // namespace orv::render::core::test
