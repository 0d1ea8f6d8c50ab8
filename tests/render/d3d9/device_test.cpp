// The device's life cycle over the one native device: creation with the behaviour flags tried in
// order, resets that leave nothing behind, additional swap chains, destruction, and resources and
// views made and refused.
#include <cstdint>
#include <vector>

#include "platform/d3d9/device9.h"
#include "render/d3d9/native/native_routines.h"
#include "render/d3d9/native/native_state.h"
#include "tests/render/d3d9/backend_fixture.h"

namespace orv::render::d3d9::test {
namespace {

namespace d9 = platform::d3d9;

// The tests share the fixture's `factory`, `device` and `resources`. There is one native device
// for all back-end devices, so a test that makes devices of its own has to destroy them before it
// can expect a new native one.
class Device : public BackendTest {};

// Each case refuses some behaviour flags at the native level and then reads from the native device
// which flags it was finally made with. With the pure flag refused, the hardware attempt fails and
// mixed is next; with mixed refused too, software is left.
TEST_F(Device, BehaviourFlagsAreTriedPureThenMixedThenSoftware) {
    struct Case {
        const char* what;
        // A mask of behaviour flags; a creation attempt that asks for one of them is turned down.
        std::uint32_t refused;
        bool refuseAll;
        std::uint32_t chosen;  // 0: Create fails
    };
    const Case cases[] = {
        {"everything offered", 0, false, d9::D3DCREATE_HARDWARE_VERTEXPROCESSING | d9::D3DCREATE_PUREDEVICE},
        {"no pure device", d9::D3DCREATE_PUREDEVICE, false, d9::D3DCREATE_MIXED_VERTEXPROCESSING},
        {"neither pure nor mixed", d9::D3DCREATE_PUREDEVICE | d9::D3DCREATE_MIXED_VERTEXPROCESSING, false,
         d9::D3DCREATE_SOFTWARE_VERTEXPROCESSING},
        {"no device at all", 0, true, 0},
    };
    ASSERT_TRUE(factory.Initialize());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Both switches are written for each case, so none inherits the refusals of the case
        // before, and they must be set before Create makes its attempts.
        d9::TestSwitches().refusedBehaviour = c.refused;
        d9::TestSwitches().refuseCreateDevice = c.refuseAll;
        std::unique_ptr<Ax::RenderDevice> made(factory.CreateDevice());
        DeviceParameters parameters = WindowedParameters(16, 16);
        EXPECT_EQ(made->Create(parameters), c.chosen != 0);
        d9::Device9* native = GetNativeDirect3DDevice9();
        // After a failed Create there is no native device to ask, and the 0 used then matches the
        // `chosen` of the last case.
        EXPECT_EQ(native ? native->behaviourFlags() : 0u, c.chosen);
        // Destroy has to come before the next case. With the native device still there, the next
        // Create would only add a swap chain to it and the flags read would be those of the
        // earlier case.
        made->Destroy();
        EXPECT_EQ(GetNativeDirect3DDevice9(), nullptr);
    }
}

// Creates one device without and one with the wait for vertical sync, then reads the parameters
// back from the native swap chain, so what is checked is what arrived there and not what was asked
// for.
TEST_F(Device, PresentParametersFollowTheFirstModeAndTheFlags) {
    ASSERT_TRUE(factory.Initialize());
    struct Case {
        std::uint32_t flags;
        std::uint32_t interval;
    };
    for (const Case& c :
         {Case{0, d9::D3DPRESENT_INTERVAL_IMMEDIATE}, Case{kDeviceWaitForVSync, d9::D3DPRESENT_INTERVAL_ONE}}) {
        std::unique_ptr<Ax::RenderDevice> made(factory.CreateDevice());
        DeviceParameters parameters;
        // The display's own format (UNKNOWN) is resolved, and the resolved format is written back.
        parameters.modes = {{40, 24, 0, kFormatDisplayDefault}, {800, 600, 0, kFormatX8R8G8B8}};
        parameters.flags = c.flags;
        // Create takes the parameters by reference and changes them: the first mode's format goes
        // in as the display default and comes out as X8R8G8B8.
        ASSERT_TRUE(made->Create(parameters));
        EXPECT_EQ(parameters.modes[0].format, kFormatX8R8G8B8);
        EXPECT_EQ(parameters.modes[1].width, 800u);
        d9::PresentParameters9 present{};
        // The native swap chain is not part of the general device interface, hence the cast to the
        // Direct3D 9 class.
        ASSERT_EQ(dynamic_cast<Kx::RenderDevice9*>(made.get())->SwapChain()->GetPresentParameters(&present),
                  d9::D3D_OK);
        // 40 x 24 is the first mode; the 800 x 600 entry after it has no influence on the back
        // buffer.
        EXPECT_EQ(present.BackBufferWidth, 40u);
        EXPECT_EQ(present.BackBufferHeight, 24u);
        EXPECT_EQ(present.Windowed, 1);
        EXPECT_EQ(present.PresentationInterval, c.interval);
        EXPECT_EQ(present.SwapEffect, d9::D3DSWAPEFFECT_DISCARD);
        EXPECT_EQ(present.EnableAutoDepthStencil, 0);
        // Frees the one native device, so that the second case creates its own with its own
        // interval instead of a further swap chain.
        made->Destroy();
    }
    // No mode at all: nothing to make a back buffer from.
    std::unique_ptr<Ax::RenderDevice> made(factory.CreateDevice());
    DeviceParameters none;
    EXPECT_FALSE(made->Create(none));
}

TEST_F(Device, ResetsAndDestroyLeaveNoDeviceObjectBehind) {
    // The leak count is compared with its value from before the device was made, so leaks counted
    // earlier do not fail this test.
    const std::uint64_t leakedBefore = d9::LeakedObjectCount();
    ASSERT_NO_FATAL_FAILURE(MakeDevice(64, 64));
    d9::Device9* native = GetNativeDirect3DDevice9();
    ASSERT_NE(native, nullptr);

    // The back-buffer view is the device's own and lives on across resets.
    Ax::RenderTargetView* const* views = device->GetRenderTargets(nullptr);
    ASSERT_NE(views, nullptr);
    // Kept to compare addresses after each reset: callers may hold on to this view, so a reset has
    // to refill it and not replace it.
    Ax::RenderTargetView* backBuffer = views[0];
    MakeTarget(16, 16);
    MakeVertexBuffer(QuadVertices(-1, -1, 1, 1, 0xFFFFFFFF), kUsageDynamic);
    MakeIndexBuffer(QuadIndices());
    // `resources` owns the target and both buffers. They must go before the resets, because one
    // default-pool object still alive makes a reset fail, as the end of this test shows.
    resources.clear();

    // Create on a device that already exists resets it. The widths go from 64 down to 32, up to 48
    // and down to 24, so both shrinking and growing are covered.
    for (std::uint32_t width : {32u, 48u, 24u}) {
        DeviceParameters parameters = WindowedParameters(width, 16);
        ASSERT_TRUE(device->Create(parameters)) << width;
        EXPECT_EQ(GetNativeDirect3DDevice9(), native);
        views = device->GetRenderTargets(nullptr);
        ASSERT_NE(views, nullptr);
        EXPECT_EQ(views[0], backBuffer);
        TextureDescription description;
        // The view is the same object, but its texture is asked again each time, since the
        // description must follow the new size.
        ASSERT_TRUE(backBuffer->GetTexture()->GetDesc(description, kDescriptionCreated));
        EXPECT_EQ(description.width, width);
        EXPECT_EQ(description.format, kFormatX8R8G8B8);
        EXPECT_EQ(description.plainSurface, 1);
    }
    // One vertex declaration however often the device was reset, and nothing else.
    d9::LiveObjectCounts live = native->LiveObjects();
    // The total of 1 is the vertex declaration itself. Had the first creation and the three resets
    // each left one behind, the count would be 4.
    EXPECT_EQ(live.Of(d9::ObjectKind::kVertexDeclaration), 1);
    EXPECT_EQ(live.defaultPool, 0);
    EXPECT_EQ(live.total, 1);

    // A default-pool object still alive keeps the reset from running until it is gone.
    MakeVertexBuffer(QuadVertices(-1, -1, 1, 1, 0xFFFFFFFF));
    DeviceParameters parameters = WindowedParameters(20, 20);
    EXPECT_FALSE(device->Create(parameters));
    // Releasing the buffer is all it takes: the refused reset did not spoil the device, and the
    // same parameters are accepted on the second try.
    resources.clear();
    EXPECT_TRUE(device->Create(parameters));

    device->Destroy();
    EXPECT_EQ(GetNativeDirect3DDevice9(), nullptr);
    EXPECT_EQ(d9::LeakedObjectCount(), leakedBefore);
}

// The second back-end device finds a native device in place and adds a swap chain to it. It
// therefore owns only that chain, while the first device remains the owner of the native one.
TEST_F(Device, AFurtherDeviceGetsASwapChainOfTheSameNativeDevice) {
    const std::uint64_t leakedBefore = d9::LeakedObjectCount();
    ASSERT_NO_FATAL_FAILURE(MakeDevice(32, 32));
    d9::Device9* native = GetNativeDirect3DDevice9();
    std::unique_ptr<Ax::RenderDevice> window(factory.CreateDevice());
    DeviceParameters parameters = WindowedParameters(20, 10);
    ASSERT_TRUE(window->Create(parameters));
    EXPECT_EQ(GetNativeDirect3DDevice9(), native);
    // The count is 1, not 2: the swap chain that belongs to the native device itself is not among
    // the counted objects.
    EXPECT_EQ(native->LiveObjects().Of(d9::ObjectKind::kSwapChain), 1);
    Ax::RenderTargetView* const* views = window->GetRenderTargets(nullptr);
    ASSERT_NE(views, nullptr);
    TextureDescription description;
    views[0]->GetTexture()->GetDesc(description, kDescriptionCreated);
    EXPECT_EQ(description.width, 20u);

    // The window's device destroys its chain only; the native device stays with its creator.
    window->Destroy();
    // The pointer must be unchanged after the window's Destroy, otherwise the first device would
    // be left without its native device.
    EXPECT_EQ(GetNativeDirect3DDevice9(), native);
    EXPECT_EQ(native->LiveObjects().Of(d9::ObjectKind::kSwapChain), 0);
    DeviceParameters again = WindowedParameters(16, 16);
    // The first device can still be reset once the other's chain is gone, so the window's device
    // left nothing in the default pool.
    EXPECT_TRUE(device->Create(again));
    device->Destroy();
    EXPECT_EQ(d9::LeakedObjectCount(), leakedBefore);
}

TEST_F(Device, BuffersFollowTheirBindBits) {
    ASSERT_NO_FATAL_FAILURE(MakeDevice());
    struct Case {
        std::uint32_t bind;
        std::int32_t kind;  // kResourceNone: no buffer
    };
    // With both bits set the index bit wins, and with neither no buffer is made.
    for (const Case& c : {Case{kBindVertexBuffer, kResourceVertexBuffer}, Case{kBindIndexBuffer, kResourceIndexBuffer},
                          Case{kBindVertexBuffer | kBindIndexBuffer, kResourceIndexBuffer}, Case{0, kResourceNone}}) {
        SCOPED_TRACE(c.bind);
        BufferDescription description;
        description.bindFlags = c.bind;
        description.elementCount = 6;
        // Only the pure vertex case gets the vertex stride. The case with both bits becomes an
        // index buffer, so it takes 2-byte elements, 6 x 2 = 12 bytes in all.
        description.elementSize = c.bind == kBindVertexBuffer ? kEngineVertexSize : 2;
        std::unique_ptr<Ax::Buffer> buffer(device->CreateBuffer(description));
        // A null buffer is turned into kResourceNone, so refused and created buffers go through
        // the same comparison.
        EXPECT_EQ(buffer ? buffer->GetResourceType() : kResourceNone, c.kind);
    }
}

// The kind decides which view a texture brings: colour targets a target view, depth kinds a depth
// view, plain textures neither. Refusal is checked by the null result and by what is left on the
// native device.
TEST_F(Device, TexturesAndViewsByKind) {
    ASSERT_NO_FATAL_FAILURE(MakeDevice());
    d9::Device9* native = GetNativeDirect3DDevice9();
    struct Case {
        const char* what;
        std::int32_t kind;
        std::int32_t format;
        std::uint8_t plain;
        bool made;
        bool targetView;
        bool depthView;
    };
    // A plain surface is accepted for depth but not for a colour target, and the last two rows
    // fail on the format alone.
    const Case cases[] = {
        {"plain texture", kResourceTexture2D, kFormatA8R8G8B8, 0, true, false, false},
        {"render target", kResourceRenderTarget, kFormatA8R8G8B8, 0, true, true, false},
        {"depth texture", kResourceDepthStencil, kFormatD24S8, 0, true, false, true},
        {"plain depth surface", kResourceDepthStencil, kFormatD16, 1, true, false, true},
        {"plain render target", kResourceRenderTarget, kFormatA8R8G8B8, 1, false, false, false},
        {"a format Direct3D 9 does not have", kResourceTexture2D, kFormatB8G8R8A8, 0, false, false, false},
        {"a depth format as a colour target", kResourceRenderTarget, kFormatD16, 0, false, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TextureDescription description;
        description.width = 16;
        description.height = 8;
        description.format = c.format;
        description.mipLevels = 1;
        description.kind = c.kind;
        description.plainSurface = c.plain;
        std::unique_ptr<Ax::Texture> texture(device->CreateTexture(description));
        EXPECT_EQ(texture != nullptr, c.made);
        if (texture) {
            EXPECT_EQ(texture->GetRenderTargetView() != nullptr, c.targetView);
            EXPECT_EQ(texture->GetDepthStencilView() != nullptr, c.depthView);
            TextureDescription created;
            texture->GetDesc(created, kDescriptionCreated);
            EXPECT_EQ(created.format, c.format);
            if (texture->GetRenderTargetView()) {
                // The view leads back to the very texture that made it, not to a second wrapper of
                // the same surface.
                EXPECT_EQ(texture->GetRenderTargetView()->GetTexture(), texture.get());
            }
        }
        // Deleted before the count, since a texture still alive would show up in it.
        texture.reset();
        // A refused or deleted texture leaves nothing on the device.
        EXPECT_EQ(native->LiveObjects().defaultPool, 0);
    }
}

TEST_F(Device, ATargetAtIndexZeroBringsAViewportOfItsSize) {
    ASSERT_NO_FATAL_FAILURE(MakeDevice(64, 64));
    // The back buffer is 64 x 64, so a viewport of 24 x 12 can only come from the target bound
    // here.
    Ax::Texture* target = MakeTarget(24, 12);
    ASSERT_NE(target, nullptr);
    d9::Viewport9 viewport{};
    ASSERT_EQ(GetNativeDirect3DDevice9()->GetViewport(&viewport), d9::D3D_OK);
    EXPECT_EQ(viewport.X, 0u);
    EXPECT_EQ(viewport.Y, 0u);
    EXPECT_EQ(viewport.Width, 24u);
    EXPECT_EQ(viewport.Height, 12u);
    EXPECT_EQ(viewport.MinZ, 0.0f);
    EXPECT_EQ(viewport.MaxZ, 1.0f);
    // Target 0 cannot be cleared; the viewport stays.
    EXPECT_FALSE(device->SetRenderTarget(0, nullptr));
}

}  // namespace
}  // namespace orv::render::d3d9::test
