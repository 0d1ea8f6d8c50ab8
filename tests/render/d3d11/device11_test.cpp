// The Direct3D 11 render device: textures by kind (and the descriptions it refuses), buffers, maps
// and their answers, views and clears, targets, states, texture support, and queries.
#include <algorithm>
#include <chrono>
#include <cstring>
#include <thread>

#include "render/d3d11/queries11.h"
#include "render/interfaces/map_flags.h"
#include "tests/render/d3d11/backend11_fixture.h"

namespace orv::render::d3d11::test {
namespace {

using Device11Test = Backend11Test;

// Describes a texture with one mip level. Cubes get array size 6, one for each face, and other
// kinds 1; a case that wants a bad combination changes the result or passes odd sizes.
TextureDescription Described(std::int32_t kind, std::uint32_t width, std::uint32_t height, std::uint32_t depth = 1,
                             std::int32_t format = 1) {
    TextureDescription description;
    description.width = width;
    description.height = height;
    description.depth = depth;
    description.arraySize = kind == kResourceCubeTexture ? 6 : 1;
    description.format = format;
    description.mipLevels = 1;
    description.kind = kind;
    return description;
}

TEST_F(Device11Test, TexturesByKind) {
    MakeDevice();
    struct Case {
        const char* what;
        TextureDescription description;
        bool made;
        native::ResourceDimension dimension;
    };
    using native::ResourceDimension;
    // The kind decides the native dimension, not the size: height 1 stays two-dimensional for
    // plain textures and targets. A one-dimensional texture must have height 1, a volume needs a
    // depth above 1, and a two-dimensional texture refuses depth 2. Refused cases carry kUnknown
    // only to fill the column.
    const Case cases[] = {
        {"one-dimensional", Described(kResourceTexture1D, 16, 1), true, ResourceDimension::kTexture1D},
        {"one-dimensional of height 4", Described(kResourceTexture1D, 16, 4), false, ResourceDimension::kUnknown},
        {"two-dimensional", Described(kResourceTexture2D, 8, 8), true, ResourceDimension::kTexture2D},
        {"two-dimensional of height 1", Described(kResourceTexture2D, 8, 1), true, ResourceDimension::kTexture2D},
        {"target of height 1", Described(kResourceRenderTarget, 8, 1), true, ResourceDimension::kTexture2D},
        {"volume", Described(kResourceVolumeTexture, 4, 4, 2), true, ResourceDimension::kTexture3D},
        {"volume of depth 1", Described(kResourceVolumeTexture, 4, 4, 1), false, ResourceDimension::kUnknown},
        {"two-dimensional with depth", Described(kResourceTexture2D, 4, 4, 2), false, ResourceDimension::kUnknown},
        {"cube", Described(kResourceCubeTexture, 4, 4), true, ResourceDimension::kTexture2D},
        {"depth", Described(kResourceDepthStencil, 8, 8, 1, 51), true, ResourceDimension::kTexture2D},
        {"width 0", Described(kResourceTexture2D, 0, 8), false, ResourceDimension::kUnknown},
        {"unlisted format", Described(kResourceTexture2D, 8, 8, 1, 9999), false, ResourceDimension::kUnknown},
    };
    for (const Case& c : cases) {
        std::unique_ptr<Ax::Texture> texture(device->CreateTexture(c.description));
        // A refused description gives a null texture, so the round ends here for it. The checks
        // below would go through that null pointer.
        ASSERT_EQ(texture != nullptr, c.made) << c.what;
        if (!texture) continue;
        auto* hx = static_cast<HxTexture11*>(texture.get());
        EXPECT_EQ(hx->Native()->GetType(), c.dimension) << c.what;
        EXPECT_EQ(texture->GetResourceType(), c.description.kind) << c.what;
        const bool depth = c.description.kind == kResourceDepthStencil;
        EXPECT_EQ(hx->ShaderView() == nullptr, depth) << "every kind but depth has a shader view: " << c.what;
        EXPECT_EQ(texture->GetRenderTargetView() != nullptr, c.description.kind == kResourceRenderTarget) << c.what;
        EXPECT_EQ(texture->GetDepthStencilView() != nullptr, depth) << c.what;
    }
    // Each round's texture is deleted at the end of the round, so a higher count would mean that a
    // wrapper stayed registered after its deletion or after a refused creation.
    EXPECT_EQ(Device().textures().LiveCount(), 1) << "only the back buffer's wrapper is left";
}

TEST_F(Device11Test, ViewsClearTheirTextures) {
    MakeDevice();
    Ax::Texture* target = MakeTarget(4, 4);
    ASSERT_TRUE(target->GetRenderTargetView()->Clear(0x80FF8000));
    // Index 5 is column 1 of the second row in a target 4 wide. The colour has four differing
    // roles for its bytes, 80 FF 80 00, so red and blue in the wrong order would show.
    EXPECT_EQ(Pixels(Device(), target)[5], 0x80FF8000u);
    EXPECT_EQ(target->GetRenderTargetView()->GetTexture(), target);
    std::unique_ptr<Ax::Texture> depth(device->CreateTexture(Described(kResourceDepthStencil, 4, 4, 1, 51)));
    ASSERT_NE(depth, nullptr);
    Ax::DepthStencilView* view = depth->GetDepthStencilView();
    // A depth view has no colour to clear, so the target flag alone is refused instead of being
    // passed over as a success.
    EXPECT_FALSE(view->Clear(kClearTarget, 1.0f, 0)) << "neither depth nor stencil";
    EXPECT_TRUE(view->Clear(kClearDepth | kClearStencil, 0.5f, 3));
    EXPECT_TRUE(device->SetDepthStencilView(view));
    EXPECT_EQ(device->GetDepthStencilView(), view);
    // The depth texture belongs to this test and is deleted when it returns, before TearDown
    // destroys the device, so its view is taken off first.
    EXPECT_TRUE(device->SetDepthStencilView(nullptr));
}

TEST_F(Device11Test, MapsAnswerAsTheRequestAndTheResourceAllow) {
    MakeDevice();
    struct Case {
        const char* what;
        std::uint32_t usage, cpu, flags;
        bool busy;
        std::int32_t expected;
    };
    // While the GPU is busy, a discard still maps if it may wait, but the do-not-wait flag turns
    // the same request into kMapStillDrawing. Read together with discard is refused, and so is a
    // request with no bits. The default buffer has no CPU access, and the dynamic ones were
    // created for writing only, so reading fails.
    const Case cases[] = {
        {"dynamic, plain write becomes discard", kUsageDynamic, kCpuAccessWrite, kMapWrite, false, kMapped},
        {"dynamic discard", kUsageDynamic, kCpuAccessWrite, kMapWriteDiscard, false, kMapped},
        {"dynamic no-overwrite", kUsageDynamic, kCpuAccessWrite, kMapWriteNoOverwrite, false, kMapped},
        {"do not wait, discard, busy", kUsageDynamic, kCpuAccessWrite, kMapDoNotWait | kMapWriteDiscard, true,
         kMapStillDrawing},
        {"waiting discard, busy", kUsageDynamic, kCpuAccessWrite, kMapWriteDiscard, true, kMapped},
        {"read with discard refused", kUsageDynamic, kCpuAccessWrite, kMapRead | kMapWriteDiscard, false, kMapFailed},
        {"no bits refused", kUsageDynamic, kCpuAccessWrite, 0, false, kMapFailed},
        {"default buffer", kUsageDefault, 0, kMapWrite, false, kMapFailed},
        {"dynamic read", kUsageDynamic, kCpuAccessWrite, kMapRead, false, kMapFailed},
    };
    // The busy cases really draw with their buffer, so shaders, layout and a target must be bound
    // before the loop.
    UseColourShaders();
    MakeTarget(4, 4);
    for (const Case& c : cases) {
        // Three vertices of seven floats, position then colour, which gives the element size of 28
        // bytes.
        const float triangle[21] = {0, 1, 0, 1, 1, 1, 1, 1, -1, 0, 1, 1, 1, 1, -1, -1, 0, 1, 1, 1, 1};
        BufferDescription description;
        description.bindFlags = kBindVertexBuffer;
        description.elementCount = 3;
        description.elementSize = 28;
        description.usage = c.usage;
        description.cpuAccess = c.cpu;
        description.initialData = triangle;
        std::unique_ptr<Ax::Buffer> buffer(device->CreateBuffer(description));
        ASSERT_NE(buffer, nullptr) << c.what;
        EXPECT_EQ(buffer->GetResourceType(), kResourceVertexBuffer);
        if (c.busy) {
            // The buffer has to be used by a draw before the busy switch can matter to it. The
            // empty error text makes sure the draw was accepted; otherwise the case would test an
            // idle buffer.
            device->SetVertexBuffer(0, buffer.get());
            device->Draw(3, 0);
            ASSERT_EQ(Device().Context()->lastDrawError(), "") << c.what;
            native::DXGITestSwitches().gpuBusy = true;
        }
        // Not null to begin with, so the null expected after a refused map shows that Map cleared
        // the pointer itself.
        void* data = reinterpret_cast<void*>(1);
        EXPECT_EQ(buffer->Map(c.flags, 8, 0, &data), c.expected) << c.what;
        if (c.expected == kMapped) {
            ASSERT_NE(data, nullptr);
            buffer->Unmap();
        } else {
            EXPECT_EQ(data, nullptr) << c.what;
        }
        // The switch is shared by the whole process and would spill into the next round. The
        // buffer is unbound as well, because it is deleted when the round ends.
        native::DXGITestSwitches().gpuBusy = false;
        device->SetVertexBuffer(0, nullptr);
    }
    // An index buffer of 16-bit indices is one; a buffer bound both ways is a vertex buffer.
    BufferDescription indices;
    indices.bindFlags = kBindIndexBuffer;
    indices.elementCount = 6;
    indices.elementSize = 2;
    std::unique_ptr<Ax::Buffer> index(device->CreateBuffer(indices));
    ASSERT_NE(index, nullptr);
    EXPECT_EQ(index->GetResourceType(), kResourceIndexBuffer);
    EXPECT_EQ(device->SetIndexBuffer(0, index.get()), 0);
    indices.bindFlags = 0x7;  // with the constant-buffer bit, which the interface does not know
    EXPECT_EQ(device->CreateBuffer(indices), nullptr);
}

TEST_F(Device11Test, TargetsAndSamplerSlots) {
    MakeDevice();
    Ax::RenderTargetView* back = Device().BackBufferView();
    // Tried first, while the back buffer is the bound target, so the refusal cannot depend on
    // anything MakeTarget sets up later.
    EXPECT_FALSE(device->SetRenderTarget(16, back));
    Ax::Texture* other = MakeTarget(8, 4);  // bound as the only target
    std::uint32_t count = 0;
    ASSERT_EQ(device->GetRenderTargets(&count)[0], other->GetRenderTargetView());
    // A view beyond the count changes the viewport but binds nothing new; the stored views stay.
    EXPECT_TRUE(device->SetRenderTarget(3, back));
    EXPECT_EQ(device->GetRenderTargets(&count)[3], nullptr);
    EXPECT_EQ(count, 1u);
    const StateId sampler = device->CreateSamplerState(SamplerDescription{0, 1, 1, 1, 1, 1, 0.0f, 1, 0, {}});
    ASSERT_NE(sampler, kNoState);
    ASSERT_NE(sampler, 0);
    // Nine ids for the calls that must be refused; the accepted call reads only the first eight.
    // The second is kNoState, so an empty slot between filled ones has to be accepted too.
    const StateId ids[9] = {sampler, kNoState, sampler, sampler, sampler, sampler, sampler, sampler, sampler};
    EXPECT_FALSE(device->SetSamplerStates(0, 9, ids)) << "more than 8";
    EXPECT_FALSE(device->SetSamplerStates(8, 9, ids)) << "first at 8";
    EXPECT_TRUE(device->SetSamplerStates(0, 8, ids));
    device->ReleaseSamplerState(sampler);
    // The context still holds the sampler it was given, so the release leaves nothing dangling.
    EXPECT_TRUE(device->SetSamplerStates(0, 8, std::vector<StateId>(8, kNoState).data()));
}

// Every device of the factory binds on one native context, so a second device's binding takes the
// first device's targets off it; a target texture deleted then (the first device's own, or the
// second device's back buffer bound through the first) must leave no place of the first device
// naming its freed views, or its next binding hands them to the context.
TEST_F(Device11Test, ADeletedTargetLeavesNoPlaceBehindWhenAnotherDeviceBoundOverIt) {
    MakeDevice();
    Ax::Texture* target = MakeTarget(8, 4);  // bound as the only target
    std::unique_ptr<Ax::Texture> depth(device->CreateTexture(Described(kResourceDepthStencil, 8, 4, 1, 51)));
    ASSERT_NE(depth, nullptr);
    ASSERT_TRUE(device->SetDepthStencilView(depth->GetDepthStencilView()));
    // Owned here and not by the fixture, so the test can delete it while the first device is still
    // in use.
    std::unique_ptr<Ax::RenderDevice> other(factory->CreateDevice());
    DeviceParameters parameters = WindowedParameters(16, 16);
    ASSERT_TRUE(other->Create(parameters));  // binds its own back buffer on the shared context

    // Erasing deletes the texture, since MakeTarget handed it to this list. The first device still
    // lists its view at this moment, although the context is now bound to the second device's back
    // buffer.
    resources.erase(std::find_if(resources.begin(), resources.end(),
                                 [&](const std::unique_ptr<Ax::Object>& r) { return r.get() == target; }));
    depth.reset();
    // The native places and the engine's own list are checked separately, as both hold pointers to
    // views and a stale one in either could be used later.
    EXPECT_EQ(Device().BoundNativeTargets()[0], nullptr);
    std::uint32_t count = 0;
    EXPECT_EQ(device->GetRenderTargets(&count)[0], nullptr);
    EXPECT_EQ(device->GetDepthStencilView(), nullptr);
    // The next binding of the first device names no freed view (the sanitizers see it if it does).
    EXPECT_TRUE(device->SetDepthStencilView(nullptr));
    EXPECT_TRUE(device->SetRenderTarget(0, Device().BackBufferView()));

    // A second window is drawn by binding its back buffer through the first device; when that
    // window's device goes, its back buffer leaves the first device's places too.
    EXPECT_TRUE(device->SetRenderTarget(0, static_cast<HxRenderDevice11&>(*other).BackBufferView()));
    // Deletes the second device while its back buffer is still bound through the first. Its window
    // remains in the fixture's list and is destroyed in TearDown.
    other.reset();
    EXPECT_EQ(Device().BoundNativeTargets()[0], nullptr);
    EXPECT_TRUE(device->SetDepthStencilView(nullptr));
}

TEST_F(Device11Test, StateObjectsPassTheirNumbersThrough) {
    MakeDevice();
    BlendDescription blend;
    // Every target is filled, so the later failure can come only from the one value that is
    // changed.
    for (BlendTargetDescription& target : blend.targets) {
        target = {1, 5, 6, 1, 2, 1, 1, 0xF};  // source alpha, inverse source alpha, add
    }
    const StateId blendId = device->CreateBlendState(blend);
    ASSERT_NE(blendId, kNoState);
    ASSERT_NE(blendId, 0) << "the id is the native state's address";
    // A single bad factor in the first target is enough to refuse the whole state, and the answer
    // is kNoState instead of an id.
    blend.targets[0].sourceBlend = 99;
    EXPECT_EQ(device->CreateBlendState(blend), kNoState);
    DepthStencilDescription depth{1, 1, 4, 0, 0xFF, 0xFF, {1, 1, 1, 8}, {1, 1, 1, 8}};
    const StateId depthId = device->CreateDepthStencilState(depth);
    ASSERT_NE(depthId, kNoState);
    // Comparison functions are numbered from 1 in Direct3D 11, so 0 is not one of them. The rest
    // of the description is the one that was just accepted.
    depth.depthComparison = 0;
    EXPECT_EQ(device->CreateDepthStencilState(depth), kNoState);
    const StateId rasterId =
        device->CreateRasterizerState(RasterizerDescription{3, 1, 0, 0.0f, 0.0f, kRasterDepthClip});
    ASSERT_NE(rasterId, kNoState);
    // Fill mode 3 is solid and 2 is wireframe; 7 is neither, so this is refused where the call
    // above was accepted.
    EXPECT_EQ(device->CreateRasterizerState(RasterizerDescription{7, 1, 0, 0.0f, 0.0f, 0}), kNoState);
    const float factor[4] = {1, 1, 1, 1};
    EXPECT_TRUE(device->SetBlendState(blendId, factor, 0xFFFFFFFF));
    EXPECT_TRUE(device->SetDepthStencilState(depthId, 0));
    EXPECT_TRUE(device->SetRasterizerState(rasterId));
    // kNoState is a proper argument here and takes the blend state off. The depth and rasterizer
    // states are released below while still set, which the context allows because it holds its own
    // reference.
    EXPECT_TRUE(device->SetBlendState(kNoState, factor, 0xFFFFFFFF));
    device->ReleaseBlendState(blendId);
    device->ReleaseDepthStencilState(depthId);
    device->ReleaseRasterizerState(rasterId);
}

TEST_F(Device11Test, TextureSupportAndCaps) {
    MakeDevice();
    struct Case {
        const char* what;
        TextureDescription description;
        bool supported;
    };
    // Described gives a cube six faces, so the count is lowered by hand to get a cube that must be
    // refused.
    TextureDescription flatCube = Described(kResourceCubeTexture, 16, 16);
    flatCube.arraySize = 1;
    // The limit is inclusive: a side of 16384 is supported and 16385 is not. The compressed format
    // is refused because of its use as a render target.
    const Case cases[] = {
        {"plain", Described(kResourceTexture2D, 256, 256), true},
        {"largest side", Described(kResourceTexture2D, 16384, 1), true},
        {"too wide", Described(kResourceTexture2D, 16385, 1), false},
        {"cube of six", Described(kResourceCubeTexture, 16, 16), true},
        {"cube of one", flatCube, false},
        {"depth", Described(kResourceDepthStencil, 8, 8, 1, 51), true},
        {"compressed target", Described(kResourceRenderTarget, 8, 8, 1, 252), false},
        {"unlisted format", Described(kResourceTexture2D, 8, 8, 1, 9999), false},
    };
    for (const Case& c : cases) {
        // The check takes its description by non-const reference, so it gets a copy and the table
        // stays as it is.
        TextureDescription description = c.description;
        EXPECT_EQ(device->CheckTextureSupport(description), c.supported) << c.what;
    }
    EXPECT_TRUE(device->CheckDepthStencilMatch(1, 51));
    // The target format comes first and the depth format second; the same pair the other way round
    // does not match.
    EXPECT_FALSE(device->CheckDepthStencilMatch(51, 1));
    DeviceCapsRecord caps;
    // Filled with a pattern that is not zero, so the field expected to be 0 below must have been
    // written by the call.
    std::memset(&caps, 0xAB, sizeof caps);
    ASSERT_TRUE(device->GetDeviceCaps(caps));
    EXPECT_EQ(caps.primitiveMiscCaps, 0x80u);
    EXPECT_EQ(caps.maxVertexBlendMatrices, 3u);
    EXPECT_EQ(caps.maxVertexBlendMatrixIndex, 255u);
    // The largest texture the support check takes on a side is what the caps report.
    EXPECT_EQ(caps.maxTextureWidth, 16384u);
    EXPECT_EQ(caps.maxTextureHeight, 16384u);
    EXPECT_EQ(caps.caps, 0u);
    EXPECT_FALSE(device->GetAvailableTextureMem(nullptr, nullptr));
}

TEST_F(Device11Test, QueriesOfTheFactoryCountAndWait) {
    MakeDevice();
    // Queries come from the factory's extension, not the device's, but the device has to exist
    // before they can be created and issued.
    auto* queries = GetExtensionAs<Axe::QueryFactory>(*factory);
    ASSERT_NE(queries, nullptr);
    // Kinds 0 to 14 are tried, and IsSupported must agree with Create: the five listed kinds give
    // a query and the others give null.
    for (std::int32_t kind = 0; kind < 15; ++kind) {
        const bool supported = kind == 3 || kind == 4 || kind == 5 || kind == 6 || kind == 8;
        EXPECT_EQ(queries->IsSupported(kind), supported) << kind;
        std::unique_ptr<Axe::Query> query(queries->Create(kind));
        EXPECT_EQ(query != nullptr, supported) << kind;
    }
    UseColourShaders();
    MakeTarget(8, 8);
    // Two triangles that share a diagonal and together fill the whole target. A pixel on the
    // shared edge is drawn by only one of them, so the count is 8 * 8 = 64 samples, one for each
    // pixel.
    const float quad[42] = {-1, 1, 0, 1, 1, 1, 1, 1, 1,  0, 1, 1, 1, 1, -1, -1, 0, 1, 1, 1, 1,
                            1,  1, 0, 1, 1, 1, 1, 1, -1, 0, 1, 1, 1, 1, -1, -1, 0, 1, 1, 1, 1};
    BufferDescription description;
    description.bindFlags = kBindVertexBuffer;
    description.elementCount = 6;
    description.elementSize = 28;
    description.initialData = quad;
    std::unique_ptr<Ax::Buffer> buffer(device->CreateBuffer(description));
    device->SetVertexBuffer(0, buffer.get());
    std::unique_ptr<Axe::Query> occlusion(queries->Create(kQueryOcclusion));
    // A value the query cannot return here, so the check after the pending answer shows whether
    // GetData wrote to it too early.
    std::uint32_t samples = 7;
    EXPECT_EQ(occlusion->GetData(&samples, 4, true), kQueryDataFailed) << "never issued";
    ASSERT_TRUE(occlusion->Begin());
    device->Draw(6, 0);
    occlusion->End();
    // Makes the pending answer certain; without the switch a fast GPU might have finished already.
    native::DXGITestSwitches().gpuBusy = true;
    EXPECT_EQ(occlusion->GetData(&samples, 4, false), kQueryDataPending);
    EXPECT_EQ(samples, 7u) << "the destination stays as it was";
    native::DXGITestSwitches().gpuBusy = false;
    std::int32_t answer = kQueryDataPending;
    // The result arrives at a time the test cannot know, so it is polled with a pause of one
    // millisecond. After 20 seconds the loop ends with the answer still pending, and the ASSERT
    // below fails instead of the test hanging.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (answer == kQueryDataPending && std::chrono::steady_clock::now() < deadline) {
        answer = occlusion->GetData(&samples, 4, true);
        if (answer == kQueryDataPending) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    ASSERT_EQ(answer, kQueryDataReady);
    EXPECT_EQ(samples, 64u);
    EXPECT_EQ(occlusion->GetDataInt(), 0);
}

TEST_F(Device11Test, DrawingFromMemoryReportsBuffersItCannotMake) {
    MakeDevice();
    UseColourShaders();
    Ax::Texture* target = MakeTarget(8, 8);
    ASSERT_TRUE(target->GetRenderTargetView()->Clear(0xFF000000));
    // The corners (-1, 1), (3, 1) and (-1, -3) reach beyond the screen, so one triangle covers the
    // whole target. Its colour 0, 1, 0, 1 is opaque green, read back as 0xFF00FF00.
    const float triangle[21] = {-1, 1, 0, 0, 1, 0, 1, 3, 1, 0, 0, 1, 0, 1, -1, -3, 0, 0, 1, 0, 1};
    const std::uint16_t indices[3] = {0, 1, 2};
    // Three vertices of 28 bytes and three indices of 2 bytes, both read straight from the arrays
    // above.
    DrawFromMemoryRecord record{0, 3, 3, 28, 2, triangle, indices};
    EXPECT_EQ(device->DrawIndexedFromMemory(record), 0);
    // Index 27 is row 3, column 3 of the target 8 wide, near its middle. The target was cleared to
    // black first, so green can come only from the draw.
    EXPECT_EQ(Pixels(Device(), target)[27], 0xFF00FF00u) << "the triangle covers the target";
    EXPECT_EQ(Device().buffers().LiveCount(), 0) << "both buffers are deleted again";
    struct Case {
        std::uint32_t vertices, indices;
        const char* text;
    };
    for (const Case c : {Case{0, 3, "DrawIndexedIndirect: Couldn't create vertex buffer."},
                         Case{3, 0, "DrawIndexedIndirect: Couldn't create index buffer."}}) {
        // Starts from the record that drew correctly and sets one count to 0, so exactly one of
        // the two buffers cannot be made and the message must name that one.
        DrawFromMemoryRecord failing = record;
        failing.vertexCount = c.vertices;
        failing.indexCount = c.indices;
        ::testing::internal::CaptureStderr();
        EXPECT_NE(device->DrawIndexedFromMemory(failing), 0);
        // Reading the captured text also ends the capture, so it has to follow the draw directly.
        // The message box appears in it as text and caption fields.
        const std::string boxes = ::testing::internal::GetCapturedStderr();
        EXPECT_NE(boxes.find(std::string("text=\"") + c.text + "\""), std::string::npos) << boxes;
        EXPECT_NE(boxes.find("caption=\"Error\""), std::string::npos) << boxes;
        // When only one buffer fails, the other must not be left alive either.
        EXPECT_EQ(Device().buffers().LiveCount(), 0);
    }
}

}  // namespace
}  // namespace orv::render::d3d11::test
