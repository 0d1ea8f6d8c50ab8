#pragma once
// What the merging tests share: the mesh tests' engine and window, the device's blend values set
// by the test (and put back afterwards), and a loader-like way to fill a surface: vertices with
// their bone bytes and weights written straight into the arrays, triangles, bound bone slots.
#include <array>
#include <cstdint>
#include <initializer_list>

#include "render/interfaces/device_caps.h"
#include "tests/geometry/shading/shading_fixture.h"

namespace orv::geometry::test {

struct BoneWeight {
    std::uint8_t slot;
    float weight;
};

class MergingTest : public ShadingTest {
 protected:
    void SetUp() override;
    void TearDown() override;

    // Sets the device's blend matrices and largest blend matrix index.
    static void SetBlendCaps(std::uint32_t matrices, std::uint32_t highestIndex);
    // A vertex weighted with up to four bone bytes: the first three weights are stored, the fourth
    // is what they leave. Its first texture coordinate u carries `tag`, which the merge keeps.
    static void AddBoneVertex(SurfaceRecord& surface, float x, float y, float z,
                              std::initializer_list<BoneWeight> bones, float tag = 0.0f,
                              std::uint32_t colour = 0xFFFFFFFF);
    // A brush of that colour, with alpha 128 when `transparent`.
    std::uintptr_t Brush(std::int32_t rgb, bool transparent = false);
    // The mesh's surfaces in order.
    SurfaceRecord& Surface(std::uintptr_t mesh, std::int32_t index);

 private:
    render::DeviceCapsRecord savedCaps_{};
};

}  // namespace orv::geometry::test
