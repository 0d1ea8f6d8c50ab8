// The skin settings: what the setters store and ignore, what the getters read, the image uses the
// record holds, and copying settings between windows.
#include "gui/skin/skin_settings.h"

#include <gtest/gtest.h>

#include "gui/skin/window_skin.h"
#include "gui/windows/objects/window_kill.h"
#include "tests/gui/skin/skin_fixture.h"

namespace orv::gui {
namespace {

using SkinSettings = SkinTest;

// Without a rectangle and without erasing, GetUpdateRect only reports whether an update region
// exists. It doesn't validate anything, so asking leaves the pending paint as it was.
bool UpdatePending(const CQuonWnd& window) { return win::GetUpdateRect(window.GetSafeHwnd(), nullptr, 0) != 0; }

TEST_F(SkinSettings, GettersOfAWindowWithoutSettingsReadZeroAndMakeAnEmptyRecord) {
    CQuonWnd* window = MakeSkinned(40, 40, 200, 120);
    const std::uintptr_t h = window->Handle();
    EXPECT_EQ(cmd.GetCapButtImgXP(h, 3, 0), 0u);
    EXPECT_EQ(cmd.GetCapButtImgMaskXP(h, 3, 0), 0);
    EXPECT_EQ(window->skin, nullptr) << "caption-button getters make no record";
    // The order matters: this first part getter creates the record, so the button getters have to
    // be checked before it.
    EXPECT_EQ(cmd.GetPartFlagsXP(h, 1, 0), 0);
    ASSERT_NE(window->skin, nullptr) << "part getters make an empty record";
    EXPECT_EQ(cmd.GetPartColorXP(h, 1, 0), 0);
}

TEST_F(SkinSettings, PartSettersStoreEachValueAndIgnoreBadNumbers) {
    CQuonWnd* window = MakeSkinned(40, 40, 200, 120);
    const std::uintptr_t h = window->Handle();
    cmd.SetPartColorXP(h, 1, 0x123456, 2);
    // Only the low half is stored, so 0x12345 reads back as 0x2345.
    cmd.SetPartImgModeXP(h, 1, 0x12345, 2);  // 16 bits kept
    cmd.SetPartImgMaskXP(h, 1, 0xFF00FF, 2);
    cmd.SetPartGradXP(h, 1, 0x0000FF, 0xFF0000, 2);
    cmd.SetPartGradModeXP(h, 1, 1, 2);
    EXPECT_EQ(cmd.GetPartColorXP(h, 1, 2), 0x123456);
    EXPECT_EQ(cmd.GetPartImgModeXP(h, 1, 2), 0x2345);
    EXPECT_EQ(cmd.GetPartImgMaskXP(h, 1, 2), 0xFF00FF);
    EXPECT_EQ(cmd.GetPartGradXP(h, 1, 0, 2), 0x0000FF);
    EXPECT_EQ(cmd.GetPartGradXP(h, 1, 1, 2), 0xFF0000);
    // 256 has a low byte of 0, so it selects colour 1 just as 0 does.
    EXPECT_EQ(cmd.GetPartGradXP(h, 1, 256, 2), 0x0000FF) << "only the low byte of which counts";
    EXPECT_EQ(cmd.GetPartGradModeXP(h, 1, 2), 1);
    // The flags gather from the setters: colour, mask and gradient each added their bit. The image
    // bit is absent, since storing an image mode or mask doesn't supply an image.
    EXPECT_EQ(cmd.GetPartFlagsXP(h, 1, 2), kPartColour | kPartImageMask | kPartGradient);
    ASSERT_NE(window->skin->parts[1][2].gradStrip, nullptr);

    // Flags 0 switch the state off without losing its values; setting them back restores it.
    cmd.SetPartFlagsXP(h, 1, 0x10000, 2);
    // The low 16 bits of 0x10000 are zero, so this write clears the flags while the stored colour
    // stays readable.
    EXPECT_EQ(cmd.GetPartFlagsXP(h, 1, 2), 0);
    EXPECT_EQ(cmd.GetPartColorXP(h, 1, 2), 0x123456);
    // Clearing the mask keeps its colour.
    cmd.SetPartFlagsXP(h, 1, kPartImageMask | kPartColour, 2);
    cmd.ClearPartImgMaskXP(h, 1, 2);
    EXPECT_EQ(cmd.GetPartFlagsXP(h, 1, 2), kPartColour);
    EXPECT_EQ(cmd.GetPartImgMaskXP(h, 1, 2), 0xFF00FF);

    // Each pair has one number out of range and the other valid, on both sides of the range, so
    // each bound is tested separately.
    for (const auto& [part, state] : {std::pair{11, 0}, std::pair{-1, 0}, std::pair{1, 4}, std::pair{1, -1}}) {
        cmd.SetPartColorXP(h, part, 0xABCDEF, state);
        EXPECT_EQ(cmd.GetPartColorXP(h, part, state), 0) << part << " " << state;
    }
    // Looks for a bad write that landed in another slot: with four states per part, state 4 of
    // part 1 would be state 0 of part 2. The slot at part 1, state 2 is skipped because it rightly
    // holds 0x123456.
    for (int part = 0; part < kSkinParts; ++part)
        for (int state = 0; state < kSkinPartStates; ++state)
            if (part != 1 || state != 2) {
                EXPECT_EQ(window->skin->parts[part][state].colour, 0u) << part << " " << state;
            }
}

TEST_F(SkinSettings, CaptionButtonMasksAndWhatRepaints) {
    CQuonWnd* window = MakeSkinned(40, 40, 200, 120);
    const std::uintptr_t h = window->Handle();
    cmd.SetCapButtImgMaskXP(h, 3, 0x00FF00, 4);
    EXPECT_EQ(cmd.GetCapButtImgMaskXP(h, 3, 4), 0x00FF00);
    // The record is indexed by row and then column, while the setter takes the column first; here
    // that is row 4, column 3.
    EXPECT_EQ(window->skin->buttonMaskFlags[4][3], kButtonMasked);
    EXPECT_FALSE(UpdatePending(*window)) << "a mask colour shows at the next paint, no repaint";
    cmd.ClearCapButtImgMaskXP(h, 3, 4);
    EXPECT_EQ(window->skin->buttonMaskFlags[4][3], 0u);
    EXPECT_EQ(cmd.GetCapButtImgMaskXP(h, 3, 4), 0x00FF00);
    // Column 4 and row 5 are each one past the end. Both writes are dropped and the getters answer
    // 0 for such numbers.
    cmd.SetCapButtImgMaskXP(h, 4, 0x1, 0);
    cmd.SetCapButtImgMaskXP(h, 0, 0x1, 5);
    EXPECT_EQ(cmd.GetCapButtImgMaskXP(h, 4, 0), 0);
    EXPECT_EQ(cmd.GetCapButtImgMaskXP(h, 0, 5), 0);

    cmd.SetPartColorXP(h, 1, 0xFF, 0);
    EXPECT_TRUE(UpdatePending(*window)) << "part setters repaint";
    // Clears the pending paint, so that the next check sees only what the bad part number causes.
    Flush(*window);
    cmd.SetPartColorXP(h, 11, 0xFF, 0);
    EXPECT_FALSE(UpdatePending(*window)) << "a bad part does not repaint";
    cmd.SetPartColorXP(h, 1, 0xFF, 9);
    EXPECT_TRUE(UpdatePending(*window)) << "a bad state still repaints";
}

TEST_F(SkinSettings, TheRecordHoldsOneUseOfEachImageAndGivesItBack) {
    CQuonWnd* window = MakeSkinned(40, 40, 200, 120);
    WinImage* a = Image(8, 8, win::RGB(255, 0, 0));
    WinImage* b = Image(8, 8, win::RGB(0, 255, 0));
    SetPartImg(*window, 1, a, 0);
    // Setting the same image again must not add a use. With the same done for the close button's
    // hot row, two slots hold the image and the count is 2, not 4.
    SetPartImg(*window, 1, a, 0);
    SetCapButtImg(*window, kCloseButton, a, kRowHot);
    SetCapButtImg(*window, kCloseButton, a, kRowHot);
    EXPECT_EQ(engine->imageUses[a], 2);
    // Replacing an image returns the old use and takes one of the new, so each image is left with
    // one.
    SetPartImg(*window, 1, b, 0);
    EXPECT_EQ(engine->imageUses[a], 1);
    EXPECT_EQ(engine->imageUses[b], 1);
    SetPartImg(*window, 1, nullptr, 3);
    EXPECT_EQ(GetPartFlags(*window, 1, 3), kPartImage) << "a null image still sets the image bit";
    EXPECT_EQ(GetPartImg(*window, 1, 3), nullptr);
    SetCapButtImg(*window, kCloseButton, b, 5);  // a bad row changes nothing
    SetCapButtImg(*window, 4, b, 0);             // nor does a bad button
    EXPECT_EQ(engine->imageUses[b], 1);
    // Killing the window releases its record, which must return the last use of both images.
    KillQuonWindow(window);
    EXPECT_EQ(engine->imageUses[a], 0) << "the close column is released with the rest";
    EXPECT_EQ(engine->imageUses[b], 0);
}

TEST_F(SkinSettings, CopiedSettingsOutliveTheSourceAndBuildTheirOwnStrips) {
    CQuonWnd* source = MakeSkinned(40, 40, 200, 120);
    CQuonWnd* copy = MakeSkinned(300, 40, 200, 120);
    WinImage* image = Image(8, 8, win::RGB(255, 0, 0));
    // The image is put in two slots of the source, so the record holds two uses. The copy takes
    // two of its own, which makes four.
    SetCapButtImg(*source, kCloseButton, image, kRowNormal);
    SetPartImg(*source, 5, image, 1);
    SetPartGrad(*source, 0, win::RGB(0, 0, 0), win::RGB(255, 255, 255), 0);
    // Gives the copy a value that the source lacks, to show that copying replaces the whole record
    // and doesn't merge the two.
    SetPartColor(*copy, 1, win::RGB(1, 2, 3), 0);

    cmd.CopyWindowSettingsXP(copy->Handle(), source->Handle());
    ASSERT_NE(copy->skin, nullptr);
    EXPECT_EQ(engine->imageUses[image], 4);
    EXPECT_EQ(GetPartColor(*copy, 1, 0), 0u) << "every value is the source's";
    EXPECT_EQ(GetPartGrad(*copy, 0, 1, 0), win::RGB(255, 255, 255));
    // Sharing a strip would leave two records owning one bitmap, so the copy starts with none even
    // though its gradient colours are set.
    EXPECT_EQ(copy->skin->parts[0][0].gradStrip, nullptr) << "strips are not shared";

    // The source gives back its two uses, leaving the two of the copy, whose images have to remain
    // usable.
    KillQuonWindow(source);
    EXPECT_EQ(engine->imageUses[image], 2);
    EXPECT_EQ(GetCapButtImg(*copy, kCloseButton, kRowNormal), image);
    Repaint(*copy);
    EXPECT_NE(copy->skin->parts[0][0].gradStrip, nullptr) << "the next paint builds the copy's strip";

    cmd.CopyWindowSettingsXP(copy->Handle(), 0);
    EXPECT_NE(copy->skin, nullptr) << "a null source does nothing";
    // This window is skinned, but no setter has run on it, so it has no record. Copying from it
    // drops the record of the copy along with its last two image uses.
    CQuonWnd* bare = MakeSkinned(40, 300, 200, 120);
    cmd.CopyWindowSettingsXP(copy->Handle(), bare->Handle());
    EXPECT_EQ(copy->skin, nullptr) << "a source without settings removes them";
    EXPECT_EQ(engine->imageUses[image], 0);
}

}  // namespace
}  // namespace orv::gui
