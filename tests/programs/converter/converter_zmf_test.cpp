// The .zmf converter run for real on the sample model, directly and through scripts/convert, and its
// file loaded back through LoadAnimEnt in the assembled engine: the same limbs, vertices and
// triangles as the .x builds write.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "geometry/meshes/mesh_data.h"
#include "geometry/meshes/mesh_entity.h"
#include "geometry/meshes/surface_record.h"
#include "tests/models/zmf/zmf_fixture.h"
#include "tests/programs/services/clipboard_in_folder.h"
#include "tests/support/programs/run_program.h"
#include "tools/sample_3kv/sample_model.h"

namespace orv::models::test {
namespace {

namespace fs = std::filesystem;

// Sums over a whole entity tree; meshes counts entities that have at least one surface, not the
// surfaces themselves.
struct Totals {
    std::uint32_t meshes = 0, vertices = 0, triangles = 0;
};

// Walks the tree depth first, adding into the one totals object. An entity that is no mesh, or has
// no mesh data, adds nothing itself, but its children are still visited.
void Add(scene::EntityRecord& entity, Totals& totals) {
    if (const geometry::MeshEntity* mesh = geometry::AsMesh(&entity); mesh != nullptr && mesh->meshData != nullptr) {
        if (mesh->meshData->surfaceCount > 0) ++totals.meshes;
        for (std::uint32_t i = 0; i < mesh->meshData->surfaceCount; ++i) {
            totals.vertices += geometry::MeshSurfaceAt(*mesh->meshData, i)->vertexCount;
            totals.triangles += geometry::MeshSurfaceAt(*mesh->meshData, i)->triangleCount;
        }
    }
    scene::ForEachChild(entity, [&totals](scene::EntityRecord& child) { Add(child, totals); });
}

class ConverterZmf : public ZmfTest {
 protected:
    // The converted file loads back with the sample's limbs, vertices and triangles.
    void ExpectTheSample(const std::string& path) {
        // Zero means the load failed. The ASSERT then leaves only this helper, before E would be
        // given a null entity.
        const std::uintptr_t model = cmd.LoadAnimEnt(path.c_str(), 0, 0);
        ASSERT_NE(model, 0u);
        Totals totals;
        Add(E(model), totals);
        EXPECT_EQ(totals.meshes, tools::kSampleLimbCount);
        EXPECT_EQ(totals.vertices, tools::kSampleVertexCount);
        EXPECT_EQ(totals.triangles, tools::kSampleTriangleCount);
        // Reached even when the totals differ, because the checks above are non-fatal, so the
        // model does not outlive a mismatch.
        cmd.KillEnt(model);
    }
};

TEST_F(ConverterZmf, TheSampleConvertsToANativeModelThatLoadsBack) {
    const fs::path dir = CONVERTER_DIR;
    orv::test::ScratchFolder folder;
    fs::copy_file(dir / "orrivane-converter-zmf", folder.path() / "orrivane-converter-zmf");
    fs::create_directory(folder.path() / "Release");
    // Merrow alone is enough for this build, so neither Galtry nor the model library is put beside
    // it.
    fs::copy_file(dir / "Release" / "Merrow.so", folder.path() / "Release" / "Merrow.so");
    // The base keeps its final dot and the extensions are appended directly: "robot." gives
    // robot.3kv as input and robot.zmf as output.
    const std::string base = (folder.path() / "robot.").string();
    ASSERT_TRUE(tools::WriteSampleModel(base + "3kv"));
    ASSERT_TRUE(orv::test::SetClipboardIn(folder.path(), base));
    const auto run = orv::test::RunProgram((folder.path() / "orrivane-converter-zmf").string(), folder.path());
    EXPECT_EQ(run.err, "");
    EXPECT_EQ(run.exitCode, 0);
    EXPECT_EQ(orv::test::ClipboardIn(folder.path()), "DoneSaving");
    ASSERT_TRUE(fs::is_regular_file(base + "zmf"));
    ExpectTheSample(base + "zmf");
}

TEST_F(ConverterZmf, TheConvertScriptWritesANativeModelThatLoadsBack) {
    // The README's command on a model of the user's, run on this build's folder.
    orv::test::ScratchFolder folder;
    const std::string base = (folder.path() / "robot.").string();
    ASSERT_TRUE(tools::WriteSampleModel(base + "3kv"));
    // The 1 replaces any value already set. The variable belongs to the whole test process, so it
    // is cleared straight after the run to keep it from later tests.
    setenv("ORV_BUILD_DIR", BUILD_DIR, 1);
    const auto run =
        orv::test::RunProgram(std::string(SOURCE_DIR) + "/scripts/convert", folder.path(), {base + "3kv", "--zmf"});
    unsetenv("ORV_BUILD_DIR");
    EXPECT_EQ(run.exitCode, 0) << run.out << run.err;
    EXPECT_NE(run.out.find("clipboard: DoneSaving\n"), std::string::npos) << run.out;
    // The closing newline pins the end of the path, so a longer file name would not match.
    EXPECT_NE(run.out.find("written: " + base + "zmf\n"), std::string::npos) << run.out;
    ExpectTheSample(base + "zmf");
}

}  // namespace
}  // namespace orv::models::test
