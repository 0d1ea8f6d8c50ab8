/*
 * Checks region arithmetic by comparing what the region calls return with rectangles and points
 * worked out by hand. The fixture makes the regions, records their handles and deletes them after
 * each test, so tests can pass temporaries straight into calls. Combined shapes are compared with
 * a plain union of rectangles, which makes the OR mode and EqualRgn the base the other checks rest
 * on. Further tests cover equality of regions built in different ways, operands that are also the
 * destination, and failures with bad handles or modes.
 */
#include "platform/win/painting/region.h"

#include <gtest/gtest.h>

#include <vector>

#include "platform/win/painting/gdi_objects.h"
#include "platform/win/system/last_error.h"

namespace orv::platform::win {
namespace {

// Owns the regions a test makes.
class RegionTest : public ::testing::Test {
 protected:
    void TearDown() override {
        for (HRGN region : made_) DeleteObject(region);
    }
    HRGN Rect(int left, int top, int right, int bottom) {
        HRGN region = CreateRectRgn(left, top, right, bottom);
        // Recorded at once, so a region created inside an argument list is still deleted at the
        // end of the test.
        made_.push_back(region);
        return region;
    }
    // The union of the rectangles, built without CombineRgn's other modes.
    HRGN Union(const std::vector<RECT>& rects) {
        // Starts from an empty region, so an empty list of rectangles gives an empty union.
        HRGN region = Rect(0, 0, 0, 0);
        for (const RECT& r : rects) CombineRgn(region, region, Rect(r.left, r.top, r.right, r.bottom), RGN_OR);
        return region;
    }
    std::vector<HRGN> made_;
};

TEST_F(RegionTest, CombinationsOfTwoOverlappingSquares) {
    struct Case {
        const char* what;
        int mode;
        // The region type expected both as CombineRgn's result and from GetRgnBox afterwards.
        int kind;
        std::vector<RECT> expected;  // as a union of rectangles
        RECT box;
    };
    // a = (0, 0)-(10, 10), b = (5, 5)-(15, 15).
    const Case cases[] = {
        {"and", RGN_AND, SIMPLEREGION, {{5, 5, 10, 10}}, {5, 5, 10, 10}},
        {"or", RGN_OR, COMPLEXREGION, {{0, 0, 10, 10}, {5, 5, 15, 15}}, {0, 0, 15, 15}},
        {"xor",
         RGN_XOR,
         COMPLEXREGION,
         {{0, 0, 10, 5}, {0, 5, 5, 10}, {10, 5, 15, 10}, {5, 10, 15, 15}},
         {0, 0, 15, 15}},
        {"diff", RGN_DIFF, COMPLEXREGION, {{0, 0, 10, 5}, {0, 5, 5, 10}}, {0, 0, 10, 10}},
        {"copy", RGN_COPY, SIMPLEREGION, {{0, 0, 10, 10}}, {0, 0, 10, 10}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        HRGN a = Rect(0, 0, 10, 10);
        HRGN b = Rect(5, 5, 15, 15);
        // Starts as a square far from both operands, so any of its old area left in the result
        // would upset the comparison and the box.
        HRGN dest = Rect(100, 100, 200, 200);
        EXPECT_EQ(CombineRgn(dest, a, b, c.mode), c.kind);
        // For the exclusive or, the four expected rectangles go around the shared square 5, 5 to
        // 10, 10 and leave it out, while the box still spans 0, 0 to 15, 15.
        EXPECT_TRUE(EqualRgn(dest, Union(c.expected)));
        RECT box{};
        EXPECT_EQ(GetRgnBox(dest, &box), c.kind);
        EXPECT_EQ(box.left, c.box.left);
        EXPECT_EQ(box.top, c.box.top);
        EXPECT_EQ(box.right, c.box.right);
        EXPECT_EQ(box.bottom, c.box.bottom);
        // Points on each side of every edge.
        for (int x : {-1, 0, 4, 5, 9, 10, 14, 15})
            for (int y : {-1, 0, 4, 5, 9, 10, 14, 15}) {
                // Left and top edges belong to a square, right and bottom edges do not: 0 and 9
                // are in a, 10 is out of it but in b.
                const bool inA = x >= 0 && x < 10 && y >= 0 && y < 10;
                const bool inB = x >= 5 && x < 15 && y >= 5 && y < 15;
                bool expected = false;
                switch (c.mode) {
                    case RGN_AND:
                        expected = inA && inB;
                        break;
                    case RGN_OR:
                        expected = inA || inB;
                        break;
                    case RGN_XOR:
                        expected = inA != inB;
                        break;
                    case RGN_DIFF:
                        expected = inA && !inB;
                        break;
                    // RGN_COPY takes the first source alone, so b has no say.
                    default:
                        expected = inA;
                        break;
                }
                EXPECT_EQ(PtInRegion(dest, x, y) != 0, expected) << x << ", " << y;
            }
    }
}

TEST_F(RegionTest, SamePointsMakeEqualRegionsWhateverTheirMaking) {
    // Halves side by side and one above the other make the whole square again, a simple region.
    HRGN whole = Rect(0, 0, 10, 10);
    HRGN sideBySide = Union({{0, 0, 5, 10}, {5, 0, 10, 10}});
    HRGN stacked = Union({{0, 0, 10, 3}, {0, 3, 10, 10}});
    RECT box{};
    EXPECT_EQ(GetRgnBox(sideBySide, &box), SIMPLEREGION);
    EXPECT_TRUE(EqualRgn(whole, sideBySide));
    EXPECT_TRUE(EqualRgn(whole, stacked));
    EXPECT_FALSE(EqualRgn(whole, Rect(0, 0, 10, 11)));

    // Corners in either order; empty rectangles give empty regions.
    EXPECT_TRUE(EqualRgn(Rect(10, 10, 0, 0), whole));
    HRGN empty = Rect(5, 5, 5, 9);
    EXPECT_EQ(GetRgnBox(empty, &box), NULLREGION);
    // An empty region's box is all zeros, not the 5 it was made with. The box still held 10 from
    // the region read before, so the call must have written it.
    EXPECT_EQ(box.right, 0);
    // The squares do not meet, so their intersection is empty; the handle itself stays usable.
    EXPECT_EQ(CombineRgn(empty, whole, Rect(20, 20, 30, 30), RGN_AND), NULLREGION);
    const RECT indirect{1, 2, 3, 4};
    HRGN fromRect = CreateRectRgnIndirect(&indirect);
    // Not made through the fixture's helper, so it has to be recorded by hand to be deleted.
    made_.push_back(fromRect);
    EXPECT_TRUE(EqualRgn(fromRect, Rect(1, 2, 3, 4)));

    // The destination may be one of the operands.
    HRGN a = Rect(0, 0, 10, 10);
    EXPECT_EQ(CombineRgn(a, a, Rect(0, 0, 10, 5), RGN_DIFF), SIMPLEREGION);
    EXPECT_TRUE(EqualRgn(a, Rect(0, 5, 10, 10)));
    // Moves 0, 5 to 10, 10 left by 3 and down by 2, giving -3, 7 to 7, 12; negative coordinates
    // are allowed.
    EXPECT_EQ(OffsetRgn(a, -3, 2), SIMPLEREGION);
    EXPECT_TRUE(EqualRgn(a, Rect(-3, 7, 7, 12)));
}

TEST_F(RegionTest, DeletedAndMadeUpHandlesFailWithoutBeingRead) {
    // Created directly, not through the fixture, because the test deletes it itself and the
    // teardown must not do so again.
    HRGN deleted = CreateRectRgn(0, 0, 1, 1);
    ASSERT_TRUE(DeleteObject(deleted));
    HRGN good = Rect(0, 0, 1, 1);
    const HRGN madeUp = reinterpret_cast<HRGN>(std::intptr_t{0x1234567});
    for (HRGN bad : {deleted, madeUp, static_cast<HRGN>(nullptr)}) {
        SetLastError(0);
        EXPECT_EQ(CombineRgn(good, bad, good, RGN_OR), ERROR);
        EXPECT_EQ(GetLastError(), ERROR_INVALID_HANDLE);
        // The bad handle now stands as the destination; the call before had it as a source.
        EXPECT_EQ(CombineRgn(bad, good, good, RGN_OR), ERROR);
        RECT box{};
        EXPECT_EQ(GetRgnBox(bad, &box), ERROR);
        EXPECT_EQ(OffsetRgn(bad, 1, 1), ERROR);
        EXPECT_FALSE(PtInRegion(bad, 0, 0));
        EXPECT_FALSE(EqualRgn(bad, good));
        EXPECT_FALSE(DeleteObject(bad));
    }
    // Clears the code left by the bad handles, so the one checked next can come only from the
    // unknown mode 9.
    SetLastError(0);
    EXPECT_EQ(CombineRgn(good, good, good, 9), ERROR);
    EXPECT_EQ(GetLastError(), ERROR_INVALID_PARAMETER);
    EXPECT_EQ(CreateRectRgnIndirect(nullptr), nullptr);
    EXPECT_TRUE(PtInRegion(good, 0, 0)) << "failed calls leave the good region alone";
}

}  // namespace
}  // namespace orv::platform::win
