// Custom children bounding through the commands: a box fixed by the program, the setters while the
// set is not custom, one value at a time, the reads of a box that was never valid, the queueing of
// every read, and the rebuild when custom goes off.
#include "tests/scene/bounds/bounds_fixture.h"

namespace orv::scene::test {
namespace {

using CustomBounding = BoundsTest;

TEST_F(CustomBounding, ThePartsCases) {
    const std::uintptr_t pivot = cmd.MakePivot(cmd.MakePivot(0));
    const std::uintptr_t mesh = BoxMesh(pivot, {-1, -1, -1}, {1, 1, 1});
    Step();

    // Custom on keeps the computed box; moving the child no longer changes it.
    cmd.SetEntCustomChildrenBounding(pivot, 1, 2);
    EXPECT_EQ(cmd.GetEntCustomChildrenBounding(pivot, 2), 1);
    EXPECT_EQ(cmd.GetEntCustomChildrenBounding(pivot, 6), 0);
    EXPECT_EQ(cmd.GetEntCustomChildrenBounding(pivot, 3), 0);
    cmd.PositionEnt(mesh, 10, 0, 0, 0);
    Step();
    EXPECT_TRUE(BoxIs(Box(pivot, kBlockChildren), {-1, -1, -1}, {1, 1, 1}));
    EXPECT_TRUE(BoxIs(Box(pivot, kBlockOwn), {-1, -1, -1}, {1, 1, 1}));

    // One value changes only that value, in both children blocks.
    cmd.SetEntChildrenBoundingLowX(pivot, -5.0f, 2);
    EXPECT_TRUE(BoxIs(Box(pivot, kBlockChildren), {-5, -1, -1}, {1, 1, 1}));
    EXPECT_TRUE(BoxIs(Box(pivot, kBlockChildrenSwept), {-5, -1, -1}, {1, 1, 1}));
    EXPECT_EQ(cmd.GetEntChildrenBoundingLowX(pivot, 2), -5.0f);
    float low[3] = {};
    float high[3] = {};
    const float box[2][3] = {{-2, -3, -4}, {2, 3, 4}};
    cmd.SetEntChildrenBoundingEx(pivot, const_cast<float*>(box[0]), const_cast<float*>(box[1]), 2);
    cmd.GetEntChildrenBoundingEx(pivot, low, high, 2);
    EXPECT_TRUE(BoxIs(Box(pivot, kBlockChildren), {-2, -3, -4}, {2, 3, 4}));
    EXPECT_EQ(high[2], 4.0f);

    // Every read leaves the entity queued for an own-box rebuild of that set.
    Step();
    EXPECT_EQ(E(pivot).flags & (kEntQueued | 0x200u), 0u);
    EXPECT_EQ(cmd.GetEntChildrenBoundingHighY(pivot, 2), 3.0f);
    EXPECT_EQ(E(pivot).flags & (kEntQueued | 0x200u), kEntQueued | 0x200u);
    Step();
    EXPECT_TRUE(BoxIs(Box(pivot, kBlockOwn), {-2, -3, -4}, {2, 3, 4}));

    // Off: the own box is rebuilt from the custom values until a child's box changes.
    cmd.SetEntCustomChildrenBounding(pivot, 0, 2);
    Step();
    EXPECT_TRUE(BoxIs(Box(pivot, kBlockOwn), {-2, -3, -4}, {2, 3, 4}));
    cmd.PositionEnt(mesh, 20, 0, 0, 0);
    Step();
    EXPECT_TRUE(BoxIs(Box(pivot, kBlockChildren), {19, -1, -1}, {21, 1, 1}));
    EXPECT_TRUE(BoxIs(Box(pivot, kBlockOwn), {19, -1, -1}, {21, 1, 1}));

    // Setters while custom is off leave the computed box.
    cmd.SetEntChildrenBoundingEx(pivot, const_cast<float*>(box[0]), const_cast<float*>(box[1]), 2);
    cmd.SetEntChildrenBoundingHighZ(pivot, 50.0f, 2);
    Step();
    EXPECT_TRUE(BoxIs(Box(pivot, kBlockChildren), {19, -1, -1}, {21, 1, 1}));
}

TEST_F(CustomBounding, BoxesThatWereNeverValidAndTypesThatNameNoSet) {
    const std::uintptr_t pivot = cmd.MakePivot(0);
    float low[3] = {7, 7, 7};
    float high[3] = {7, 7, 7};
    cmd.GetEntChildrenBoundingEx(pivot, low, high, 2);
    EXPECT_EQ(low[0], 0.0f);
    EXPECT_EQ(high[2], 0.0f);
    EXPECT_EQ(cmd.GetEntChildrenBoundingLowX(pivot, 2), 0.0f);
    // A type that names no set leaves the vectors unwritten and stores nothing.
    float untouched[3] = {7, 7, 7};
    cmd.GetEntChildrenBoundingEx(pivot, untouched, untouched, 4);
    EXPECT_EQ(untouched[1], 7.0f);
    cmd.SetEntCustomChildrenBounding(pivot, 1, 4);
    EXPECT_EQ(E(pivot).customBoxFlags, 0u);
    // The sound set is custom on its own.
    cmd.SetEntCustomChildrenBounding(pivot, 1, 6);
    cmd.SetEntChildrenBoundingHighX(pivot, 3.0f, 6);
    EXPECT_EQ(cmd.GetEntChildrenBoundingHighX(pivot, 6), 3.0f);
    EXPECT_EQ(cmd.GetEntChildrenBoundingLowY(pivot, 6), 0.0f);
    EXPECT_EQ(Box(pivot, kBlockChildren, kSetSound).valid, 1);
    EXPECT_EQ(Box(pivot, kBlockChildren, kSetMesh).valid, 0);
}

}  // namespace
}  // namespace orv::scene::test
