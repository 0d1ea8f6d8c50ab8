// The GUI core: the ID table and the creation defaults as the commands set and read them.

#include <gtest/gtest.h>

#include <vector>

#include "gui/windows/core/creation_defaults.h"
#include "gui/windows/core/gui_ids.h"
#include "gui/windows/objects/quon_wnd.h"
#include "gui/windows/objects/window_kill.h"
#include "host/binding/table_layout.h"
#include "tests/support/engine/bound_table.h"

namespace orv::gui {
namespace {

// Checks how GUI IDs are handed out, reused and looked up, and how the creation defaults set
// through the bound command table affect new windows. The fixture builds the ID table before each
// of its tests and frees it afterwards, so numbering starts afresh every time. The creation
// defaults are shared by the whole program, so the tests that change them reset them at the start
// and at the end.
class GuiIds : public ::testing::Test {
 protected:
    void SetUp() override { InitGuiIdTable(); }
    void TearDown() override { FreeGuiIdTable(); }
};

TEST_F(GuiIds, IdsStartAt20000AndTheTableGrowsBy50) {
    std::vector<std::int32_t> ids;
    for (int i = 0; i < 51; ++i) ids.push_back(AllocateGuiId());
    for (int i = 0; i < 50; ++i) EXPECT_EQ(ids[i], 20000 + i);
    EXPECT_EQ(ids[50], 20050) << "the 51st grows the table";
    // The first 50 slots serve 20000 to 20049. The 51st request adds another 50, and the new ID
    // carries on without a gap.
    EXPECT_EQ(GuiIdSlotCount(), 100u);
    ASSERT_NE(LookupGuiId(20050), nullptr);
    EXPECT_EQ(LookupGuiId(20050)->kind, GuiIdKind::Empty);
    EXPECT_EQ(LookupGuiId(20050)->object, nullptr);
}

TEST_F(GuiIds, TheLowestFreeIdIsReusedAndLookupsOutsideTheTableFindNothing) {
    for (int i = 0; i < 6; ++i) AllocateGuiId();
    // Marks the entry as used, so that finding it Empty after the reuse proves it was set up anew
    // and not just handed out again.
    LookupGuiId(20003)->kind = GuiIdKind::MenuItem;
    FreeGuiId(20003);
    EXPECT_EQ(LookupGuiId(20003), nullptr);
    EXPECT_EQ(AllocateGuiId(), 20003);
    EXPECT_EQ(LookupGuiId(20003)->kind, GuiIdKind::Empty) << "a reused ID starts with a new empty entry";
    // The gap at 20003 is filled, so the next ID follows the six handed out at first, 20000 to
    // 20005.
    EXPECT_EQ(AllocateGuiId(), 20006);
    // 20050 is the first ID past a table of 50 slots, and 19999 the last one before it.
    for (std::int32_t outside : {19999, 20050, 0, -5}) {
        EXPECT_EQ(LookupGuiId(outside), nullptr) << outside;
        FreeGuiId(outside);  // ignored
    }
}

// Zero means failure here; it cannot be mistaken for an ID, as those start at 20000.
TEST(GuiIdsWithoutTable, AllocationGivesZero) {
    FreeGuiIdTable();
    EXPECT_EQ(AllocateGuiId(), 0);
    EXPECT_EQ(LookupGuiId(20000), nullptr);
}

TEST(CreationDefaults, CommandsKeepTheLowByteOfSwitchesAndTheWholeVisualStylesValue) {
    ResetCreationDefaults();
    test::BoundTable bound{host::kBindValidating};
    client::CommandCells cmd = bound.Cells();
    EXPECT_EQ(cmd.IsHideWindowsAtCreation(), 0);
    EXPECT_EQ(cmd.GetWindowsClientSizeAtCreation(), 0);
    EXPECT_EQ(cmd.GetWindowsCenterAtCreation(), 1);
    EXPECT_EQ(cmd.GetWindowsCreationXP(), 0);
    EXPECT_EQ(cmd.GetWindowsVisualStylesAtCreation(), 1);
    // Only the low byte of a switch decides, and the switch reads back as 0 or 1. 256 is 0x100 and
    // -256 is 0xFFFFFF00, both with a low byte of 0; 0x1FF has the low byte 0xFF and reads as 1.
    struct Case {
        std::int32_t value;
        std::int32_t stored;
    } cases[] = {{256, 0}, {1, 1}, {0x1FF, 1}, {-256, 0}};
    for (const Case& c : cases) {
        cmd.HideWindowsAtCreation(c.value);
        cmd.SetWindowsClientSizeAtCreation(c.value);
        cmd.SetWindowsCenterAtCreation(c.value);
        cmd.SetWindowsCreationXP(c.value);
        EXPECT_EQ(cmd.IsHideWindowsAtCreation(), c.stored) << c.value;
        EXPECT_EQ(cmd.GetWindowsClientSizeAtCreation(), c.stored) << c.value;
        EXPECT_EQ(cmd.GetWindowsCenterAtCreation(), c.stored) << c.value;
        EXPECT_EQ(cmd.GetWindowsCreationXP(), c.stored) << c.value;
    }
    cmd.SetWindowsVisualStylesAtCreation(5);
    EXPECT_EQ(cmd.GetWindowsVisualStylesAtCreation(), 5);
    ResetCreationDefaults();
}

TEST(WindowCommands, MakeWindowHonoursHiddenAtCreationAndMakeWindow2TheCentringSetting) {
    ResetCreationDefaults();
    test::BoundTable bound{host::kBindValidating};
    client::CommandCells cmd = bound.Cells();
    cmd.HideWindowsAtCreation(1);
    const std::uintptr_t hidden = cmd.MakeWindow(200, 100, 0, 0, 1);
    ASSERT_NE(hidden, 0u);
    EXPECT_FALSE(WindowFromHandle(hidden)->IsWindowVisible()) << "hidden at creation wins over the visible flag";
    cmd.HideWindowsAtCreation(0);
    // Centring is on after the reset, so this window ignores its 7 and 9. The next call passes the
    // same numbers with centring off.
    const std::uintptr_t centred = cmd.MakeWindow2(7, 9, 200, 100, 0);
    cmd.SetWindowsCenterAtCreation(0);
    const std::uintptr_t placed = cmd.MakeWindow2(7, 9, 200, 100, 0);
    platform::win::RECT rect{};
    WindowFromHandle(centred)->GetWindowRect(&rect);
    // On a screen 1920 wide, this puts the left edge at 860.
    EXPECT_EQ(rect.left, (1920 - 200) / 2) << "centred: x is ignored";
    WindowFromHandle(placed)->GetWindowRect(&rect);
    EXPECT_EQ(rect.left, 7);
    EXPECT_EQ(rect.top, 9);
    EXPECT_TRUE(WindowFromHandle(placed)->IsWindowVisible()) << "MakeWindow2 shows unless hidden at creation";
    // Counts exactly the three windows made above, so windows left over from an earlier test would
    // break this. Index 0 is the one made first, and index 3 is already past the end.
    EXPECT_EQ(cmd.GetWindowCount(placed), 3);
    EXPECT_EQ(cmd.GetWindowByIndex(placed, 0), hidden);
    EXPECT_EQ(cmd.GetWindowByIndex(placed, 3), 0u);
    EXPECT_EQ(cmd.GetWindowByIndex(placed, -1), 0u);
    for (std::uintptr_t window : {hidden, centred, placed}) cmd.KillWindow(window);
    EXPECT_EQ(WindowFromHandle(placed), nullptr);
    ResetCreationDefaults();
}

}  // namespace
}  // namespace orv::gui
