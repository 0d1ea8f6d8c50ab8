/*
 * Brings up the assembled engine around each test and checks that its shutdown frees what the test
 * made. SetUp runs the facade's set-up first, then replaces its steps, and opens the DX window
 * last. TearDown closes the windows before it looks at the brush and texture lists, since that
 * closing is what empties them.
 */
#include "tests/geometry/geometry_fixture.h"

#include <unistd.h>

#include <cstdlib>
#include <filesystem>

#include "geometry/brushes/brush_record.h"
#include "geometry/textures/texture_records.h"
#include "render/facade/windows/dx_windows.h"
#include "runtime/engine_assembly.h"
#include "tests/support/system/disk_files.h"

namespace orv::geometry::test {

void GeometryTest::SetUp() {
    FacadeTest::SetUp();
    // The built steps (texture images around a device reset) instead of the facade tests' recorder.
    runtime::AssembleEngine();
    std::string pattern = (std::filesystem::temp_directory_path() / "orv-geometry-XXXXXX").string();
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    folder = pattern;
    savedDirectory_ = std::filesystem::current_path().string();
    // These two settings belong to no test object, so a value left by an earlier test could
    // otherwise carry over.
    SetTextureMaskColour(0);
    SetCurrentLoadFlags(0);
    ASSERT_NE(MakeDXWindow(64, 64), nullptr);
}

void GeometryTest::TearDown() {
    // The last DX window's going shuts the 3D engine down, which frees every brush and texture.
    render::facade::DestroyAllDXWindows();
    EXPECT_EQ(Brushes().first, nullptr);
    EXPECT_EQ(TextureHandles().first, nullptr);
    EXPECT_EQ(TextureRecords().first, nullptr);
    EXPECT_EQ(TextureRecordCount(), 0);
    EXPECT_EQ(TextureImages().first, nullptr);
    // Goes back before the delete, so that the process is not left in a removed directory if the
    // test had changed into the folder.
    std::filesystem::current_path(savedDirectory_);
    std::error_code ignored;
    std::filesystem::remove_all(folder, ignored);
    FacadeTest::TearDown();
}

std::string GeometryTest::WritePng(const std::string& name, const orv::test::Picture& picture) const {
    const std::string path = folder + "/" + name;
    orv::test::WriteDisk(path, orv::test::PngFile(picture));
    return path;
}

orv::test::Picture GeometryTest::Flat(int width, int height, std::uint32_t argb) {
    orv::test::Picture picture;
    picture.width = width;
    picture.height = height;
    picture.argb.assign(static_cast<std::size_t>(width * height), argb);
    return picture;
}

}  // namespace orv::geometry::test
