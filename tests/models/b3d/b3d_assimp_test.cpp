// The B3D test writer's larger shapes checked against an independent reader (LoadB3d compares the
// node, vertex and triangle counts of every animated load with assimp's import of the same file).
#include "tests/models/b3d/b3d_fixture.h"

namespace orv::models::test {
namespace {

using orv::test::B3dFile;
using orv::test::B3dWriter;
using B3dAssimp = B3dTest;

TEST_F(B3dAssimp, OurCountsEqualAssimpsForEveryFixtureShape) {
    const std::pair<const char*, std::vector<std::uint8_t>> files[] = {
        {"quad", orv::test::B3dQuadFile()},
        {"sample", orv::test::B3dSampleFile()},
        {"grid", orv::test::B3dGridFile(200)},
        {"tree", B3dFile([](B3dWriter& w) {
             w.Begin("NODE");
             w.NodeFields("root");
             for (int i = 0; i < 3; ++i) {
                 w.Begin("NODE");
                 w.NodeFields("child", static_cast<float>(i));
                 w.Begin("MESH");
                 w.I32(-1);
                 w.Positions({0, 0, 0, 1, 0, 0, 0, 1, static_cast<float>(i)});
                 w.Triangles(-1, {0, 1, 2});
                 w.End();
                 w.End();
             }
             w.End();
         })},
    };
    for (const auto& [name, bytes] : files) {
        SCOPED_TRACE(name);
        const std::uintptr_t root = LoadB3d(bytes, true, 3, std::string(name) + ".b3d");
        ASSERT_NE(root, 0u);
        EXPECT_GT(OurCounts(root).nodes, 0u);  // LoadB3d compared them with assimp's
        cmd.KillEnt(root);
    }
}

}  // namespace
}  // namespace orv::models::test
