// The entity file flags word and its scoped override with the device's blend values: set for the
// scope, restored on a normal exit, on an exception and when scopes nest.
#include "geometry/merging/load_flags.h"

#include <stdexcept>

#include "render/facade/device/facade_state.h"
#include "tests/geometry/shading/shading_fixture.h"

namespace orv::geometry::test {
namespace {

using LoadFlags = ShadingTest;

void SetCaps(std::uint32_t matrices, std::uint32_t highestIndex) {
    render::facade::Facade().stateCache->caps.maxVertexBlendMatrices = matrices;
    render::facade::Facade().stateCache->caps.maxVertexBlendMatrixIndex = highestIndex;
}

TEST_F(LoadFlags, TheOverrideHoldsForItsScopeAndIsRestoredOnEveryExit) {
    SetCaps(4, 255);
    SetEntFileFlags(0x5);
    const BlendValues device{4, 255, 256};
    ASSERT_EQ(CurrentBlendValues(), device);
    {
        ScopedEntFileOverride outer(0, kCompactionBlendValues);
        EXPECT_EQ(EntFileFlags(), 0);
        EXPECT_EQ(CurrentBlendValues(), kCompactionBlendValues);
        {
            ScopedEntFileOverride inner(0x1, BlendValues{2, 0, 2});
            EXPECT_EQ(EntFileFlags(), 0x1);
            EXPECT_EQ(CurrentBlendValues(), (BlendValues{2, 0, 2}));
        }
        EXPECT_EQ(EntFileFlags(), 0);
        EXPECT_EQ(CurrentBlendValues(), kCompactionBlendValues);
    }
    EXPECT_EQ(EntFileFlags(), 0x5);
    EXPECT_EQ(CurrentBlendValues(), device);

    EXPECT_THROW(
        {
            ScopedEntFileOverride scope(0, kCompactionBlendValues);
            throw std::runtime_error("leaves the scope");
        },
        std::runtime_error);
    EXPECT_EQ(EntFileFlags(), 0x5);
    EXPECT_EQ(CurrentBlendValues(), device);
    SetEntFileFlags(0);
}

}  // namespace
}  // namespace orv::geometry::test
