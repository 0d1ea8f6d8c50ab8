// Galtry loaded by the runtime: SaveEntToX called as the converter calls it, on entity trees made
// through commands, with the written files read back through the model library.

#include <gtest/gtest.h>
#include <unistd.h>

#include <cmath>
#include <filesystem>
#include <string>

#include "gen/client_commands.h"
#include "platform/d3dx9/model/model_functions.h"
#include "tests/platform/d3dx9/model/model_fixtures.h"
#include "tests/plugins/plugin_runtime.h"

namespace orv {
namespace {

namespace fs = std::filesystem;
namespace d3dx = platform::d3dx9;

const client::CommandCells& Program() { return test::PluginProgram(); }

using SaveEntToXFn = std::int32_t (*)(std::uintptr_t, const char*, std::int32_t);

// Galtry, loaded once for the whole program as the converter loads it.
SaveEntToXFn SaveEntToX() {
    // The static runs the load on the first call and keeps its result, also when that is null. A
    // failed load is therefore not tried again, and SetUp reports it in each test of the fixture.
    static const SaveEntToXFn save = [] {
        const std::uintptr_t galtry = Program().LoadEnginePlugin(GALTRY);
        return galtry ? reinterpret_cast<SaveEntToXFn>(Program().GetPluginFunction(galtry, "SaveEntToX")) : nullptr;
    }();
    return save;
}

std::string NameOf(std::uintptr_t entity) {
    char* cell = nullptr;
    Program().GetEntName(&cell, entity);
    std::string name = cell ? cell : "";
    if (cell) Program().Free(cell);
    return name;
}

// A file read back through the model library: its frames and its animation controller.
struct LoadedFile {
    // The same allocator has to serve both the load and the destruction of the frames, so it lives
    // in the object beside them.
    d3dx::testing::TestAllocator allocator;
    d3dx::XFrame* root = nullptr;
    d3dx::XAnimationController* controller = nullptr;
    d3dx::HRESULT result = -1;

    // Does not assert, but leaves the HRESULT for the test to check. The controller can be null
    // after a successful load, as it is for a file without animation.
    explicit LoadedFile(const std::string& path) {
        result = d3dx::D3DXLoadMeshHierarchyFromXA(path.c_str(), 0, d3dx::testing::FakeDevice(), &allocator, nullptr,
                                                   &root, &controller);
    }
    ~LoadedFile() {
        if (controller) controller->Release();
        if (root) d3dx::D3DXFrameDestroy(root, &allocator);
    }
    // Gives null when there is no controller or no set at the index. The returned pointer is
    // borrowed: callers must not release it, nor use it after the LoadedFile is gone.
    d3dx::XKeyframedAnimationSet* Set(d3dx::DWORD index) const {
        d3dx::XKeyframedAnimationSet* set = nullptr;
        if (controller == nullptr || controller->GetAnimationSet(index, &set) < 0) return nullptr;
        set->Release();  // the controller keeps its own reference for the test's use
        return set;
    }
};

// Gives each test an empty world of its own to save from and a folder for the files, and removes
// both afterwards. Entities without a parent are recorded in made_; children are left to the
// killing of their root.
class GaltrySave : public ::testing::Test {
 protected:
    void SetUp() override {
        ASSERT_NE(SaveEntToX(), nullptr);
        ASSERT_NE(test::PluginWorldWindow(), 0u);
        // The process id keeps test programs that run at the same time out of each other's files.
        folder_ = fs::temp_directory_path() / ("galtry_" + std::to_string(getpid()));
        fs::create_directories(folder_);
    }
    void TearDown() override {
        for (std::uintptr_t entity : made_) Program().KillEnt(entity);
        fs::remove_all(folder_);
    }
    // A null name leaves the entity as MakePivot made it, which is how the tests get an unnamed
    // one.
    std::uintptr_t Pivot(std::uintptr_t parent, const char* name) {
        const std::uintptr_t pivot = Program().MakePivot(parent);
        if (name != nullptr) Program().SetEntName(pivot, name, 0);
        if (parent == 0) made_.push_back(pivot);
        return pivot;
    }
    // A track with keys at `frames`, key k at position (k, 2k, 3k).
    std::uintptr_t Track(std::initializer_list<std::int32_t> frames) {
        const std::uintptr_t track = Program().MakeAnimTrack(40);
        for (std::int32_t k : frames) {
            Program().MakeKeyFrame(track, k);
            // The position tells which frame a key came from: frame 10 holds (10, 20, 30), even
            // after the export has rescaled its time.
            Program().SetFramePos(track, k, static_cast<float>(k), 2.0f * k, 3.0f * k);
        }
        return track;
    }
    std::string Path(const std::string& name) const { return (folder_ / name).string(); }

