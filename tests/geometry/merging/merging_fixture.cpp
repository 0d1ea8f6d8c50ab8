/*
 * Saves the device's blend limits before each test and puts them back afterwards, with the load
 * flags cleared at both ends, so a test may change either freely. The helpers write the limits and
 * the vertex arrays directly, and use commands for brushes and surface lookup.
 */
#include "tests/geometry/merging/merging_fixture.h"

#include <cstring>

#include "geometry/merging/load_flags.h"
#include "render/facade/device/facade_state.h"

namespace orv::geometry::test {

void MergingTest::SetUp() {
    ShadingTest::SetUp();
    ASSERT_NE(render::facade::Facade().stateCache, nullptr);
    savedCaps_ = render::facade::Facade().stateCache->caps;
    SetEntFileFlags(0);
}

void MergingTest::TearDown() {
    // Runs before the base class tears down, and checks for null because SetUp stops early when
    // there is no state cache.
    if (render::facade::Facade().stateCache != nullptr) render::facade::Facade().stateCache->caps = savedCaps_;
    SetEntFileFlags(0);
    ShadingTest::TearDown();
}

void MergingTest::SetBlendCaps(std::uint32_t matrices, std::uint32_t highestIndex) {
    render::facade::Facade().stateCache->caps.maxVertexBlendMatrices = matrices;
    render::facade::Facade().stateCache->caps.maxVertexBlendMatrixIndex = highestIndex;
}

void MergingTest::AddBoneVertex(SurfaceRecord& surface, float x, float y, float z,
                                std::initializer_list<BoneWeight> bones, float tag, std::uint32_t colour) {
    AddVertex(surface, x, y, z, colour);
    // AddVertex appends, so the new vertex is the last one. Look it up after the call, not before.
    EngineVertex& v = surface.vertices[surface.vertexCount - 1];
    v.texCoords[0] = tag;
    std::uint32_t k = 0;
    for (const BoneWeight& b : bones) {
        v.boneIndices[k] = b.slot;
        if (k < 3) v.blendWeights[k] = b.weight;
        ++k;
    }
}

std::uintptr_t MergingTest::Brush(std::int32_t rgb, bool transparent) {
    const std::uintptr_t brush = cmd.MakeBrush();
    cmd.SetBrushColor(brush, rgb);
    if (transparent) cmd.SetBrushColorAlpha(brush, 128);
    return brush;
}

SurfaceRecord& MergingTest::Surface(std::uintptr_t mesh, std::int32_t index) {
    return S(cmd.GetMeshSurface(mesh, index));
}

}  // namespace orv::geometry::test
