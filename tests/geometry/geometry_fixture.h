#pragma once
// What the brush and texture tests share: the assembled engine with a small DX window on the
// Direct3D 9 back-end (so texture files load into real device textures), a private folder of image
// files the test writes, and a check after each test that the engine's shutdown left no brush,
// texture handle, record or image behind.
#include <cstdint>
#include <string>

#include "tests/render/facade/facade_fixture.h"
#include "tests/support/builders/image_files.h"

namespace orv::geometry::test {

class GeometryTest : public render::facade::test::FacadeTest {
 protected:
    void SetUp() override;
    void TearDown() override;

    // Writes the picture as a PNG file of that name in the test's folder; returns its absolute path.
    std::string WritePng(const std::string& name, const orv::test::Picture& picture) const;
    // A picture of one colour (0xAARRGGBB).
    static orv::test::Picture Flat(int width, int height, std::uint32_t argb);

    std::string folder;  // absolute, no trailing "/"

 private:
    std::string savedDirectory_;
};

}  // namespace orv::geometry::test
