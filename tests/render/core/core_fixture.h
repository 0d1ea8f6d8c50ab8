#pragma once
// What the render core's logic tests share: a facade over the recording fake back-end (no native
// device, so every state goes through the emulation handlers, which this fixture records), a
// render-state cache of the core, and scene-renderer steps that record what the passes ask for.
#include <gtest/gtest.h>

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "render/core/render_state_cache.h"
#include "tests/fixtures/render_fake/fake_factory.h"
#include "tests/render/core/renderer_steps.h"

namespace orv::render::core::test {

// A state the emulation handlers received: "rs 23=3", "tss 0.1=4", "samp 2.5=2".
using SentStates = std::vector<std::string>;
SentStates& Sent();

class RecordingRenderer : public RendererSteps {
 public:
    std::vector<std::string> trace;
    std::uint32_t frame = 0;
    std::map<const void*, Matrix4x4> entityMatrices;
    Matrix4x4 lightMatrix{};
    ClearRequest* request = nullptr;
    CameraSnapshot camera{};
    BoxSurface box{};
    bool hasBox = false;

    std::uint32_t RenderFrameNumber() override { return frame; }
    Matrix4x4 LightRenderMatrix(const CacheLight&) override { return lightMatrix; }
    Matrix4x4 EntityRenderMatrix(scene::EntityRecord* entity) override;
    bool PrepareBoxSurface(BoxSurface& out) override {
        out = box;
        return hasBox;
    }
    CameraSnapshot CurrentCamera() override;
    void MakeCameraCurrent(const CameraSnapshot& snapshot) override;
    ClearRequest* PendingClearRequest() override { return request; }
    void DrawTreeEntity(scene::EntityRecord* entity) override;
    void DrawQueuedItem(geometry::SurfaceRecord* surface, InstanceGroup* instances) override;
    void GatherLights(scene::WorldGroup* group, std::uintptr_t z) override;
};

class CoreTest : public ::testing::Test {
 protected:
    void SetUp() override;
    void TearDown() override;

    fake::FakeLog& Log() { return factory->Log(); }
    RenderStateCache& Cache() { return *cache; }
    fake::FakeRenderDevice& Device() { return *fakeDevice; }

    std::unique_ptr<fake::FakeRenderFactory> factory;
    fake::FakeRenderDevice* fakeDevice = nullptr;
    RenderStateCache* cache = nullptr;
    RecordingRenderer renderer;
};

}  // namespace orv::render::core::test
