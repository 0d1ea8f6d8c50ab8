// The native pass-through routines: states reach the native device, the cooperative level follows a
// lost device through its reset, the format and windowed checks reach the Direct3D object, and the
// mesh entries reach the model library, and the D3DX entries that are not built yet answer so
// clearly.
#include "render/d3d9/native/native_routines.h"

#include "platform/d3d9/device9.h"
#include "render/d3d9/native/native_modules.h"
#include "tests/render/d3d9/backend_fixture.h"

namespace orv::render::d3d9::test {
namespace {

namespace d9 = platform::d3d9;

class NativeRoutines : public BackendTest {};

TEST_F(NativeRoutines, StatesReachTheNativeDevice) {
    ASSERT_NO_FATAL_FAILURE(MakeDevice());
    d9::Device9* native = GetNativeDirect3DDevice9();
    EXPECT_EQ(SetRenderStateD3D9(d9::D3DRS_ZENABLE, 1), d9::D3D_OK);
    EXPECT_EQ(native->RenderState(d9::D3DRS_ZENABLE), 1u);
    EXPECT_EQ(SetTextureStageStateD3D9(2, d9::D3DTSS_COLOROP, 4), d9::D3D_OK);
    EXPECT_EQ(native->TextureStageState(2, d9::D3DTSS_COLOROP), 4u);
    EXPECT_EQ(SetSamplerStateD3D9(3, d9::D3DSAMP_MAGFILTER, 2), d9::D3D_OK);
    EXPECT_EQ(native->SamplerState(3, d9::D3DSAMP_MAGFILTER), 2u);
    const float identity[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
    EXPECT_EQ(SetTransformD3D9(d9::D3DTS_WORLDMATRIX(3), identity), d9::D3D_OK);
    const d9::Material9 material{};
    EXPECT_EQ(SetMaterialD3D9(&material), d9::D3D_OK);

    // Without a native device every routine refuses instead of reaching through a null device.
    resources.clear();
    device->Destroy();
    EXPECT_EQ(GetNativeDirect3DDevice9(), nullptr);
    EXPECT_EQ(SetRenderStateD3D9(d9::D3DRS_ZENABLE, 1), d9::D3DERR_INVALIDCALL);
    EXPECT_EQ(SetTransformD3D9(d9::D3DTS_WORLD, identity), d9::D3DERR_INVALIDCALL);
    EXPECT_EQ(TestCooperativeLevelD3D9(), d9::D3DERR_INVALIDCALL);
}

TEST_F(NativeRoutines, ALostDeviceIsReportedUntilTheBackEndResetsIt) {
    ASSERT_NO_FATAL_FAILURE(MakeDevice(32, 32));
    EXPECT_EQ(TestCooperativeLevelD3D9(), d9::D3D_OK);
    GetNativeDirect3DDevice9()->SimulateDeviceLoss(1);
    EXPECT_EQ(TestCooperativeLevelD3D9(), d9::D3DERR_DEVICELOST);
    EXPECT_EQ(TestCooperativeLevelD3D9(), d9::D3DERR_DEVICENOTRESET);
    EXPECT_EQ(device->Present(), d9::D3DERR_DEVICELOST);
    DeviceParameters parameters = WindowedParameters(32, 32);
    ASSERT_TRUE(device->Create(parameters));
    EXPECT_EQ(TestCooperativeLevelD3D9(), d9::D3D_OK);
}

TEST_F(NativeRoutines, ChecksReachTheDirect3DObject) {
    EXPECT_FALSE(CheckWindowedAllowedD3D9());  // nothing initialised yet
    EXPECT_EQ(GetNativeDirect3D9(), nullptr);
    ASSERT_NO_FATAL_FAILURE(MakeDevice());
    EXPECT_NE(GetNativeDirect3D9(), nullptr);
    EXPECT_TRUE(CheckWindowedAllowedD3D9());
    EXPECT_EQ(CheckDeviceFormatD3D9(0, d9::D3DDEVTYPE_HAL, d9::D3DFMT_X8R8G8B8, d9::D3DUSAGE_DEPTHSTENCIL,
                                    d9::D3DRTYPE_SURFACE, d9::D3DFMT_D24S8),
              d9::D3D_OK);
    EXPECT_EQ(CheckDeviceFormatD3D9(0, d9::D3DDEVTYPE_HAL, d9::D3DFMT_X8R8G8B8, d9::D3DUSAGE_DEPTHSTENCIL,
                                    d9::D3DRTYPE_SURFACE, d9::D3DFMT_D15S1),
              d9::D3DERR_NOTAVAILABLE);
    // The depth match is asked with the back-buffer format of the last device made.
    EXPECT_TRUE(device->CheckDepthStencilMatch(kFormatA8R8G8B8, kFormatD24S8));
    d9::TestSwitches().depthFormats = {d9::D3DFMT_D16};
    EXPECT_FALSE(device->CheckDepthStencilMatch(kFormatA8R8G8B8, kFormatD24S8));
    EXPECT_TRUE(device->CheckDepthStencilMatch(kFormatA8R8G8B8, kFormatD16));
}

// The mesh entries reach the model library with the native device; mesh cleaning and effect
// creation are not built yet and say so.
TEST_F(NativeRoutines, MeshEntriesReachTheModelLibraryAndTheOthersAnswerNotAvailableYet) {
    ASSERT_NO_FATAL_FAILURE(MakeDevice());
    XMesh* mesh = reinterpret_cast<XMesh*>(this);
    XBuffer* materials = reinterpret_cast<XBuffer*>(this);
    std::uint32_t count = 7;
    EXPECT_EQ(LoadMeshFromXD3D9("absent-model.x", 0x111, nullptr, &materials, nullptr, &count, &mesh),
              platform::d3dx9::D3DXFERR_FILENOTFOUND);
    EXPECT_EQ(mesh, nullptr);
    EXPECT_EQ(materials, nullptr);
    EXPECT_EQ(count, 0u);
    XFrame* root = reinterpret_cast<XFrame*>(this);
    EXPECT_EQ(LoadMeshHierarchyFromXD3D9("absent-model.x", 0x111, nullptr, nullptr, &root, nullptr),
              d9::D3DERR_INVALIDCALL);  // no allocator
    EXPECT_EQ(root, nullptr);
    ASSERT_EQ(CreateMeshFVFD3D9(2, 4, 0x111, 0x112, &mesh), d9::D3D_OK);
    EXPECT_EQ(mesh->GetDevice(), GetNativeDirect3DDevice9());
    EXPECT_EQ(mesh->GetNumBytesPerVertex(), 32u);
    mesh->Release();
    EXPECT_EQ(FrameDestroyD3D9(nullptr, nullptr), d9::D3DERR_INVALIDCALL);
    XMesh* cleaned = reinterpret_cast<XMesh*>(this);
    EXPECT_EQ(CleanMeshD3D9(0, nullptr, nullptr, &cleaned, nullptr, nullptr), kEntryNotAvailableYet);
    EXPECT_EQ(cleaned, nullptr);
    EXPECT_EQ(device->CreateEffectFromFile("shade.fx", false), nullptr);
}

}  // namespace
}  // namespace orv::render::d3d9::test
