// LoadEnt and LoadAnimEnt: the loader chosen by the lower-cased extension, the flag that leaves
// the upload for later, and the current folder and the engine's objects as they were after a load
// that fails.
#include "models/files/model_files.h"

#include <filesystem>

#include "render/facade/windows/dx_windows.h"
#include "services/files/directory.h"
#include "tests/models/zmf/zmf_fixture.h"
#include "tests/support/system/hostile_paths.h"

namespace orv::models::test {
namespace {

using ModelFiles = ZmfTest;

// A default entity with no mesh attached, for tests where what counts is whether a load succeeds,
// not what geometry it brings.
std::vector<std::uint8_t> Pivot() {
    orv::test::ZmfBuilder b;
    b.AddEntry(b.AddEntity(orv::test::ZmfEntity{}));
    return b.Build();
}

// The last dot is searched for in the whole path, not just in the file name. In "dir.x/model" that
// dot belongs to the folder, so the result is "x/model", slash included, and does not equal "x".
// With no dot the whole string comes back, and with nothing after the dot the result is empty.
TEST_F(ModelFiles, TheExtensionIsWhatFollowsTheLastDotLowerCased) {
    EXPECT_EQ(ModelFileExtension("a/b.c/Model.ZMF"), "zmf");
    EXPECT_EQ(ModelFileExtension("model"), "model");
    EXPECT_EQ(ModelFileExtension("dir.x/model"), "x/model");
    EXPECT_EQ(ModelFileExtension("trailing."), "");
}

TEST_F(ModelFiles, ZmfInCapitalsLoadsAndOtherExtensionsLoadNothing) {
    const std::vector<std::uint8_t> bytes = Pivot();
    const Census before = TakeCensus();
    // The same valid bytes go out under each name, so a difference in the outcome can come from
    // nothing but the name. "model.zmf.bak" checks that an earlier ".zmf" does not count.
    for (const char* name : {"model.ZMF", "model.Zmf", "model.b3d", "model.x", "model.zmf.bak", "model"}) {
        SCOPED_TRACE(name);
        const std::string path = Write(bytes, name);
        const std::uintptr_t root = cmd.LoadAnimEnt(path.c_str(), 0, 0);
        // The expected result is spelled out for the two loadable names in the list, so a further
        // loadable spelling added there needs adding here too.
        const bool native = std::string(name).ends_with(".ZMF") || std::string(name).ends_with(".Zmf");
        EXPECT_EQ(root != 0, native);
        if (root != 0) cmd.KillEnt(root);
        // Compared inside the loop, after the kill, so that anything left behind is reported with
        // the name that caused it.
        EXPECT_EQ(TakeCensus(), before);
    }
    // A relative path with no "." is its own extension.
    std::string saved;
    ASSERT_TRUE(services::QueryCurrentDirectory(saved));
    Write(bytes, "zmf");
    // The current folder belongs to the whole process, so nothing that could leave the test early
    // stands between this change and the restore two lines below.
    services::ChangeCurrentDirectory((folder + "/").c_str());
    const std::uintptr_t bare = cmd.LoadEnt("zmf", 0, 0);
    services::ChangeCurrentDirectory(saved.c_str());
    EXPECT_NE(bare, 0u);
    if (bare != 0) cmd.KillEnt(bare);
}

TEST_F(ModelFiles, TheLoadedModelGoesUnderTheParent) {
    const std::uintptr_t parent = cmd.MakePivot(0);
    const std::string path = Write(Pivot());
    const std::uintptr_t root = cmd.LoadEnt(path.c_str(), parent, 0);
    ASSERT_NE(root, 0u);
    EXPECT_EQ(cmd.GetEntParent(root), parent);
    cmd.KillEnt(parent);
}

TEST_F(ModelFiles, Flag2LeavesTheUploadForLater) {
    WriteFlatPng("skin.png", 0xFF808080);
    const std::string path = Write(orv::test::SampleZmfModel().Build());
    for (const std::int32_t flags : {0, 2}) {
        const std::uintptr_t root = cmd.LoadAnimEnt(path.c_str(), 0, flags);
        ASSERT_NE(root, 0u);
        const geometry::SurfaceRecord& surface = S(cmd.GetMeshSurface(root, 0));
        // Comparing two booleans checks both directions: with flags 0 the surface must already
        // have a vertex buffer, and with flags 2 it must have none.
        EXPECT_EQ(surface.vertexBuffer != nullptr, flags == 0) << "flags " << flags;
        cmd.KillEnt(root);
    }
}

TEST_F(ModelFiles, ANativeModelIsStoredFinished) {
    // No recomputed normals (flag 4), no bone-palette merging and no locking for a .zmf file: two
    // surfaces of one triangle whose stored normals point up while the triangle faces along z.
    orv::test::ZmfBuilder b;
    orv::test::ZmfMesh mesh;
    for (int i = 0; i < 2; ++i) {
        orv::test::ZmfSurface s;
        s.vertices.resize(3);
        // The corners are (0,0,0), (1,0,0) and (0,1,0), taken in the order 0, 2, 1, so the face
        // normal lies along z with a y of 0. A normal recomputed from the triangle could therefore
        // never give the y of 1 read back below.
        for (orv::test::ZmfVertex& v : s.vertices) v.normal[1] = 1;
        s.vertices[1].position[0] = 1;
        s.vertices[2].position[1] = 1;
        s.indices = {0, 2, 1};
        mesh.surfaces.push_back(s);
    }
    orv::test::ZmfEntity e;
    e.kind = 2;
    e.geometry = b.AddMesh(mesh);
    b.AddEntry(b.AddEntity(e));
    const std::string path = Write(b.Build());
    const std::uintptr_t root = cmd.LoadAnimEnt(path.c_str(), 0, 4);
    ASSERT_NE(root, 0u);
    // Merging the two surfaces would leave fewer than two here. The loop below also relies on this
    // count for its indices.
    ASSERT_EQ(cmd.GetMeshSurfaceCount(root), 2);
    for (int i = 0; i < 2; ++i) {
        const geometry::SurfaceRecord& surface = S(cmd.GetMeshSurface(root, i));
        EXPECT_EQ(surface.flags & geometry::kSurfDataLocked, 0u);
        EXPECT_EQ(surface.vertices[0].normal[1], 1.0f);
    }
    cmd.KillEnt(root);
}

TEST_F(ModelFiles, AFailedLoadLeavesTheCurrentFolderAndTheEngineAsTheyWere) {
    std::string saved;
    ASSERT_TRUE(services::QueryCurrentDirectory(saved));
    std::vector<std::uint8_t> broken = orv::test::SampleZmfModel().Build();
    broken.back() = 'x';  // the last name loses its zero byte
    // Taken once before both failing loads: one breaks on the file's content, the other finds no
    // file at all. A difference at the end may come from either.
    const Census before = TakeCensus();
    const std::string path = Write(broken);
    EXPECT_EQ(cmd.LoadAnimEnt(path.c_str(), 0, 0), 0u);
    EXPECT_EQ(cmd.LoadAnimEnt((folder + "/absent.zmf").c_str(), 0, 0), 0u);
    std::string now;
    ASSERT_TRUE(services::QueryCurrentDirectory(now));
    EXPECT_EQ(now, saved);
    EXPECT_EQ(TakeCensus(), before);
}

TEST_F(ModelFiles, WhatIsNoFileLoadsNoModel) {
    for (const std::string extension : {"zmf", "b3d", "x"}) {
        const std::filesystem::path place = std::filesystem::path(folder) / ("hostile_" + extension);
        std::filesystem::create_directories(place);
        for (const orv::test::HostilePath& hostile : orv::test::HostileReadPaths(place, "." + extension)) {
            // The lambda gives 0 if both loaders return no model, and 1 as soon as one returns a
            // handle. LoadAnimEnt is not tried if LoadEnt has already produced a model.
            EXPECT_EQ(orv::test::RunBounded(hostile,
                                            [&] {
                                                return cmd.LoadEnt(hostile.path.c_str(), 0, 0) == 0 &&
                                                               cmd.LoadAnimEnt(hostile.path.c_str(), 0, 0) == 0
                                                           ? 0
                                                           : 1;
                                            }),
                      "exit 0")
                << hostile.what << " " << extension;
        }
    }
}

TEST_F(ModelFiles, WithoutADXWindowNothingLoads) {
    const std::string path = Write(Pivot());
    // The file is written first and is a valid one, so the 0 expected from the load comes from the
    // missing window and not from the data.
    render::facade::DestroyAllDXWindows();
    EXPECT_EQ(cmd.LoadAnimEnt(path.c_str(), 0, 0), 0u);
    // Puts a window back, since the fixture's tests work with one and this test has just destroyed
    // them all.
    ASSERT_NE(render::facade::CreateDXWindowSimple(64, 64, 32, 0, 0, 0), nullptr);
}

}  // namespace
}  // namespace orv::models::test
