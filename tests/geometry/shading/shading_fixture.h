#pragma once
// The mesh tests' engine and window, with the engine's own light wiring instead of the stand-in
// light lists, and a folder for the image files that textures load.
#include <string>

#include "tests/geometry/meshes/meshes_fixture.h"

namespace orv::geometry::test {

class ShadingTest : public MeshesTest {
 protected:
    void SetUp() override;
    void TearDown() override;

    // A 4x4 PNG of one colour (0xAARRGGBB) in the test's folder; returns its path.
    std::string WriteFlatPng(const std::string& name, std::uint32_t argb);

    std::string folder;
};

}  // namespace orv::geometry::test
