// d3dx9_36.so loaded by path, as a plug-in loads it: its D3DX calls are exported and work; its own
// helpers are not exported.
#include <dlfcn.h>
#include <gtest/gtest.h>

#include "tests/platform/d3dx9/model/model_fixtures.h"

namespace orv::platform::d3dx9::testing {
namespace {

TEST(SharedLibrary, ExportsTheCallsAPluginLooksUp) {
    void* library = dlopen(ORV_D3DX9_LIBRARY, RTLD_NOW | RTLD_LOCAL);
    ASSERT_NE(library, nullptr) << dlerror();
    for (const char* name : {"D3DXCreateMeshFVF", "D3DXSaveMeshHierarchyToFileA", "D3DXCreateAnimationController",
                             "D3DXCreateKeyframedAnimationSet", "D3DXQuaternionRotationMatrix", "D3DXLoadMeshFromXA",
                             "D3DXLoadMeshHierarchyFromXA", "D3DXFrameDestroy"})
        EXPECT_NE(dlsym(library, name), nullptr) << name;
    EXPECT_EQ(dlsym(library, "_ZN3orv8platform6d3dx95xfile9WriteTextERKNS2_5SceneE"), nullptr);
    using Create = HRESULT (*)(DWORD, DWORD, DWORD, DWORD, d3d9::Device9*, XMesh**);
    auto create = reinterpret_cast<Create>(dlsym(library, "D3DXCreateMeshFVF"));
    XMesh* mesh = nullptr;
    ASSERT_EQ(create(1, 3, 0x111, 0x112, FakeDevice(), &mesh), d3d9::S_OK);
    EXPECT_EQ(mesh->GetNumBytesPerVertex(), 32u);
    mesh->Release();
    dlclose(library);
}

}  // namespace
}  // namespace orv::platform::d3dx9::testing
