// The light table of a z-group: shown lights in scene order, the z-group's own before those of
// z-group 0, at most 8, hidden lights and lights of other z-groups left out.
#include "pipeline/queue/light_gathering.h"

#include <vector>

#include "pipeline/draw/draw_item.h"
#include "scene/graph/scene_node.h"
#include "scene/worlds/world_record.h"
#include "tests/pipeline/frame/frame_fixture.h"

namespace orv::pipeline::test {
namespace {

using LightGatheringTest = FrameTest;

// The table gathered for the current world's z-group (program numbering), as handles.
std::vector<std::uintptr_t> Table(scene::SceneRoot& root, std::int32_t programZ) {
    scene::WorldGroup* group = root.groups[static_cast<std::size_t>(programZ + scene::kZGroupOffset)];
    std::vector<std::uintptr_t> out;
    if (group == nullptr) return out;
    GatheredLights().zIndex = programZ + scene::kZGroupOffset;
    EXPECT_TRUE(GatherLights(*group));
    EXPECT_EQ(GatheredLights().count, kLightTableSize);
    for (scene::EntityRecord* light : LightTable()) out.push_back(reinterpret_cast<std::uintptr_t>(light));
    return out;
}

TEST_P(LightGatheringTest, TheZGroupsLightsComeFirstThenThoseOfZGroupZeroUpToEight) {
    const std::uintptr_t defaultLight = cmd.GetDefaultLight(0);
    ASSERT_NE(defaultLight, 0u);
    scene::SceneRoot& root = scene::WorldRecordOf(*reinterpret_cast<scene::EntityRecord*>(defaultLight))->root;
    // A mesh in z-group 5 so that the group exists, 3 lights there (one of them below a pivot, one
    // hidden), and 6 more lights in z-group 0 besides the default light.
    const std::uintptr_t mesh = cmd.MakeMesh(0);
    cmd.SetEntZGroup(mesh, 5, 0);
    std::vector<std::uintptr_t> five;
    const std::uintptr_t pivot = cmd.MakePivot(0);
    cmd.SetEntZGroup(pivot, 5, 0);
    for (int i = 0; i < 3; ++i) {
        five.push_back(cmd.MakeLight(1, i == 1 ? pivot : 0));
        cmd.SetEntZGroup(five.back(), 5, 0);
    }
    const std::uintptr_t hidden = cmd.MakeLight(1, 0);
    cmd.SetEntZGroup(hidden, 5, 0);
    cmd.SetEntVisible(hidden, 0, 0);
    std::vector<std::uintptr_t> zero{defaultLight};
    for (int i = 0; i < 6; ++i) zero.push_back(cmd.MakeLight(1, 0));

    std::vector<std::uintptr_t> expected = five;
    expected.insert(expected.end(), zero.begin(), zero.begin() + 5);
    EXPECT_EQ(Table(root, 5), expected) << "3 of z-group 5, then the first 5 of z-group 0";

    // z-group 0 alone: its 7 lights and one empty slot; not walked twice.
    expected.assign(zero.begin(), zero.end());
    expected.push_back(0);
    EXPECT_EQ(Table(root, 0), expected);

    // Ten shown lights: the first eight in scene order.
    for (int i = 0; i < 3; ++i) zero.push_back(cmd.MakeLight(1, 0));
    expected.assign(zero.begin(), zero.begin() + 8);
    EXPECT_EQ(Table(root, 0), expected);

    // No shown light at all: every slot empty.
    for (std::uintptr_t light : zero) cmd.SetEntVisible(light, 0, 0);
    EXPECT_EQ(Table(root, 0), std::vector<std::uintptr_t>(8, 0));
    cmd.KillEnt(mesh);
}

INSTANTIATE_TEST_SUITE_P(Direct3D9, LightGatheringTest, ::testing::Values(BackEnd::kD3D9), BackEndName);

}  // namespace
}  // namespace orv::pipeline::test