    fs::path folder_;
    std::vector<std::uintptr_t> made_;
};

TEST_F(GaltrySave, TheFormatChoosesTheEncodingAndUnnamedEntitiesGetCountedNames) {
    // The tree is root with the children unnamed and spaced, and blank below unnamed. A name of
    // blanks alone counts as no name, so two of the four entities need a generated one.
    const std::uintptr_t root = Pivot(0, "root");
    const std::uintptr_t unnamed = Pivot(root, nullptr);
    const std::uintptr_t blank = Pivot(unnamed, "   ");
    const std::uintptr_t spaced = Pivot(root, " spaced ");
    struct Case {
        std::int32_t format;
        const char* head;
    };
    // Format 0 writes the binary encoding, while 1 and also 5 write text. The first 12 characters
    // of the file hold the signature, the version and the encoding.
    for (const Case& c : {Case{1, "xof 0303txt "}, Case{0, "xof 0303bin "}, Case{5, "xof 0303txt "}}) {
        const std::string path = Path("tree" + std::to_string(c.format) + ".x");
        ASSERT_EQ(SaveEntToX()(root, path.c_str(), c.format), 1) << c.format;
        EXPECT_EQ(d3dx::testing::ReadFile(path).substr(0, 12), c.head) << c.format;
    }
    // Depth first: the unnamed child before its blank child; the names stay in the entities, so
    // the later saves kept them.
    const std::string first = NameOf(unnamed);
    // Finding the prefix at position 0 tests that the name starts with it. This has to hold before
    // the next line cuts off those 8 characters and reads the rest as a number.
    ASSERT_EQ(first.rfind("_default", 0), 0u) << first;
    // The number is read rather than fixed, because the counter lives as long as the loaded plugin
    // and other tests may have moved it on.
    const int number = std::stoi(first.substr(8));
    EXPECT_EQ(NameOf(blank), "_default" + std::to_string(number + 1));
    EXPECT_EQ(NameOf(spaced), " spaced ") << "a name with other characters is not trimmed";
    // The counter goes on across saves.
    const std::uintptr_t later = Pivot(0, nullptr);
    // Three saves of the tree used up two numbers, not six, since the second and third found the
    // names already set. The next unnamed entity therefore gets number + 2.
    ASSERT_EQ(SaveEntToX()(later, Path("later.x").c_str(), 1), 1);
    EXPECT_EQ(NameOf(later), "_default" + std::to_string(number + 2));

    // Read back: the frames in the tree's shape, and no animation without tracks.
    LoadedFile file(Path("tree1.x"));
    ASSERT_EQ(file.result, 0);
    ASSERT_NE(file.root, nullptr);
    EXPECT_STREQ(file.root->Name, "root");
    ASSERT_NE(file.root->pFrameFirstChild, nullptr);
    // The first child is the unnamed entity under its generated name. Its own child is the blank
    // one, and its sibling is spaced.
    EXPECT_EQ(file.root->pFrameFirstChild->Name, first);
    ASSERT_NE(file.root->pFrameFirstChild->pFrameFirstChild, nullptr);
    ASSERT_NE(file.root->pFrameFirstChild->pFrameSibling, nullptr);
    EXPECT_EQ(file.controller, nullptr);
    // The search works on tree1.x because that file was saved as text, where template names can be
    // read.
    EXPECT_EQ(d3dx::testing::ReadFile(Path("tree1.x")).find("AnimationSet"), std::string::npos);
}

TEST_F(GaltrySave, TracksBecomeAnimationSetsTimedBySpeed) {
    const std::uintptr_t one = Pivot(0, "one");
    Program().AddEntTrack(one, Track({0, 10, 20}), 0);
    Program().SetEntAnimSpeed(one, 2.0f, 0);
    Program().PositionEnt(one, 4, 5, 6, 0);  // its pose now, which the sets without a track hold
    const std::uintptr_t three = Pivot(one, "three");
    // Three tracks here against one on the parent: the file needs three sets, and the parent has a
    // track for the first of them only.
    for (int t = 0; t < 3; ++t) Program().AddEntTrack(three, Track({0, 6}), 0);
    ASSERT_EQ(Program().GetEntTrackCount(three), 3);
    ASSERT_EQ(SaveEntToX()(one, Path("anim.x").c_str(), 1), 1);

    LoadedFile file(Path("anim.x"));
    ASSERT_EQ(file.result, 0);
    ASSERT_NE(file.controller, nullptr);
    ASSERT_EQ(file.controller->GetNumAnimationSets(), 3u) << "the most tracks of any entity";
    for (d3dx::DWORD s = 0; s < 3; ++s) {
        d3dx::XKeyframedAnimationSet* set = file.Set(s);
        ASSERT_NE(set, nullptr);
        EXPECT_EQ(set->GetNumAnimations(), 2u) << "every frame has an animation in every set";
        d3dx::DWORD index = 0;
        // The animation is looked up by name, so the test does not depend on the order of the two
        // entities within a set.
        ASSERT_EQ(set->GetAnimationIndexByName("one", &index), 0);
        const d3dx::DWORD keys = set->GetNumTranslationKeys(index);
        std::vector<d3dx::XKeyVector3> translations(keys);
        set->GetTranslationKeys(index, translations.data());
        if (s == 0) {
            // Keys at frames 0, 10 and 20 at speed 2: ticks 0, 5 and 10.
            ASSERT_EQ(keys, 3u);
            for (int k = 0; k < 3; ++k) {
                EXPECT_FLOAT_EQ(translations[k].Time, 5.0f * k);
                // Key k comes from frame 10k, whose y is twice the frame: 0, 20 and 40. The speed
                // divides the times but leaves the values alone.
                EXPECT_FLOAT_EQ(translations[k].Value.y, 20.0f * k);
            }
        } else {
            // No track t: the entity holds its own pose.
            ASSERT_EQ(keys, 1u) << s;
            EXPECT_FLOAT_EQ(translations[0].Time, 0.0f);
            EXPECT_FLOAT_EQ(translations[0].Value.x, 4.0f);
            EXPECT_FLOAT_EQ(translations[0].Value.z, 6.0f);
        }
    }
}

TEST_F(GaltrySave, RotationKeysReadBackAsTheEntitysRotationAndSpeedZeroCountsAsOne) {
    const std::uintptr_t turned = Pivot(0, "turned");
    const std::uintptr_t track = Track({0, 10});
    // Key 0 is a turn about Y alone and key 10 a turn about X alone, so a swapped axis or a wrong
    // sign shows in the matrices compared below.
    Program().SetFrameRot(track, 0, 0, 90, 0);
    Program().SetFrameRot(track, 10, 30, 0, 0);
    Program().AddEntTrack(turned, track, 0);
    Program().SetEntAnimSpeed(turned, 0.0f, 0);
    ASSERT_EQ(SaveEntToX()(turned, Path("turned.x").c_str(), 1), 1);
    // The file stores the conjugate of D3DX's quaternion, w first: +90 about Y has y = -0.707107
    // (z is a rounding of the turn's cosine, of either sign).
    const std::string text = d3dx::testing::ReadFile(Path("turned.x"));
    // The text is time 0, four values, then w, x and y. The search stops before z, whose rounding
    // may print as 0.000000 or -0.000000.
    EXPECT_NE(text.find("0;4;0.707107,0.000000,-0.707107,"), std::string::npos) << text;

    LoadedFile file(Path("turned.x"));
    ASSERT_EQ(file.result, 0);
    d3dx::XKeyframedAnimationSet* set = file.Set(0);
    ASSERT_NE(set, nullptr);
    ASSERT_EQ(set->GetNumRotationKeys(0), 2u);
    d3dx::XKeyQuaternion rotations[2];
    set->GetRotationKeys(0, rotations);
    // Frame 10 divided by a speed of 1 stays at tick 10.
    EXPECT_FLOAT_EQ(rotations[1].Time, 10.0f) << "speed 0 is taken as 1";
    const float angles[2][3] = {{0, 90, 0}, {30, 0, 0}};
    // Rotations are compared as matrices, since a quaternion and its negative mean the same turn.
    // The engine's matrix has four floats to a row, hence r * 4 + c, and its upper 3 by 3 part is
    // the rotation.
    for (int k = 0; k < 2; ++k) {
        d3dx::Matrix9 fromKey{};
        d3dx::D3DXMatrixRotationQuaternion(&fromKey, &rotations[k].Value);
        float engine[16];
        // A fresh array is passed because the function takes a pointer to floats that are not
        // const.
        float angle[3] = {angles[k][0], angles[k][1], angles[k][2]};
        Program().MatrixRotationXYZEx(engine, angle);
        for (int r = 0; r < 3; ++r)
            for (int c = 0; c < 3; ++c) EXPECT_NEAR(fromKey.m[r][c], engine[r * 4 + c], 1e-5f) << k << ": " << r << c;
    }
}

// Two surfaces of one mesh: red at alpha 128 with one triangle, and a quad of two triangles whose
// indices follow the first surface's vertices. Both encodings load back with the same geometry.
TEST_F(GaltrySave, MeshesKeepTheirGeometryMaterialsAndSurfaceOrderInBothEncodings) {
    const std::uintptr_t mesh = Program().MakeMesh(0);
    ASSERT_NE(mesh, 0u);
    // The mesh does not come from Pivot, so it has to be recorded here for TearDown to kill it.
    made_.push_back(mesh);
    Program().SetEntName(mesh, "shape", 0);
    const std::uintptr_t red = Program().MakeSurface(mesh, 0);
    const std::uintptr_t quad = Program().MakeSurface(mesh, 0);
    ASSERT_NE(red, 0u);
    ASSERT_NE(quad, 0u);
    // Each row is x, y, z, u, v. The first three rows go to the red surface and the other four to
    // the quad, in the order the exported mesh is expected to keep.
    const float corners[7][5] = {{0, 0, 0, 0, 0},    {1, 0, 0, 1, 0}, {0, 1, 0, 0, 1},    {2, 0, 1, 0, 0.25f},
                                 {3, 0, 1, 1, 0.5f}, {3, 1, 1, 1, 1}, {2, 1, 1, 0, 0.75f}};
    for (int v = 0; v < 7; ++v) {
        const float* c = corners[v];
        Program().AddSurfaceVertex(v < 3 ? red : quad, c[0], c[1], c[2], c[3], c[4]);
    }
    Program().AddSurfaceTriangle(red, 0, 1, 2);
    Program().AddSurfaceTriangle(quad, 0, 1, 2);
    // Indices count from 0 within their own surface, so this triangle uses rows 3, 5 and 6 of the
    // corners.
    Program().AddSurfaceTriangle(quad, 0, 2, 3);
    // Red sits in the low byte of the colour: 255 gives r = 1 with green and blue 0. The alpha of
    // 128 is exported as 128 / 255 = 0.50196.
    Program().SetSurfaceColor(red, 255);
    Program().SetSurfaceColorAlpha(red, 128);

    for (const std::int32_t format : {1, 0}) {
        const std::string path = Path("shape" + std::to_string(format) + ".x");
        ASSERT_EQ(SaveEntToX()(mesh, path.c_str(), format), 1) << format;
        LoadedFile file(path);
        ASSERT_EQ(file.result, 0) << format;
        ASSERT_NE(file.root, nullptr);
        const d3dx::XMeshContainer* container = file.root->pMeshContainer;
        ASSERT_NE(container, nullptr) << format;
        ASSERT_EQ(container->NumMaterials, 2u);
        // Material 0 belongs to the surface made first, so materials follow the order of the
        // surfaces.
        const platform::d3d9::ColorValue9& diffuse = container->pMaterials[0].MatD3D.Diffuse;
        EXPECT_FLOAT_EQ(diffuse.r, 1.0f);
        EXPECT_FLOAT_EQ(diffuse.g, 0.0f);
        EXPECT_FLOAT_EQ(diffuse.b, 0.0f);
        EXPECT_NEAR(diffuse.a, 0.50196f, 1e-5f);

        d3dx::XMesh* loaded = container->MeshData.pMesh;
        ASSERT_NE(loaded, nullptr);
        ASSERT_EQ(loaded->GetNumVertices(), 7u);
        ASSERT_EQ(loaded->GetNumFaces(), 3u);
        // The distance between vertices is asked from the mesh and not assumed, as a vertex may
        // hold more than the floats read here.
        const d3dx::DWORD stride = loaded->GetNumBytesPerVertex();
        void* vertexBytes = nullptr;
        ASSERT_GE(loaded->LockVertexBuffer(0, &vertexBytes), 0);
        for (int v = 0; v < 7; ++v) {
            const auto* at = reinterpret_cast<const float*>(static_cast<const char*>(vertexBytes) + v * stride);
            // Floats 3 to 5 are the normal, which is left unchecked because the test sets none.
            for (int k = 0; k < 3; ++k) EXPECT_FLOAT_EQ(at[k], corners[v][k]) << format << ": vertex " << v;
            EXPECT_FLOAT_EQ(at[6], corners[v][3]) << format << ": vertex " << v;  // u after position and normal
            EXPECT_FLOAT_EQ(at[7], corners[v][4]) << format << ": vertex " << v;
        }
        loaded->UnlockVertexBuffer();
        // The quad's indices are moved up by the red surface's 3 vertices: (0, 1, 2) becomes (3,
        // 4, 5) and (0, 2, 3) becomes (3, 5, 6).
        const std::uint32_t expected[3][3] = {{0, 1, 2}, {3, 4, 5}, {3, 5, 6}};
        void* indexBytes = nullptr;
        ASSERT_GE(loaded->LockIndexBuffer(0, &indexBytes), 0);
        // The loaded mesh may have 16-bit or 32-bit indices, and reading with the wrong width
        // would mix neighbouring values.
        const bool wide = (loaded->GetOptions() & d3dx::D3DXMESH_32BIT) != 0;
        for (int f = 0; f < 3; ++f)
            for (int c = 0; c < 3; ++c) {
                const std::uint32_t index = wide ? static_cast<const std::uint32_t*>(indexBytes)[f * 3 + c]
                                                 : static_cast<const std::uint16_t*>(indexBytes)[f * 3 + c];
                EXPECT_EQ(index, expected[f][c]) << format << ": face " << f;
            }
        loaded->UnlockIndexBuffer();
        d3dx::DWORD* attributes = nullptr;
        ASSERT_GE(loaded->LockAttributeBuffer(0, &attributes), 0);
        // The attribute of a face is its material number: face 0 is the red triangle, faces 1 and
        // 2 are the quad.
        EXPECT_EQ(attributes[0], 0u);
        EXPECT_EQ(attributes[1], 1u);
        EXPECT_EQ(attributes[2], 1u);
        loaded->UnlockAttributeBuffer();
    }
}

}  // namespace
}  // namespace orv
