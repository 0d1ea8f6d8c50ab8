/*
 * Gives each test its own temporary folder, created in SetUp and deleted in TearDown, where
 * WriteFlatPng puts its images.
 */
#include "tests/geometry/shading/shading_fixture.h"

#include <unistd.h>

#include <cstdlib>
#include <filesystem>

#include "tests/support/builders/image_files.h"
#include "tests/support/system/disk_files.h"

namespace orv::geometry::test {

void ShadingTest::SetUp() {
    MeshesTest::SetUp();
    SetLitSurfacesAccess(engineLitSurfaces);
    // mkdtemp replaces the six X's in place, so the folder's name is known only after the call
    // succeeds.
    std::string pattern = (std::filesystem::temp_directory_path() / "orv-shading-XXXXXX").string();
    ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
    folder = pattern;
}

void ShadingTest::TearDown() {
    MeshesTest::TearDown();
    // Taking an error code keeps remove_all from throwing, so a failed deletion doesn't fail the
    // test.
    std::error_code ignored;
    std::filesystem::remove_all(folder, ignored);
}

std::string ShadingTest::WriteFlatPng(const std::string& name, std::uint32_t argb) {
    orv::test::Picture picture;
    picture.width = picture.height = 4;
    picture.argb.assign(16, argb);
    const std::string path = folder + "/" + name;
    orv::test::WriteDisk(path, orv::test::PngFile(picture));
    return path;
}

}  // namespace orv::geometry::test
