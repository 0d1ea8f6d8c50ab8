// The recording fake back-end that the tests of the code above the render interfaces use: failures
// reach the caller as the interfaces' own false, null and error answers, resources keep what was
// written into them, and the log holds every call in order.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <functional>
#include <memory>
#include <string>

#include "render/interfaces/engine_format.h"
#include "render/interfaces/map_flags.h"
#include "tests/fixtures/render_fake/fake_factory.h"

namespace orv::render::fake {
namespace {

// Builds a fake factory that knows one effect file and one image, creates a 640x480 device on it,
// and lets each test drive that pair. Calls go through the render interfaces as real callers make
// them; a test casts to the fake types when it has to see stored bytes, live counts or the current
// pass. The factory carries the shared state: its options, its fault settings, its device state
// and its call log all affect or record what the device and its resources do. Files are registered
// before Initialize, and the device must pass Create before it makes resources.
class FakeBackend : public ::testing::Test {
 protected:
    void SetUp() override {
        FakeEffectFile file;
        // The order matters, since one test fetches gTexture as parameter 4, counted from zero.
        // The two numbers after the type are rows and columns, and the next is the array length, 0
        // for a parameter that is no array: gBones is three 4 x 4 matrices. gTint also carries a
        // string annotation, UIName.
        file.parameters = {
            {"gTint", "COLOR", kParameterFloat, 1, 4, 0, "", {{"UIName", "", kParameterString, 1, 1, 0, "Tint", {}}}},
            {"gWorld", "WORLD", kParameterFloat, 4, 4, 0, "", {}},
            {"gBones", "", kParameterFloat, 4, 4, 3, "", {}},
            {"gCount", "", kParameterInt, 1, 1, 0, "", {}},
            {"gTexture", "DIFFUSEMAP", kParameterTexture + 2, 1, 1, 0, "", {}},
        };
        file.techniques = {{"plain", {"P0", "P1"}, {}}};
        factory.Options().effectFiles["shade.fx"] = file;
        TextureDescription image;
        image.width = 16;
        image.height = 8;
        image.format = kFormatA8R8G8B8;
        // A full chain for 16 x 8: 16x8, 8x4, 4x2, 2x1 and 1x1.
        image.mipLevels = 5;
        image.kind = kResourceTexture2D;
        factory.Options().imageFiles["brick.png"] = image;
        // A fatal assertion in SetUp makes gtest skip the test body, so the tests can use factory
        // and device without checking them again.
        ASSERT_TRUE(factory.Initialize());
        device.reset(factory.CreateDevice());
        ASSERT_NE(device, nullptr);
        // The back buffer takes its size from this mode; the view test expects a width of 640.
        parameters.modes = {{640, 480, 0, kFormatA8R8G8B8}};
        ASSERT_TRUE(device->Create(parameters));
    }

    // gtest also runs this after a SetUp that failed, when device may still be null. Locals of the
    // test body are gone by now, so resources held in their unique_ptrs were deleted before
    // Destroy deletes the rest. One test has already called Destroy itself, so a second call has
    // to work.
    void TearDown() override {
        if (device) device->Destroy();
    }

    // Makes count elements of 4 bytes each. The caller owns the result and deletes it before the
    // device is destroyed, or leaves it for Destroy to delete. Null means the device refused.
    Ax::Buffer* MakeVertexBuffer(std::uint32_t count) {
        return device->CreateBuffer({kBindVertexBuffer, count, 4, kUsageDefault, 0, nullptr});
    }

