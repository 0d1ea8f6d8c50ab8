/*
 * Gives the suite one private temp root and each test a work folder named after it.
 * XDG_RUNTIME_DIR is pointed at the root before the instance folder is created, which is the
 * folder TempFileCount walks. Teardown removes the instance folders first, then the root.
 */
#include "tests/geometry/fonts3d/fonts3d_engine.h"

#include <stdlib.h>

#include "host/app/state/instance_folder.h"

namespace orv::geometry::test {

namespace fs = std::filesystem;

std::string Fonts3DEngineTest::root;
std::string Fonts3DEngineTest::appFolder;

void Fonts3DEngineTest::SetUpTestSuite() {
    // mkdtemp writes the chosen name over the X's, so this must be a writable array.
    char pattern[] = "/tmp/orv-fonts3d-engine-XXXXXX";
    root = ::mkdtemp(pattern);
    ::setenv("XDG_RUNTIME_DIR", root.c_str(), 1);
    ASSERT_TRUE(host::CreateInstanceFolder(appFolder));
}

void Fonts3DEngineTest::TearDownTestSuite() {
    host::RemoveInstanceFolders();
    std::error_code ignored;
    fs::remove_all(root, ignored);
}

void Fonts3DEngineTest::SetUp() {
    MeshesTest::SetUp();
    work = fs::path(root) / "work" / ::testing::UnitTest::GetInstance()->current_test_info()->name();
    fs::create_directories(work);
}

int Fonts3DEngineTest::TempFileCount() {
    int count = 0;
    for (const auto& entry : fs::recursive_directory_iterator(appFolder))
        if (entry.is_regular_file()) ++count;
    return count;
}

}  // namespace orv::geometry::test
