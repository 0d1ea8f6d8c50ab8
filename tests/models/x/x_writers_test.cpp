// .x files from three writers, each loaded by LoadAnimEnt and LoadEnt and compared with what
// assimp's own importer reports for the same file (frame names, vertices, triangles): the
// converter's text and binary output of the sample model, the model library's writer with a skin
// and an animation set, and assimp's exporter given an OBJ file.
#include <assimp/cimport.h>
#include <assimp/postprocess.h>
#include <assimp/scene.h>

#include <filesystem>
#include <fstream>
#include <set>

#include "platform/d3dx9/model/model_functions.h"
#include "tests/models/x/x_fixture.h"
#include "tests/platform/d3dx9/model/model_fixtures.h"
#include "tests/programs/services/clipboard_in_folder.h"
#include "tests/support/programs/run_program.h"
#include "tools/sample_3kv/sample_model.h"

namespace orv::models::test {
namespace {

namespace fs = std::filesystem;
namespace dx = platform::d3dx9;

// The names are a set, so the order in which the two trees are walked does not matter and a
// repeated name counts once.
struct Counts {
    std::set<std::string> frames;
    std::uint32_t vertices = 0;
    std::uint32_t triangles = 0;
};

void AddNodes(const aiNode& node, Counts& counts) {
    const std::string name = node.mName.C_Str();
    // $dummy_root is a node assimp's importer adds itself, not a frame of the file, so the engine
    // has no entity to match it. Unnamed nodes are left out here as unnamed entities are in
    // AddEntities.
    if (!name.empty() && name != "$dummy_root") counts.frames.insert(name);
    for (unsigned i = 0; i < node.mNumChildren; ++i) AddNodes(*node.mChildren[i], counts);
}

// assimp's import: triangulated, identical vertices joined (a .x vertex is a position with its
// normal, texture coordinates and colour).
Counts AssimpCounts(const std::string& path) {
    Counts counts;
    const aiScene* scene = aiImportFile(path.c_str(), aiProcess_Triangulate | aiProcess_JoinIdenticalVertices);
    EXPECT_NE(scene, nullptr) << aiGetErrorString();
    // ASSERT cannot be used in a function that returns a value. The empty counts returned here
    // make Compare fail on its triangle check.
    if (scene == nullptr) return counts;
    AddNodes(*scene->mRootNode, counts);
    for (unsigned m = 0; m < scene->mNumMeshes; ++m) {
        counts.vertices += scene->mMeshes[m]->mNumVertices;
        counts.triangles += scene->mMeshes[m]->mNumFaces;
    }
    // The names were copied into strings, so the counts outlive the scene.
    aiReleaseImport(scene);
    return counts;
}

class XWriters : public XModelTest {
 protected:
    // The engine's side of AddNodes: walks the entity and its children depth first. An entity
    // without a mesh, such as a bone, adds only its name.
    void AddEntities(std::uintptr_t entity, Counts& counts) {
        const std::string name = Name(entity);
        if (!name.empty()) counts.frames.insert(name);
        if (geometry::AsMesh(&E(entity)) != nullptr) {
            for (geometry::SurfaceRecord* s : SurfacesOf(entity)) {
                counts.vertices += s->vertexCount;
                counts.triangles += s->triangleCount;
            }
        }
        // GetEntChild gives 0 past the last child, which ends the loop.
        for (std::int32_t i = 0; const std::uintptr_t child = cmd.GetEntChild(entity, i); ++i)
            AddEntities(child, counts);
    }

