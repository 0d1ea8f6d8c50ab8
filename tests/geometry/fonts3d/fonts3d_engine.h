#pragma once
// What the 3D font and 3D text tests in the assembled engine share: the mesh tests' engine with its
// DX window, a private temp root for the run's temp folder (so that the glyph images' temp files can
// be counted), and a work folder for the test's own files.
#include <filesystem>
#include <string>

#include "geometry/fonts3d/font3d.h"
#include "tests/geometry/meshes/meshes_fixture.h"

namespace orv::geometry::test {

class Fonts3DEngineTest : public MeshesTest {
 protected:
    static void SetUpTestSuite();
    static void TearDownTestSuite();
    void SetUp() override;

    // The files in the run's temp folder.
    static int TempFileCount();
    static CQuonFont3D& F(std::uintptr_t handle) {
        return *static_cast<CQuonFont3D*>(reinterpret_cast<gui::CQuonFont*>(handle));
    }
    std::string WorkFile(const std::string& name) const { return (work / name).string(); }

    std::filesystem::path work;
    static std::string root, appFolder;
};

}  // namespace orv::geometry::test
