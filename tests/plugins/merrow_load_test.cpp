// Merrow loaded by the runtime: Load3KV called as a program calls it, on small models that the
// test writes, with its results read back through commands.

#include <gtest/gtest.h>
#include <unistd.h>

#include <array>
#include <filesystem>
#include <fstream>
#include <string>

#include "gen/client_commands.h"
#include "host/binding/live_records.h"
#include "render/interfaces/engine_vertex.h"
#include "tests/plugins/keyed_model_text.h"
#include "tests/plugins/plugin_runtime.h"

namespace orv {
namespace {

namespace fs = std::filesystem;
using test::Block;
using test::Field;
using test::KeySet;
using test::Limb;
using test::Model;
using test::Triangle;

const client::CommandCells& Program() { return test::PluginProgram(); }

using Load3KVFn = std::uintptr_t (*)(const char*);

// Merrow, loaded once for the whole program as the converter loads it.
Load3KVFn Load3KV() {
    static const Load3KVFn load = [] {
        const std::uintptr_t merrow = Program().LoadEnginePlugin(MERROW);
        return merrow ? reinterpret_cast<Load3KVFn>(Program().GetPluginFunction(merrow, "Load3KV")) : nullptr;
    }();
    return load;
}

// A folder of the test's own holding models, which is the current folder while the test runs.
class MerrowLoad : public ::testing::Test {
 protected:
    void SetUp() override {
        ASSERT_NE(Load3KV(), nullptr);
        ASSERT_NE(test::PluginWorldWindow(), 0u);
        saved_ = fs::current_path();
        folder_ = fs::temp_directory_path() / ("merrow_" + std::to_string(getpid()));
        fs::create_directories(folder_ / "models");
        fs::current_path(folder_);
    }
    void TearDown() override {
        fs::current_path(saved_);
        fs::remove_all(folder_);
    }
    // Writes models/<name> and gives its path relative to the test's folder.
    std::string Write(const std::string& name, const std::string& text) {
        std::ofstream(folder_ / "models" / name, std::ios::binary) << text;
        return "models/" + name;
    }
    fs::path saved_;
    fs::path folder_;
};

TEST_F(MerrowLoad, AModelWithoutObjectsIsAnEmptyPivot) {
    for (const std::string& text : {std::string("no objects here"), Field("ObjectsCount", {"0"})}) {
        const std::uintptr_t root = Load3KV()(Write("empty.3kv", text).c_str());
        ASSERT_NE(root, 0u) << text;
        EXPECT_EQ(Program().GetEntChild(root, 0), 0u);
        EXPECT_EQ(fs::current_path(), folder_) << "the current folder is the caller's again";
        Program().KillEnt(root);
    }
}

TEST_F(MerrowLoad, AFailedLoadGivesZeroLeavesNothingAndRestoresTheCurrentFolder) {
    struct Case {
        const char* what;
        std::string path;
    };
    const std::size_t before = host::LiveRecordCount();
    for (const Case& c :
         {Case{"a missing file", "models/none.3kv"},
          Case{"a block for object 1 of 0", Write("a.3kv", Field("ObjectsCount", {"0"}) + Block("10", KeySet(0, 1)))},
          Case{"a missing limb key",
               Write("b.3kv", Field("ObjectsCount", {"1"}) + Field("NewObject") + Field("Limbs", {"1"}))},
          Case{"a speed of 0 ms", Write("c.3kv", Field("ObjectsCount", {"0"}) + Block("0", ""))},
          Case{"a folder", "models"}}) {
        EXPECT_EQ(Load3KV()(c.path.c_str()), 0u) << c.what;
        EXPECT_EQ(fs::current_path(), folder_) << c.what;
        EXPECT_EQ(host::LiveRecordCount(), before) << c.what;
    }
    EXPECT_EQ(Load3KV()(nullptr), 0u);
}

TEST_F(MerrowLoad, AModelIsBuiltWithItsLimbsMeshesAndKeys) {
    // Limb b's key set comes before its parent a's: a's key sets must not take b's track away.
    const std::string text = Model({Limb("a", -1, Triangle()), Limb("b", 0)}) +
                             Block("1000", KeySet(0, 2, "3") + KeySet(0, 1) + KeySet(5, 1));
    const std::uintptr_t root = Load3KV()(Write("model.3kv", text).c_str());
    ASSERT_NE(root, 0u);
    const std::uintptr_t a = Program().GetEntChild(root, 0);
    ASSERT_NE(a, 0u);
    const std::uintptr_t b = Program().GetEntChild(a, 0);
    ASSERT_NE(b, 0u);
    EXPECT_EQ(Program().GetEntChild(root, 1), 0u);

    const client::CommandCells& cmd = Program();
    EXPECT_EQ(cmd.GetMeshVertexCount(a), 3);
    EXPECT_EQ(cmd.GetMeshVertexCount(b), 0);

    // The limb's geometry as the file gives it, read back through the pointer copies, and the
    // colour that stands in for its missing texture (red 300 keeps its low byte, 44).
    const std::uintptr_t surface = cmd.GetMeshSurface(a, 0);
    ASSERT_NE(surface, 0u);
    render::EngineVertex vertices[3];
    std::uint16_t triangle[3] = {9, 9, 9};
    cmd.CopySurfaceVerticesToPtr(surface, vertices, 0, 3);
    cmd.CopySurfaceTrianglesToPtr(surface, triangle, 0, 1);
    for (int v = 0; v < 3; ++v) {
        EXPECT_EQ(vertices[v].position[0], static_cast<float>(v));
        EXPECT_EQ(vertices[v].normal[2], 1.0f);
        EXPECT_EQ(vertices[v].texCoords[0], 0.5f);
        EXPECT_EQ(vertices[v].texCoords[1], 1.0f);
        EXPECT_EQ(triangle[v], v);
    }
    EXPECT_EQ(cmd.GetSurfaceColor(surface), 44 | 2 << 8 | 3 << 16);
    EXPECT_EQ(cmd.GetSurfaceTexture(surface, 0), 0u);
    float scale[3];
    Program().GetEntScaleEx(a, scale);
    EXPECT_FLOAT_EQ(scale[1], 1.0f) << "the first track linked puts the limb in its key 0 pose";
    EXPECT_EQ(cmd.GetEntTrackCount(a), 1);
    ASSERT_EQ(cmd.GetEntTrackCount(b), 1) << "the child keeps its own track";
    EXPECT_FLOAT_EQ(cmd.GetEntAnimSpeed(a), 0.016666668f);

    const std::uintptr_t track = cmd.GetEntTrack(a, 0);
    EXPECT_EQ(Program().GetKeyFrameCount(track), 2);
    float pos[3];
    Program().GetFramePosEx(track, 5, pos);
    EXPECT_FLOAT_EQ(pos[0], 2) << "key 5 is relative to key 0";
    Program().GetFramePosEx(cmd.GetEntTrack(b, 0), 0, pos);
    EXPECT_FLOAT_EQ(pos[0], 3);
    Program().KillEnt(root);
}

TEST_F(MerrowLoad, ALimbWithoutKeysKeepsItsOwnOffsetScaleAndRotation) {
    const std::uintptr_t root = Load3KV()(Write("still.3kv", Model({Limb("a", -1, Triangle())})).c_str());
    ASSERT_NE(root, 0u);
    const std::uintptr_t a = Program().GetEntChild(root, 0);
    ASSERT_NE(a, 0u);
    float position[3];
    float scale[3];
    Program().GetEntPosEx(a, position, 0);
    Program().GetEntScaleEx(a, scale);
    EXPECT_EQ(Program().GetEntTrackCount(a), 0);
    const std::array<float, 3> percentOfTheFile{1.0f, 0.5f, 2.0f};
    for (int i = 0; i < 3; ++i) {
        EXPECT_FLOAT_EQ(position[i], static_cast<float>(i + 1)) << i;
        EXPECT_FLOAT_EQ(scale[i], percentOfTheFile[i]) << i;
    }
    Program().KillEnt(root);
}

}  // namespace
}  // namespace orv