    // Declared before device so that it is destroyed after it. A factory deletes the devices still
    // alive when it goes away, so in the other order the unique_ptr would delete the device a
    // second time.
    FakeRenderFactory factory;
    std::unique_ptr<Ax::RenderDevice> device;
    DeviceParameters parameters;
};

// Each operation that can fail answers its failure value while a fault is set for it, and works
// again once the fault is used up.
TEST_F(FakeBackend, InjectedFailuresReachTheCallerAsFalseOrNull) {
    // Queries and assets are extensions of the factory, while the pipeline is one of the device.
    // These pointers stay owned by the object that gave them and must not be deleted.
    Axe::QueryFactory* queries = GetExtensionAs<Axe::QueryFactory>(factory);
    Axe::AssetFactory* assets = GetExtensionAs<Axe::AssetFactory>(factory);
    Axe::LegacyPipeline* pipeline = GetExtensionAs<Axe::LegacyPipeline>(*device);
    ASSERT_TRUE(queries && assets && pipeline);
    std::unique_ptr<Ax::Buffer> buffer(MakeVertexBuffer(4));
    std::unique_ptr<Axe::Query> query(queries->Create(kQueryOcclusion));
    std::unique_ptr<Ax::Effect> effect(device->CreateEffectFromFile("shade.fx", false));
    ASSERT_TRUE(buffer && query && effect);
    // Ended once here, so that each GetData run in the table has a finished query to read.
    query->End();

    // Each case answers whether the operation succeeded; whatever it made is deleted again.
    const struct {
        // The name under which the fault is set; it has to match the operation's own name exactly,
        // or the fault would hit nothing and the second run would succeed.
        const char* operation;
        std::function<bool()> run;
    } cases[] = {
        {"Factory.CreateDevice", [&] { return std::unique_ptr<Ax::RenderDevice>(factory.CreateDevice()) != nullptr; }},
        {"Device.Create", [&] { return device->Create(parameters); }},
        {"Device.CreateBuffer", [&] { return std::unique_ptr<Ax::Buffer>(MakeVertexBuffer(1)) != nullptr; }},
        {"Device.CreateTexture",
         [&] {
             TextureDescription d;
             d.width = d.height = 4;
             d.format = kFormatA8R8G8B8;
             return std::unique_ptr<Ax::Texture>(device->CreateTexture(d)) != nullptr;
         }},
        {"Device.CreateEffectFromFile",
         [&] { return std::unique_ptr<Ax::Effect>(device->CreateEffectFromFile("shade.fx", true)) != nullptr; }},
        {"Device.CreateSamplerState", [&] { return device->CreateSamplerState(SamplerDescription{}) != kNoState; }},
        {"Device.GetDeviceCaps",
         [&] {
             DeviceCapsRecord caps;
             return device->GetDeviceCaps(caps);
         }},
        {"Device.Present", [&] { return device->Present() == 0; }},
        {"Device.DrawIndexed",
         [&] {
             return device->DrawIndexed({3, 3, 0, 0}) == 0;
         }},
        {"Device.SetRenderTarget", [&] { return device->SetRenderTarget(0, nullptr); }},
        {"Buffer.Map",
         [&] {
             void* data = nullptr;
             const bool mapped = buffer->Map(kMapWrite, 0, 0, &data) == kMapped;
             // A buffer that is still mapped refuses the next Map, so without this the later runs
             // would fail for the wrong reason.
             if (mapped) buffer->Unmap();
             return mapped;
         }},
        {"QueryFactory.Create", [&] { return std::unique_ptr<Axe::Query>(queries->Create(kQueryEvent)) != nullptr; }},
        {"Query.GetData",
         [&] {
             std::uint32_t n;
             return query->GetData(&n, 4, true) == kQueryDataReady;
         }},
        {"AssetFactory.LoadTextureFromFile",
         [&] {
             return std::unique_ptr<Ax::Texture>(assets->LoadTextureFromFile("brick.png", 3, -1, 0, 0, nullptr)) !=
                    nullptr;
         }},
        {"Pipeline.BeginScene", [&] { return pipeline->BeginScene(); }},
        {"Pipeline.CommitState", [&] { return pipeline->CommitState(); }},
        {"Effect.CommitChanges", [&] { return effect->CommitChanges(); }},
    };
    // Each case runs three times: without a fault, with one, and after it. The first run shows
    // that the failure in the second comes from the fault and not from a badly built case. Since
    // Device.Create is among the cases, the buffer, query and effect made above must survive a
    // repeated Create, because later cases still use them.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.operation);
        ASSERT_TRUE(c.run()) << "works without a fault";
        factory.Faults().Fail(c.operation, 1);
        EXPECT_FALSE(c.run());
        EXPECT_TRUE(c.run()) << "the fault was used up";
    }
}

TEST_F(FakeBackend, FaultsCanWaitForEarlierCallsAndLastUntilCleared) {
    // One failure after two calls that pass: the first and second buffers are made, the third is
    // refused, the fourth is made again.
    factory.Faults().Fail("Device.CreateBuffer", 1, 2);
    std::unique_ptr<Ax::Buffer> first(MakeVertexBuffer(1)), second(MakeVertexBuffer(1));
    EXPECT_TRUE(first && second);
    EXPECT_EQ(MakeVertexBuffer(1), nullptr);
    std::unique_ptr<Ax::Buffer> fourth(MakeVertexBuffer(1));
    EXPECT_NE(fourth, nullptr);

    // A separate factory, since the fixture's own was initialized in SetUp.
    FakeRenderFactory other;
    // Without a count the fault does not wear out, so both Initialize calls below fail and Clear
    // is needed to end it.
    other.Faults().Fail("Factory.Initialize");
    EXPECT_FALSE(other.Initialize());
    EXPECT_FALSE(other.Initialize());
    other.Faults().Clear();
    EXPECT_TRUE(other.Initialize());
}

TEST_F(FakeBackend, StillDrawingMapsAnswerMinusOneAndMapNothing) {
    std::unique_ptr<Ax::Buffer> buffer(MakeVertexBuffer(4));
    // Set for one call. That Map must leave data null and the buffer unmapped, so the caller has
    // nothing to unmap.
    factory.Faults().StillDrawing("Buffer.Map", 1);
    void* data = nullptr;
    EXPECT_EQ(buffer->Map(kMapDoNotWait | kMapWrite | kMapWriteDiscard, 0, 0, &data), kMapStillDrawing);
    EXPECT_EQ(data, nullptr);
    EXPECT_FALSE(static_cast<FakeBuffer*>(buffer.get())->IsMapped());
    // The single still-drawing answer is spent and kMapDoNotWait is dropped, so the same buffer
    // maps normally.
    EXPECT_EQ(buffer->Map(kMapWrite, 0, 0, &data), kMapped);
    buffer->Unmap();
}

TEST_F(FakeBackend, ALostDeviceRefusesWorkUntilItIsReset) {
    Axe::LegacyPipeline* pipeline = GetExtensionAs<Axe::LegacyPipeline>(*device);
    // Made before the loss, because a lost device refuses to create buffers and the Map check
    // below needs one.
    std::unique_ptr<Ax::Buffer> buffer(MakeVertexBuffer(4));
    factory.SetDeviceState(FakeDeviceState::kLost);
    EXPECT_EQ(factory.Context().CooperativeLevel(), kDeviceLost);
    EXPECT_EQ(device->Present(), kDeviceLost);
    EXPECT_EQ(MakeVertexBuffer(1), nullptr);
    void* data = nullptr;
    EXPECT_EQ(buffer->Map(kMapWrite, 0, 0, &data), kMapFailed);
    EXPECT_FALSE(pipeline->BeginScene());
    EXPECT_FALSE(device->Create(parameters)) << "a lost device cannot be reset yet";

    // Now a reset is possible. Present answers kDeviceLost in both states, so a caller has to ask
    // CooperativeLevel to learn when Create is worth trying.
    factory.SetDeviceState(FakeDeviceState::kNotReset);
    EXPECT_EQ(factory.Context().CooperativeLevel(), kDeviceNotReset);
    EXPECT_EQ(device->Present(), kDeviceLost);
    // Calling Create again on the same device is the reset; the parameters are unchanged.
    ASSERT_TRUE(device->Create(parameters));
    EXPECT_EQ(factory.Context().CooperativeLevel(), 0);
    EXPECT_EQ(device->Present(), 0);
    EXPECT_TRUE(pipeline->BeginScene());
}

TEST_F(FakeBackend, BuffersRefuseBadDescriptionsAndBadMaps) {
    // The fields are bind flags, element count, element size, usage, CPU access and initial data.
    EXPECT_EQ(device->CreateBuffer({0, 4, 4, kUsageDefault, 0, nullptr}), nullptr) << "neither bind bit";
    EXPECT_EQ(device->CreateBuffer({kBindIndexBuffer, 0, 2, kUsageDefault, 0, nullptr}), nullptr) << "no bytes";

    const std::uint16_t indices[] = {0, 1, 2, 2, 1, 3};
    // Six indices of 2 bytes make 12 bytes, the size that the range and discard checks below count
    // on.
    std::unique_ptr<Ax::Buffer> buffer(device->CreateBuffer({kBindIndexBuffer, 6, 2, kUsageDynamic, 0, indices}));
    ASSERT_NE(buffer, nullptr);
    EXPECT_EQ(buffer->GetResourceType(), kResourceIndexBuffer);
    BufferDescription description;
    ASSERT_TRUE(buffer->GetDesc(description, kDescriptionCreated));
    EXPECT_EQ(description.elementCount, 6u);
    EXPECT_EQ(description.initialData, nullptr) << "no pointer into the caller's memory is kept";

    void* data = nullptr;
    // Refused in turn: no access at all, a discard combined with reading, and a discard together
    // with a promise not to overwrite.
    for (std::uint32_t refused : {0u, kMapRead | kMapWriteDiscard, kMapWriteDiscard | kMapWriteNoOverwrite}) {
        EXPECT_EQ(buffer->Map(refused, 0, 0, &data), kMapFailed) << refused;
    }
    // Offset 10 plus 4 bytes ends at 14, beyond the 12 the buffer has.
    EXPECT_EQ(buffer->Map(kMapWrite, 10, 4, &data), kMapFailed) << "past the end";

    // Offset and size are in bytes: offset 4 skips two 2-byte indices and lands on the third,
    // whose value is 2.
    ASSERT_EQ(buffer->Map(kMapRead, 4, 2, &data), kMapped);
    std::uint16_t third;
    std::memcpy(&third, data, 2);
    EXPECT_EQ(third, 2) << "the initial contents, from the offset";
    EXPECT_EQ(buffer->Map(kMapRead, 0, 0, &data), kMapFailed) << "already mapped";
    buffer->Unmap();

    // A discard leaves nothing of the old contents.
    ASSERT_EQ(buffer->Map(kMapWrite | kMapWriteDiscard, 0, 0, &data), kMapped);
    buffer->Unmap();
    const std::vector<std::uint8_t>& bytes = static_cast<FakeBuffer*>(buffer.get())->Contents();
    // Nothing was written between Map and Unmap, so all 12 bytes must still hold the filler.
    EXPECT_EQ(std::count(bytes.begin(), bytes.end(), kDiscardedByte), 12);
}

TEST_F(FakeBackend, TexturesKeepTheirDescriptionsAndEveryLevel) {
    // mipLevels keeps its default of 0, which asks for the full chain. The requested description
    // goes on saying 0, while the created one gives the real count.
    TextureDescription requested;
    requested.width = 8;
    requested.height = 4;
    requested.format = kFormatA8R8G8B8;
    requested.kind = kResourceTexture2D;
    std::unique_ptr<Ax::Texture> texture(device->CreateTexture(requested));
    ASSERT_NE(texture, nullptr);
    TextureDescription asRequested, asCreated;
    ASSERT_TRUE(texture->GetDesc(asRequested, kDescriptionRequested));
    ASSERT_TRUE(texture->GetDesc(asCreated, kDescriptionCreated));
    EXPECT_EQ(asRequested.mipLevels, 0u);
    EXPECT_EQ(asCreated.mipLevels, 4u) << "8x4, 4x2, 2x1, 1x1";
    auto* fake = static_cast<FakeTexture*>(texture.get());
    ASSERT_EQ(fake->SubresourceCount(), 4u);
    // Four bytes a pixel: 8x4 gives 128, 4x2 gives 32, 2x1 gives 8 and 1x1 gives 4.
    const std::size_t sizes[] = {128, 32, 8, 4};
    for (std::size_t level = 0; level < 4; ++level) EXPECT_EQ(fake->Subresource(level).size(), sizes[level]);

    void* data = nullptr;
    ASSERT_EQ(texture->Map(kMapWrite, 2, &data), kMapped);
    // Eight bytes are the whole of level 2, so the comparison below covers every byte of it.
    std::memset(data, 0xAB, 8);
    texture->Unmap(2);
    EXPECT_EQ(fake->Subresource(2), std::vector<std::uint8_t>(8, 0xAB));
    EXPECT_EQ(texture->Map(kMapWrite, 4, &data), kMapFailed) << "no fifth level";
    EXPECT_EQ(texture->GetRenderTargetView(), nullptr) << "only render-target textures have a colour view";

    TextureDescription compressed = requested;
    // BC3 takes 16 bytes for each 4 x 4 block. Level 0 is 2 x 2 blocks, 64 bytes; level 3 is a
    // single pixel but still costs 16.
    compressed.width = compressed.height = 8;
    compressed.format = kFormatBC3;
    std::unique_ptr<Ax::Texture> blocks(device->CreateTexture(compressed));
    ASSERT_NE(blocks, nullptr);
    EXPECT_EQ(static_cast<FakeTexture*>(blocks.get())->Subresource(0).size(), 64u);
    EXPECT_EQ(static_cast<FakeTexture*>(blocks.get())->Subresource(3).size(), 16u) << "a 1x1 level is a whole block";

    TextureDescription unknown = requested;
    // No engine format has the number 6; it is a gap between 5 and 7.
    unknown.format = 6;
    EXPECT_EQ(device->CreateTexture(unknown), nullptr);
    TextureDescription empty = requested;
    empty.width = 0;
    EXPECT_EQ(device->CreateTexture(empty), nullptr);
}

TEST_F(FakeBackend, ViewsBelongToTheirTexturesAndAnswerTheClearRules) {
    TextureDescription depth;
    depth.width = depth.height = 16;
    depth.format = kFormatD24S8;
    depth.mipLevels = 1;
    depth.kind = kResourceDepthStencil;
    std::unique_ptr<Ax::Texture> texture(device->CreateTexture(depth));
    ASSERT_NE(texture, nullptr);
    Ax::DepthStencilView* view = texture->GetDepthStencilView();
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(texture->GetDepthStencilView(), view) << "created once, then the same view";
    EXPECT_EQ(view->GetTexture(), texture.get());
    EXPECT_EQ(texture->GetRenderTargetView(), nullptr);
    EXPECT_FALSE(view->Clear(0, 1.0f, 0)) << "neither depth nor stencil";
    // A colour clear flag is refused on a depth view, not ignored.
    EXPECT_FALSE(view->Clear(kClearTarget, 1.0f, 0));
    EXPECT_TRUE(view->Clear(kClearDepth | kClearStencil, 1.0f, 0));

    // After Create, target 0 is the back buffer's view, and the device reports it.
    std::uint32_t count = 0;
    // The device returns its own array of bound views and writes the length to count; the caller
    // deletes neither the array nor the views.
    Ax::RenderTargetView* const* targets = device->GetRenderTargets(&count);
    ASSERT_EQ(count, 1u);
    ASSERT_NE(targets[0], nullptr);
    TextureDescription back;
    ASSERT_TRUE(targets[0]->GetTexture()->GetDesc(back, kDescriptionCreated));
    EXPECT_EQ(back.width, 640u);
    EXPECT_EQ(back.kind, kResourceRenderTarget);
    EXPECT_TRUE(targets[0]->Clear(0xFF102030));
    EXPECT_EQ(static_cast<FakeRenderTargetView*>(targets[0])->LastClearColour(), 0xFF102030u);
}

TEST_F(FakeBackend, DestroyDeletesWhatCallersLeftAndCountsIt) {
    std::unique_ptr<Ax::Buffer> deleted(MakeVertexBuffer(2));
    // The result is dropped on purpose, like those of the texture and the effect below. With the
    // buffer held in deleted, that makes four live resources.
    MakeVertexBuffer(2);
    TextureDescription d;
    d.width = d.height = 2;
    d.format = kFormatR32F;
    device->CreateTexture(d);
    device->CreateEffectFromFile("shade.fx", false);
    auto* fake = static_cast<FakeRenderDevice*>(device.get());
    EXPECT_EQ(fake->LiveResources(), 4);
    // Has to come before Destroy, which would otherwise delete this buffer too and leave the
    // unique_ptr with a dangling pointer. Three resources remain for Destroy to count.
    deleted.reset();
    device->Destroy();
    // Destroy empties the device but does not delete the object, so its counters can still be
    // read.
    EXPECT_EQ(fake->LeftAtLastDestroy(), 3);
    EXPECT_EQ(fake->LiveResources(), 0);
    EXPECT_FALSE(fake->IsCreated());
    EXPECT_EQ(MakeVertexBuffer(1), nullptr) << "an empty device makes nothing";

    // A factory that goes away deletes the devices and queries its users kept.
    auto owner = std::make_unique<FakeRenderFactory>();
    ASSERT_TRUE(owner->Initialize());
    // Kept as a raw pointer because the factory is to delete it; a unique_ptr would delete it
    // twice.
    Ax::RenderDevice* kept = owner->CreateDevice();
    ASSERT_TRUE(kept->Create(parameters));
    ASSERT_NE(GetExtensionAs<Axe::QueryFactory>(*owner)->Create(kQueryEvent), nullptr);
    EXPECT_EQ(owner->LiveDevices(), 1);
    owner.reset();  // nothing leaks (the sanitizer build checks)
}

TEST_F(FakeBackend, ExtensionsAreMadeOnceAndOnlyWhereOffered) {
    EXPECT_TRUE(factory.HasExtension(kExtensionQueryFactory));
    EXPECT_FALSE(factory.HasExtension(kExtensionNativeD3D9));
    EXPECT_EQ(factory.GetExtension(kExtensionNativeD3D9), nullptr);
    EXPECT_EQ(factory.GetExtension(kExtensionLegacyPipeline), nullptr) << "a device's extension, not a factory's";
    EXPECT_EQ(device->GetExtension(12345), nullptr);
    Axe::LegacyPipeline* pipeline = GetExtensionAs<Axe::LegacyPipeline>(*device);
    // A repeated request must return the same object, so callers may keep the pointer instead of
    // asking again.
    ASSERT_NE(pipeline, nullptr);
    EXPECT_EQ(GetExtensionAs<Axe::LegacyPipeline>(*device), pipeline);

    FakeOptions options;
    // The factory takes its options when it is constructed, so the extension is added first. It
    // then offers it without a call to Initialize.
    options.factoryExtensions.insert(kExtensionNativeD3D9);
    FakeRenderFactory native(options);
    EXPECT_NE(GetExtensionAs<Axe::NativeD3D9Marker>(native), nullptr);
}

TEST_F(FakeBackend, DisplayModesFollowTheSelectedAdapter) {
    FakeOptions options;
    // Added behind the adapter that default options already hold, so it gets index 1. It has one
    // display mode and, by the last value, no outputs.
    options.adapters.push_back(FakeAdapter{"Second", {{1024, 768, 75, kFormatX8R8G8B8}}, 0});
    FakeRenderFactory two(options);
    ASSERT_TRUE(two.Initialize());
    ASSERT_EQ(two.GetAdapterCount(), 2u);
    EXPECT_EQ(two.GetDisplayModes().size(), 4u);
    // Selecting an adapter changes what the mode, name and output queries answer, so lists read
    // earlier describe the previous adapter.
    ASSERT_TRUE(two.SelectAdapter(1));
    ASSERT_EQ(two.GetDisplayModes().size(), 1u);
    EXPECT_EQ(two.GetDisplayModes()[0].width, 1024u);
    EXPECT_STREQ(two.GetAdapterName(), "Second");
    EXPECT_EQ(two.GetOutputCount(), 0u);
    EXPECT_FALSE(two.SelectOutput(0));
    // Two adapters have the indices 0 and 1. A refused selection leaves the earlier one in force,
    // as the last check shows.
    EXPECT_FALSE(two.SelectAdapter(2));
    EXPECT_EQ(two.SelectedAdapter(), 1u);
}

TEST_F(FakeBackend, ThePipelineSwitchesALightOffWithoutForgettingIt) {
    Axe::LegacyPipeline* pipeline = GetExtensionAs<Axe::LegacyPipeline>(*device);
    auto* fake = static_cast<FakeLegacyPipeline*>(pipeline);
    LightRecord light;
    light.type = 3;
    light.diffuse[0] = 0.5f;
    ASSERT_EQ(pipeline->SetLight(2, light), 0);
    EXPECT_TRUE(fake->LightOn(2));
    // A default record means off. The pipeline clears the slot's on state but keeps the stored
    // type and colours.
    LightRecord off;
    ASSERT_EQ(pipeline->SetLight(2, off), 0);
    EXPECT_FALSE(fake->LightOn(2));
    EXPECT_EQ(fake->LightAt(2).type, 3);
    EXPECT_EQ(fake->LightAt(2).diffuse[0], 0.5f);
    // Valid slots are 0 to 7, for lights and for texture stages alike.
    EXPECT_EQ(pipeline->SetLight(8, light), kInvalidCall) << "eight lights";
    EXPECT_EQ(pipeline->SetTexture(8, nullptr), kInvalidCall) << "eight stages";
}

TEST_F(FakeBackend, EffectParametersKeepWhatWasSet) {
    std::unique_ptr<Ax::Effect> effect(device->CreateEffectFromFile("shade.fx", false));
    ASSERT_NE(effect, nullptr);
    EXPECT_EQ(device->CreateEffectFromFile("missing.fx", true), nullptr);
    auto* fake = static_cast<FakeEffect*>(effect.get());

    EffectHandle world = 0, bones = 0, tint = 0, texture = 0, count = 0;
    ASSERT_TRUE(effect->GetParameterByName("gWorld", &world));
    ASSERT_TRUE(effect->GetParameterByName("gBones", &bones));
    ASSERT_TRUE(effect->GetParameterBySemantic("COLOR", &tint));
    ASSERT_TRUE(effect->GetParameter(4, &texture));
    ASSERT_TRUE(effect->GetParameterByName("gCount", &count));
    EffectHandle missing = 77;
    EXPECT_FALSE(effect->GetParameterByName("gNothing", &missing));
    EXPECT_EQ(missing, 77u) << "a failed lookup leaves the handle alone";
    EffectHandle again = 0;
    ASSERT_TRUE(effect->GetParameterByName("gWorld", &again));
    EXPECT_EQ(again, world);

    float matrix[16];
    for (int i = 0; i < 16; ++i) matrix[i] = static_cast<float>(i);
    // Setters take an array of pointers, one for each element, followed by the first element and
    // the count.
    const float* one[] = {matrix};
    ASSERT_TRUE(effect->SetMatrix(world, one, 0, 1, true));
    float back[16];
    // Read back without transposing, so the stored layout shows: index 1 holds what was at index
    // 4, and the other way round.
    ASSERT_TRUE(effect->GetMatrix(world, back, false));
    EXPECT_EQ(back[1], 4.0f) << "stored transposed";
    EXPECT_EQ(back[4], 1.0f);
    const float* two[] = {matrix, matrix};
    // Fills elements 1 and 2 of three. The next call would need elements 2 and 3, and is refused.
    EXPECT_TRUE(effect->SetMatrix(bones, two, 1, 2, false));
    EXPECT_FALSE(effect->SetMatrix(bones, two, 2, 2, false)) << "three elements";
    float element2[16];
    // GetValue counts in bytes. A matrix takes 64, so offset 128 is the start of element 2.
    ASSERT_TRUE(effect->GetValue(bones, element2, 128, 64));
    EXPECT_EQ(element2[15], 15.0f);

    const float colour[4] = {0.25f, 0.5f, 0.75f, 1.0f};
    const float* vectors[] = {colour};
    ASSERT_TRUE(effect->SetVector(tint, vectors, 0, 1));
    float readColour[4];
    ASSERT_TRUE(effect->GetVector(tint, readColour));
    EXPECT_EQ(readColour[2], 0.75f);
    // An integer setter on a float parameter is refused, even with a null array.
    EXPECT_FALSE(effect->SetInt(tint, nullptr, 0, 1));
    const std::int32_t seven = 7;
    EXPECT_FALSE(effect->SetFloat(count, reinterpret_cast<const float*>(&seven), 0, 1)) << "wrong type";
    ASSERT_TRUE(effect->SetInt(count, &seven, 0, 1));

    Ax::Texture* textures[] = {nullptr};
    EXPECT_FALSE(effect->SetTexture(tint, textures, 0, 1)) << "not a texture parameter";
    std::unique_ptr<Ax::Texture> image(GetExtensionAs<Axe::AssetFactory>(factory)->LoadTextureFromFile(
        "brick.png", kResourceTexture2D, kFileOwnFormat, 0, 0, nullptr));
    ASSERT_NE(image, nullptr);
    textures[0] = image.get();
    ASSERT_TRUE(effect->SetTexture(texture, textures, 0, 1));
    // The effect stores the texture's address as its value, so the test compares addresses.
    EXPECT_EQ((*fake->ObjectsOf("gTexture"))[0], reinterpret_cast<std::uintptr_t>(image.get()));

    EffectHandle label = 0;
    // An annotation is reached through its parameter but has a handle of its own, which the
    // ordinary getters accept.
    ASSERT_TRUE(effect->GetAnnotationByName(tint, "UIName", &label));
    const char* text = nullptr;
    ASSERT_TRUE(effect->GetString(label, &text, 0, 1));
    EXPECT_STREQ(text, "Tint");

    EffectHandle technique = 0, pass = 0;
    ASSERT_TRUE(effect->GetTechniqueByName("plain", &technique));
    ASSERT_TRUE(effect->SetTechnique(technique));
    EXPECT_EQ(effect->GetPassCount(), 2u);
    // Passes are numbered from zero within their technique, so 1 is P1.
    ASSERT_TRUE(effect->GetPass(technique, 1, &pass));
    EffectPassDescription passDescription;
    ASSERT_TRUE(effect->GetPassDesc(pass, passDescription));
    EXPECT_STREQ(passDescription.name, "P1");
    // Techniques, passes and parameters share one handle type. The compiler cannot catch a mix-up,
    // so the effect has to check the kind itself.
    EXPECT_FALSE(effect->SetPass(technique)) << "a technique is not a pass";
    ASSERT_TRUE(effect->SetPass(pass));
    EXPECT_EQ(fake->CurrentPass(), pass);
}

TEST_F(FakeBackend, TheLogHoldsEveryCallInOrderWithItsArguments) {
    // Drops what SetUp logged, so that the exact list of names below starts with this test's first
    // call.
    factory.Log().Clear();
    std::unique_ptr<Ax::Buffer> buffer(MakeVertexBuffer(3));
    device->SetVertexBuffer(0, buffer.get());
    device->SetViewport({10, 20, 300, 200, 0.0f, 1.0f});
    const std::uint8_t vertices[6] = {1, 2, 3, 4, 5, 6};
    const std::uint16_t indices[3] = {0, 1, 2};
    // Three vertices of 2 bytes and three 2-byte indices give 6 bytes for each array.
    device->DrawIndexedFromMemory({0, 3, 3, 2, 2, vertices, indices});
    EXPECT_EQ(factory.Log().Names(), (std::vector<std::string>{"Device.CreateBuffer", "Device.SetVertexBuffer",
                                                               "Device.SetViewport", "Device.DrawIndexedFromMemory"}));
    const FakeCall* bind = factory.Log().Last("Device.SetVertexBuffer");
    ASSERT_NE(bind, nullptr);
    EXPECT_EQ(bind->object, static_cast<const void*>(device.get()));
    // Logged arguments are numbered from zero: 0 is the stream, 1 the buffer, recorded by address.
    EXPECT_EQ(bind->Address(1), buffer.get());
    EXPECT_EQ(factory.Log().Last("Device.SetViewport")->Describe(), "Device.SetViewport(10, 20, 300, 200, 0, 1)");
    const FakeCall* draw = factory.Log().Last("Device.DrawIndexedFromMemory");
    // For data passed from memory the log holds the bytes themselves, at the position the pointer
    // has in the argument list: 5 for vertices, 6 for indices.
    EXPECT_EQ(draw->ByteArray(5), std::vector<std::uint8_t>(vertices, vertices + 6));
    EXPECT_EQ(draw->ByteArray(6).size(), 6u);
}

}  // namespace
}  // namespace orv::render::fake
