// The device's life cycle: the lost and not-reset states a test injects, Reset refused while
// default-pool objects live and putting every state back to its starting value, and the objects
// a device counts (leaks included).
#include <functional>

#include "tests/platform/d3d9/device/device_fixture.h"

namespace orv::platform::d3d9::tests {
namespace {

using LifecycleTest = DeviceTest;

// Drives a device through loss, refused and granted resets and its final release, and checks
// result codes or object counts after each step. The first three tests work on the fixture's
// device_, while the last makes its own through direct3d_, because it has to release the device
// with objects still alive. A Reset refused for a live object leaves the device answering
// D3DERR_DEVICENOTRESET until another one succeeds, so the blocking reference must go before the
// test can carry on.
TEST_F(LifecycleTest, ALostDeviceDrawsNothingAndWaitsForReset) {
    VertexBuffer9* buffer = nullptr;
    ASSERT_EQ(device_->CreateVertexBuffer(112 * 3, D3DUSAGE_DYNAMIC | D3DUSAGE_WRITEONLY, 0x18DC, D3DPOOL_DEFAULT,
                                          &buffer, nullptr),
              D3D_OK);
    Query9* query = nullptr;
    ASSERT_EQ(device_->CreateQuery(D3DQUERYTYPE_EVENT, &query), D3D_OK);
    // Issued before the loss so that the lost device has an answer to withhold: a query never
    // issued gives D3DERR_INVALIDCALL instead, as the end of the test shows.
    ASSERT_EQ(query->Issue(D3DISSUE_END), D3D_OK);
    SwapChain9* chain = nullptr;
    ASSERT_EQ(device_->GetSwapChain(0, &chain), D3D_OK);
    DrawFlat();
    // Blue is the picture to keep: the later red Clear and green quad would each replace it if the
    // lost device drew.
    ASSERT_EQ(device_->Clear(0, nullptr, D3DCLEAR_TARGET, Argb(255, 0, 0, 255), 1.0f, 0), D3D_OK);

    // The 2 is the number of TestCooperativeLevel calls that still answer D3DERR_DEVICELOST: the
    // next one and the one after the refused Resets use them up, and the third reports
    // D3DERR_DEVICENOTRESET. The Reset calls between do not count.
    device_->SimulateDeviceLoss(2);
    EXPECT_EQ(device_->TestCooperativeLevel(), D3DERR_DEVICELOST);
    // The missing parameters are refused before the lost state is looked at, hence
    // D3DERR_INVALIDCALL and not D3DERR_DEVICELOST.
    EXPECT_EQ(device_->Reset(nullptr), D3DERR_INVALIDCALL);
    PresentParameters9 p = WindowedParameters(kSize, kSize);
    EXPECT_EQ(device_->Reset(&p), D3DERR_DEVICELOST);  // not yet ready for a reset
    EXPECT_EQ(device_->TestCooperativeLevel(), D3DERR_DEVICELOST);
    EXPECT_EQ(device_->TestCooperativeLevel(), D3DERR_DEVICENOTRESET);

    // Everything but presenting and query answers goes on, drawing nothing.
    EXPECT_EQ(chain->Present(nullptr, nullptr, nullptr, nullptr, 0), D3DERR_DEVICELOST);
    EXPECT_EQ(query->GetData(nullptr, 0, D3DGETDATA_FLUSH), D3DERR_DEVICELOST);
    EXPECT_EQ(device_->BeginScene(), D3D_OK);
    EXPECT_EQ(device_->Clear(0, nullptr, D3DCLEAR_TARGET, Argb(255, 255, 0, 0), 1.0f, 0), D3D_OK);
    EXPECT_EQ(DrawUp(Quad(-1, -1, 1, 1, 0.5f, Vertex(0, 0, 0, Argb(255, 0, 255, 0)))), D3D_OK);
    EXPECT_EQ(device_->EndScene(), D3D_OK);
    void* data = nullptr;
    // A caller that fills buffers writes through the pointer whenever Lock succeeds, so it must be
    // real even now.
    EXPECT_EQ(buffer->Lock(0, 0, &data, D3DLOCK_DISCARD), D3D_OK);
    EXPECT_NE(data, nullptr);
    EXPECT_EQ(buffer->Unlock(), D3D_OK);
    EXPECT_EQ(BackBufferAt(kSize / 2, kSize / 2) & 0xFFFFFF, 0x0000FFu) << "a lost device drew";

    // Reset refuses while the default-pool buffer lives and leaves the device waiting.
    EXPECT_EQ(device_->Reset(&p), D3DERR_INVALIDCALL);
    EXPECT_EQ(device_->TestCooperativeLevel(), D3DERR_DEVICENOTRESET);
    EXPECT_EQ(buffer->Release(), 0u);
    // The test still holds chain here, so a reference to the device's own swap chain does not stop
    // a Reset; the next test shows that a reference to its back buffer does.
    EXPECT_EQ(device_->Reset(&p), D3D_OK);
    EXPECT_EQ(device_->TestCooperativeLevel(), D3D_OK);
    // Queries live on, never issued since the Reset.
    EXPECT_EQ(query->GetData(nullptr, 0, 0), D3DERR_INVALIDCALL);
    EXPECT_EQ(query->Release(), 0u);
    chain->Release();
}

TEST_F(LifecycleTest, ResetIsRefusedWhileAnyDefaultPoolObjectOrBackBufferReferenceLives) {
    struct Holder {
        const char* name;
        std::function<Unknown9*(Device9&)> make;
    };
    const Holder holders[] = {
        {"default-pool vertex buffer",
         [](Device9& d) {
             VertexBuffer9* b = nullptr;
             d.CreateVertexBuffer(112, 0, 0x18DC, D3DPOOL_DEFAULT, &b, nullptr);
             return static_cast<Unknown9*>(b);
         }},
        {"default-pool index buffer",
         [](Device9& d) {
             IndexBuffer9* b = nullptr;
             d.CreateIndexBuffer(6, 0, D3DFMT_INDEX16, D3DPOOL_DEFAULT, &b, nullptr);
             return static_cast<Unknown9*>(b);
         }},
        {"render-target texture",
         [](Device9& d) {
             Texture9* t = nullptr;
             d.CreateTexture(8, 8, 1, D3DUSAGE_RENDERTARGET, D3DFMT_A8R8G8B8, D3DPOOL_DEFAULT, &t, nullptr);
             return static_cast<Unknown9*>(t);
         }},
        {"depth-stencil surface",
         [](Device9& d) {
             Surface9* s = nullptr;
             d.CreateDepthStencilSurface(8, 8, D3DFMT_D24S8, D3DMULTISAMPLE_NONE, 0, 1, &s, nullptr);
             return static_cast<Unknown9*>(s);
         }},
        {"level of a released render-target texture",
         [](Device9& d) {
             Texture9* t = nullptr;
             Surface9* s = MakeRenderTargetTexture(d, 8, &t);
             t->Release();  // the surface holds it
             return static_cast<Unknown9*>(s);
         }},
        {"additional swap chain",
         [](Device9& d) {
             PresentParameters9 p = WindowedParameters(8, 8);
             SwapChain9* c = nullptr;
             d.CreateAdditionalSwapChain(&p, &c);
             return static_cast<Unknown9*>(c);
         }},
        {"reference to the back buffer",
         [](Device9& d) {
             SwapChain9* c = nullptr;
             Surface9* s = nullptr;
             d.GetSwapChain(0, &c);
             c->GetBackBuffer(0, D3DBACKBUFFER_TYPE_MONO, &s);
             // Dropping the chain leaves the surface as the only reference, so the refusal can
             // come from nothing else.
             c->Release();
             return static_cast<Unknown9*>(s);
         }},
    };
    for (const Holder& h : holders) {
        SCOPED_TRACE(h.name);
        Unknown9* held = h.make(*device_);
        ASSERT_NE(held, nullptr);
        PresentParameters9 p = WindowedParameters(kSize, kSize);
        EXPECT_EQ(device_->Reset(&p), D3DERR_INVALIDCALL);
        // The device was not lost: the refused Reset alone put it in this state.
        EXPECT_EQ(device_->TestCooperativeLevel(), D3DERR_DEVICENOTRESET);
        held->Release();
        EXPECT_EQ(device_->Reset(&p), D3D_OK);
    }

    // Managed textures, declarations and queries survive a Reset.
    Texture9* managed = nullptr;
    ASSERT_EQ(device_->CreateTexture(4, 4, 0, 0, D3DFMT_DXT5, D3DPOOL_MANAGED, &managed, nullptr), D3D_OK);
    // Zero levels asks for the full chain: 4 x 4, 2 x 2 and 1 x 1 make three.
    EXPECT_EQ(managed->GetLevelCount(), 3u);
    UseEngineDeclaration();
    Query9* query = nullptr;
    ASSERT_EQ(device_->CreateQuery(D3DQUERYTYPE_OCCLUSION, &query), D3D_OK);
    PresentParameters9 p = WindowedParameters(kSize, kSize);
    EXPECT_EQ(device_->Reset(&p), D3D_OK);
    const LiveObjectCounts live = device_->LiveObjects();
    EXPECT_EQ(live.Of(ObjectKind::kTexture), 1);
    EXPECT_EQ(live.managedPool, 1);
    EXPECT_EQ(live.Of(ObjectKind::kVertexDeclaration), 1);
    EXPECT_EQ(live.Of(ObjectKind::kQuery), 1);
    // The device has its own back buffer again by now, so this zero also shows that the back
    // buffer is not counted.
    EXPECT_EQ(live.defaultPool, 0);
    managed->Release();
    query->Release();
}

TEST_F(LifecycleTest, ResetPutsEveryStateBackToItsStartingValue) {
    Texture9* target = nullptr;
    Surface9* level = MakeRenderTargetTexture(*device_, 16, &target);
    ASSERT_NE(level, nullptr);
    ASSERT_EQ(device_->SetRenderTarget(0, level), D3D_OK);
    Viewport9 viewport{};
    ASSERT_EQ(device_->GetViewport(&viewport), D3D_OK);
    EXPECT_EQ(viewport.Width, 16u);  // target 0 set: the viewport covers it
    // Adding 1 makes each written value differ from the default, so a state that Reset passed over
    // would show.
    for (const StateDefault& entry : kRenderStateDefaults) device_->SetRenderState(entry.state, entry.value + 1);
    for (std::uint32_t stage = 0; stage < kTextureStageCount; ++stage) {
        for (const StateDefault& entry : kTextureStageStateDefaults) {
            device_->SetTextureStageState(stage, entry.state, entry.value + 3);
        }
        for (const StateDefault& entry : kSamplerStateDefaults) {
            device_->SetSamplerState(stage, entry.state, entry.value + 2);
        }
    }
    device_->SetTexture(0, target);
    UseEngineDeclaration();
    // From here only the device's own bindings hold the texture, as target 0 and at texture stage
    // 0. Reset lets go of these itself, so it succeeds although the texture is in the default
    // pool; with either of the test's references kept, it would be refused.
    level->Release();
    target->Release();

    PresentParameters9 p = WindowedParameters(kSize, kSize);
    ASSERT_EQ(device_->Reset(&p), D3D_OK);
    for (const StateDefault& entry : kRenderStateDefaults) {
        EXPECT_EQ(device_->RenderState(entry.state), entry.value) << "render state " << entry.state;
    }
    for (std::uint32_t stage = 0; stage < kTextureStageCount; ++stage) {
        for (const StateDefault& entry : kTextureStageStateDefaults) {
            // The expected value depends on the stage: in Direct3D 9 the colour operation starts
            // as modulate at stage 0 and disabled at the others, and the texture coordinate index
            // starts as the stage number. A single value per state cannot say that.
            EXPECT_EQ(device_->TextureStageState(stage, entry.state), TextureStageStateDefault(stage, entry.state))
                << "stage " << stage << " state " << entry.state;
        }
        for (const StateDefault& entry : kSamplerStateDefaults) {
            EXPECT_EQ(device_->SamplerState(stage, entry.state), entry.value)
                << "sampler " << stage << " state " << entry.state;
        }
    }
    ASSERT_EQ(device_->GetViewport(&viewport), D3D_OK);
    EXPECT_EQ(viewport.X, 0u);
    EXPECT_EQ(viewport.Width, static_cast<std::uint32_t>(kSize));
    EXPECT_EQ(viewport.Height, static_cast<std::uint32_t>(kSize));
    Surface9* first = nullptr;
    ASSERT_EQ(device_->GetRenderTarget(0, &first), D3D_OK);
    EXPECT_EQ(first, backBuffer());
    // GetRenderTarget adds a reference, and one left on the back buffer would block a later Reset.
    first->Release();
    // The declaration is unset: a draw has nothing to read.
    ASSERT_EQ(device_->BeginScene(), D3D_OK);
    EXPECT_EQ(DrawUp(Quad(-1, -1, 1, 1, 0.5f, Vertex(0, 0, 0))), D3DERR_INVALIDCALL);
    ASSERT_EQ(device_->EndScene(), D3D_OK);
}

TEST_F(LifecycleTest, ObjectsLeftWhenTheDeviceGoesAreCountedAsLeaksAndStayHarmless) {
    PresentParameters9 p = WindowedParameters(8, 8);
    Device9* device = nullptr;
    ASSERT_EQ(direct3d_->CreateDevice(0, D3DDEVTYPE_HAL, nullptr, D3DCREATE_SOFTWARE_VERTEXPROCESSING, &p, &device),
              D3D_OK);
    VertexBuffer9* buffer = nullptr;
    ASSERT_EQ(device->CreateVertexBuffer(64, 0, 0, D3DPOOL_DEFAULT, &buffer, nullptr), D3D_OK);
    Texture9* texture = nullptr;
    Surface9* level = MakeRenderTargetTexture(*device, 8, &texture);
    ASSERT_NE(level, nullptr);
    ASSERT_EQ(device->SetRenderTarget(1, level), D3D_OK);
    // The buffer and the texture make two: the level surface is not counted apart from its
    // texture.
    EXPECT_EQ(device->LiveObjects().total, 2);
    // The count is not tied to this device and may already be above zero, so the test compares the
    // difference.
    const std::uint64_t before = LeakedObjectCount();
    // Zero although two objects live: they hold no reference that would keep the device alive.
    EXPECT_EQ(device->Release(), 0u);
    EXPECT_EQ(LeakedObjectCount(), before + 2);
    // The shells answer without a device and go quietly.
    void* data = nullptr;
    EXPECT_EQ(buffer->Lock(0, 0, &data, 0), D3D_OK);
    EXPECT_EQ(buffer->Unlock(), D3DERR_INVALIDCALL);
    EXPECT_EQ(buffer->Release(), 0u);
    level->Release();
    // The level goes first because it holds the texture; with it alive this Release would not
    // reach zero.
    EXPECT_EQ(texture->Release(), 0u);
}

}  // namespace
}  // namespace orv::platform::d3d9::tests