    // LoadAnimEnt (without merging, so that surfaces are per material and frame as assimp's meshes
    // are) and LoadEnt of the file, each against assimp's counts.
    void Compare(const std::string& path) {
        SCOPED_TRACE(path);
        const Counts expected = AssimpCounts(path);
        // Without this, a file in which neither side found any geometry would pass as equal.
        EXPECT_GT(expected.triangles, 0u);
        const std::uintptr_t root = cmd.LoadAnimEnt(path.c_str(), 0, 1);
        ASSERT_NE(root, 0u);
        Counts loaded;
        AddEntities(root, loaded);
        EXPECT_EQ(loaded.frames, expected.frames);
        EXPECT_EQ(loaded.vertices, expected.vertices);
        EXPECT_EQ(loaded.triangles, expected.triangles);
        cmd.KillEnt(root);
        const std::uintptr_t mesh = cmd.LoadEnt(path.c_str(), 0, 0);
        ASSERT_NE(mesh, 0u);
        // LoadEnt puts the whole file in one entity, and flags 0 lets equal materials merge, so
        // frame names and vertex counts need not match assimp's. The triangle total must.
        EXPECT_EQ(CountTriangles(mesh), expected.triangles);
        cmd.KillEnt(mesh);
    }
};

TEST_F(XWriters, TheConvertersTextAndBinaryOutputOfTheSample) {
    const fs::path converters = CONVERTER_DIR;
    for (const char* build : {"orrivane-converter", "orrivane-converter-binary"}) {
        // A new folder for each build: both write robot.x, and output left by the first must not
        // pass for the second's.
        orv::test::ScratchFolder run;
        fs::copy_file(converters / build, run.path() / build);
        fs::create_directory(run.path() / "Release");
        // The plugins are copied from .so to .dll names; only the name changes, not the content.
        for (const char* plugin : {"Merrow", "Galtry"})
            fs::copy_file(converters / "Release" / (std::string(plugin) + ".so"),
                          run.path() / "Release" / (std::string(plugin) + ".dll"));
        fs::copy(converters / "lib", run.path() / "lib", fs::copy_options::recursive);
        // The base ends in a dot, so adding an extension names the input, robot.3kv, and the
        // output, robot.x.
        const std::string base = (run.path() / "robot.").string();
        ASSERT_TRUE(tools::WriteSampleModel(base + "3kv"));
        // The converter is run without arguments and gets the base path through the clipboard,
        // which must therefore be set before the run.
        ASSERT_TRUE(orv::test::SetClipboardIn(run.path(), base));
        const orv::test::ProgramRun result = orv::test::RunProgram((run.path() / build).string(), run.path());
        ASSERT_EQ(result.exitCode, 0) << result.err;
        const std::string path = folder + "/" + build + ".x";
        // Copied out because the scratch folder goes at the end of this pass, and named after the
        // build so that the two results stay apart.
        fs::copy_file(base + "x", path);
        Compare(path);
    }
}

TEST_F(XWriters, TheModelLibrarysTextAndBinaryWithASkinAndAnimation) {
    XTextMesh body = XQuad();
    body.name = "Skin";
    body.materials = {{{1, 0, 0, 1}, 8.0f, ""}, {{0, 0, 1, 1}, 8.0f, ""}};
    body.faceMaterials = {0, 1};
    // Vertices 0 and 1, the left edge, follow Arm and vertices 2 and 3 follow Leg, each with full
    // weight. Both triangles therefore depend on both bones.
    body.skins = {{"Arm", {0, 1}, {1, 1}}, {"Leg", {2, 3}, {1, 1}}};
    // Arm stands at x = 1 and moves to x = 2 over 4800 ticks, one second, with its rotation
    // unchanged.
    const std::string text =
        XHeader() + XTicks(4800) +
        XFrame("Top", XFrame("Arm", "", 1, 0, 0) + XFrame("Leg", "", -1, 0, 0) + XFrame("Body", XMesh(body))) +
        XAnimationSet("Wave",
                      {{"Arm", {{0, {1, 0, 0, 0}}, {4800, {1, 0, 0, 0}}}, {}, {{0, {1, 0, 0}}, {4800, {2, 0, 0}}}}});
    const std::string source = WriteX(text, "source.x");
    dx::testing::TestAllocator allocator;
    dx::XFrame* frames = nullptr;
    dx::XAnimationController* controller = nullptr;
    ASSERT_EQ(dx::D3DXLoadMeshHierarchyFromXA(source.c_str(), dx::D3DXMESH_SYSTEMMEM, dx::testing::FakeDevice(),
                                              &allocator, nullptr, &frames, &controller),
              0);
    // Both files are saved from the same loaded hierarchy, so a difference between the passes
    // comes from the format alone.
    for (const auto& [name, format] :
         {std::pair{"library_text.x", dx::D3DXF_FILEFORMAT_TEXT}, {"library_binary.x", dx::D3DXF_FILEFORMAT_BINARY}}) {
        const std::string path = folder + "/" + name;
        ASSERT_EQ(dx::D3DXSaveMeshHierarchyToFileA(path.c_str(), format, frames, controller, nullptr), 0);
        Compare(path);
        // The skin and the animation came through.
        const std::uintptr_t root = cmd.LoadAnimEnt(path.c_str(), 0, 1);
        // Compare killed the entities it loaded, so the file is loaded once more for these checks.
        ASSERT_NE(root, 0u);
        EXPECT_EQ(Tracks(Find(root, "Arm")).size(), 1u);
        const auto surfaces = SurfacesOf(Find(root, "Body"));
        ASSERT_FALSE(surfaces.empty());
        EXPECT_GT(surfaces[0]->boundBoneCount, 0u);
        cmd.KillEnt(root);
    }
    // The frames must go back through the allocator that made them; the controller is reference
    // counted and released on its own.
    dx::D3DXFrameDestroy(frames, &allocator);
    controller->Release();
}

TEST_F(XWriters, AssimpsExportOfAnObjFile) {
    const std::string obj = folder + "/box.obj";
    // Each of the six faces has its own normal, so corners cannot be shared between faces: 6 x 4 =
    // 24 vertices from 8 positions, and 6 x 2 = 12 triangles. The temporary stream closes at the
    // end of the statement, so the file is complete before assimp reads it.
    std::ofstream(obj) << "o Box\n"
                          "v -1 -1 -1\nv 1 -1 -1\nv 1 1 -1\nv -1 1 -1\nv -1 -1 1\nv 1 -1 1\nv 1 1 1\nv -1 1 1\n"
                          "vn 0 0 -1\nvn 0 0 1\nvn 0 -1 0\nvn 1 0 0\nvn 0 1 0\nvn -1 0 0\n"
                          "f 1//1 2//1 3//1 4//1\nf 5//2 8//2 7//2 6//2\nf 1//3 5//3 6//3 2//3\n"
                          "f 2//4 6//4 7//4 3//4\nf 3//5 7//5 8//5 4//5\nf 5//6 1//6 4//6 8//6\n";
    const std::string x = folder + "/box.x";
    // The output format follows from the .x extension of the target.
    const orv::test::ProgramRun result = orv::test::RunProgram("/usr/bin/assimp", folder, {"export", obj, x});
    ASSERT_EQ(result.exitCode, 0) << result.err;
    Compare(x);
}

}  // namespace
}  // namespace orv::models::test
