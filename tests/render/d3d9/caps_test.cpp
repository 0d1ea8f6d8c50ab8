// What the back-end reports of vertex blending: the device's own caps adjusted for the renderer's
// three blend matrices and for the system level.
#include "platform/dll/built_in_modules.h"
#include "render/d3d9/device/caps_adjustment.h"
#include "render/interfaces/device_caps.h"
#include "tests/render/d3d9/backend_fixture.h"

namespace orv::render::d3d9::test {
namespace {

TEST(CapsAdjustment, BlendMatricesAndIndexLimit) {
    struct Case {
        std::uint32_t matrices, index;
        bool vista;
        std::uint32_t wantMatrices, wantIndex;
    };
    const Case cases[] = {
        {4, 255, false, 3, 127},                       // (255 - 1) / 2
        {4, 255, true, 3, 0},                          // no indexed blending from Vista on
        {8, 8, false, 3, 3},                           // (8 - 1) / 2 = 3, the smallest limit kept
        {4, 7, false, 3, 3},     {4, 6, false, 3, 0},  // (6 - 1) / 2 = 2 is below 3
        {4, 1, false, 3, 0},     {4, 0, false, 3, 0},
        {3, 255, false, 0, 0},  // fewer than 4 matrices: no blending, and no index limit either
        {0, 255, false, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.matrices << " matrices, index " << c.index << (c.vista ? ", Vista" : ""));
        DeviceCapsRecord caps{};
        caps.maxVertexBlendMatrices = c.matrices;
        caps.maxVertexBlendMatrixIndex = c.index;
        caps.maxActiveLights = 8;
        AdjustDeviceCaps(caps, c.vista);
        EXPECT_EQ(caps.maxVertexBlendMatrices, c.wantMatrices);
        EXPECT_EQ(caps.maxVertexBlendMatrixIndex, c.wantIndex);
        EXPECT_EQ(caps.maxActiveLights, 8u);  // everything else is copied as it was
    }
}

class Caps : public BackendTest {};

TEST_F(Caps, TheDeviceAnswerIsAdjustedByWhatTheSystemExports) {
    ASSERT_NO_FATAL_FAILURE(MakeDevice());
    DeviceCapsRecord caps{};
    ASSERT_TRUE(device->GetDeviceCaps(caps));
    EXPECT_EQ(caps.maxVertexBlendMatrices, 3u);
    EXPECT_EQ(caps.maxVertexBlendMatrixIndex, 0u);  // "GetLocaleInfoEx" is there: Vista or later
    EXPECT_NE(caps.primitiveMiscCaps & kPrimitiveColorWriteEnable, 0u);
    EXPECT_GE(caps.maxSimultaneousTextures, 8u);

    platform::dll::SetBuiltInExportMissing("kernel32.dll", "GetLocaleInfoEx", true);
    ASSERT_TRUE(device->GetDeviceCaps(caps));
    EXPECT_EQ(caps.maxVertexBlendMatrices, 3u);
    EXPECT_EQ(caps.maxVertexBlendMatrixIndex, 127u);
}

}  // namespace
}  // namespace orv::render::d3d9::test
