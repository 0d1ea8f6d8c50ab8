// The requirements check corrects sizes, levels and formats to what the device makes.
#include "platform/d3dx9/texture_functions.h"
#include "tests/platform/d3dx9/device_fixture.h"

namespace orv::platform::d3dx9::tests {
namespace {

using namespace d3d9;

using Requirements = DeviceTest;

// Runs a table of requests through D3DXCheckTextureRequirements, which rewrites its arguments in
// place, and compares the result code and all four values with the row. Separate calls after the
// table cover null pointers, a null device and a bad pool.
TEST_F(Requirements, SizesLevelsAndFormatsAreCorrected) {
    struct Case {
        const char* name;
        std::uint32_t width, height, levels, usage;
        D3DFORMAT format;
        HRESULT result;
        std::uint32_t wantWidth, wantHeight, wantLevels;
        D3DFORMAT wantFormat;
    };
    // A level count of 0 or D3DX_DEFAULT asks for the full chain down to 1x1: 256 gives 9 levels,
    // 64 gives 7. A larger request is cut to that length, so 20 levels at 8x8 become 4. A single
    // defaulted side takes the other side's size. Rows that fail expect their inputs back
    // unchanged.
    const Case cases[] = {
        {"zero sizes", 0, 0, 0, 0, D3DFMT_UNKNOWN, D3D_OK, 1, 1, 1, D3DFMT_A8R8G8B8},
        {"both default", D3DX_DEFAULT, D3DX_DEFAULT, D3DX_DEFAULT, 0, D3DFMT_X8R8G8B8, D3D_OK, 256, 256, 9,
         D3DFMT_X8R8G8B8},
        {"one default", D3DX_DEFAULT, 64, 0, 0, D3DFMT_DXT5, D3D_OK, 64, 64, 7, D3DFMT_DXT5},
        {"any size", 100, 50, 3, 0, D3DFMT_A8R8G8B8, D3D_OK, 100, 50, 3, D3DFMT_A8R8G8B8},
        {"levels past the chain", 8, 8, 20, 0, D3DFMT_A8R8G8B8, D3D_OK, 8, 8, 4, D3DFMT_A8R8G8B8},
        {"dynamic", 16, 16, 1, D3DUSAGE_DYNAMIC, D3DFMT_A16B16G16R16F, D3D_OK, 16, 16, 1, D3DFMT_A16B16G16R16F},
        {"render target of blocks", 32, 32, 1, D3DUSAGE_RENDERTARGET, D3DFMT_DXT5, D3D_OK, 32, 32, 1, D3DFMT_A8R8G8B8},
        {"depth stencil", 32, 32, 1, D3DUSAGE_DEPTHSTENCIL, D3DFMT_D24S8, D3D_OK, 32, 32, 1, D3DFMT_D24S8},
        {"depth without stand-in", 32, 32, 1, D3DUSAGE_DEPTHSTENCIL, D3DFMT_D15S1, D3DERR_NOTAVAILABLE, 32, 32, 1,
         D3DFMT_D15S1},
        {"unknown number", 32, 32, 1, 0, MakeFourCC('U', 'Y', 'V', 'Y'), D3DERR_NOTAVAILABLE, 32, 32, 1,
         MakeFourCC('U', 'Y', 'V', 'Y')},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The call writes through these pointers, so each row is copied into locals and stays
        // const.
        std::uint32_t width = c.width, height = c.height, levels = c.levels;
        D3DFORMAT format = c.format;
        EXPECT_EQ(D3DXCheckTextureRequirements(device_, &width, &height, &levels, c.usage, &format, D3DPOOL_DEFAULT),
                  c.result);
        EXPECT_EQ(width, c.wantWidth);
        EXPECT_EQ(height, c.wantHeight);
        EXPECT_EQ(levels, c.wantLevels);
        EXPECT_EQ(format, c.wantFormat);
    }
    // Every pointer but the device may be null.
    std::uint32_t width = 0;
    // Width starts at 0, so reading 1 afterwards shows the correction still happens when the other
    // pointers are null.
    EXPECT_EQ(D3DXCheckTextureRequirements(device_, &width, nullptr, nullptr, D3DUSAGE_RENDERTARGET, nullptr,
                                           D3DPOOL_DEFAULT),
              D3D_OK);
    EXPECT_EQ(width, 1u);
    EXPECT_EQ(D3DXCheckTextureRequirements(nullptr, &width, nullptr, nullptr, 0, nullptr, D3DPOOL_DEFAULT),
              D3DERR_INVALIDCALL);
    // Only the pool is wrong here: 7 lies outside the D3DPOOL values, 0 to 3.
    EXPECT_EQ(D3DXCheckTextureRequirements(device_, &width, nullptr, nullptr, 0, nullptr, 7), D3DERR_INVALIDCALL);
}

}  // namespace
}  // namespace orv::platform::d3dx9::tests
