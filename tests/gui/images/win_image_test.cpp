// Window images through their commands: making, loading and saving in every format, the icons
// they are written as, colour lists, system cursors, sizes and the deferred kill.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "gui/images/bitmap_pixels.h"
#include "gui/images/image_files.h"
#include "platform/gdi/drawing_objects.h"
#include "platform/win/input/cursor.h"
#include "tests/gui/images/image_fixture.h"
#include "tests/support/system/hostile_paths.h"

namespace orv::test {
namespace {

namespace win = platform::win;
using gui::ImageForm;

// Feeds pictures with known pixels through the image commands and compares what comes back, either
// as pixels of an image's bitmap form or as raw bytes of a saved icon file. PixelOf reads the
// first kind and IconFile the second, while Ref turns a picture's colour into the byte order that
// PixelOf returns. Images travel as integer handles, and a test that looks inside one goes through
// Image(). The fixture expects no image to be left when a test ends, so each handle made has to be
// killed in the test itself. The DibView test at the end needs no fixture, because it works on
// plain byte vectors.
constexpr std::uint32_t kWhite = 0xFFFFFFu;

// Binary mode matters on Windows: text mode would turn CR LF pairs into LF and shift the fixed
// offsets that IconFile reads at. A file that cannot be opened gives an empty string.
std::string ReadAll(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// The colour (0x00BBGGRR) of the image's bitmap form at (x, y), from its DIB copy.
win::COLORREF PixelOf(gui::WinImage* image, int x, int y) {
    // An image that is not a bitmap is converted here, so asking for a pixel can create its bitmap
    // form. The failure value 0xFFFFFFFF has its top byte set, which no 0x00BBGGRR colour has, so
    // a failed read cannot pass for white.
    gui::WinImage* b = gui::GetForm(image, ImageForm::Bitmap);
    gui::DibView view;
    if (b == nullptr || !view.Attach(&b->dib) || !view.Contains(x, y)) return 0xFFFFFFFFu;
    return view.GetPixel(x, y);
}

// Swaps red and blue: 0xFF102030 becomes 0x00302010, and the alpha byte is dropped.
win::COLORREF Ref(std::uint32_t argb) { return win::RGB(argb >> 16 & 0xFF, argb >> 8 & 0xFF, argb & 0xFF); }

using WinImages = ImageFixture;

// Sizes are cut to 16 bits before they are checked for zero. 65536 becomes 0 and is refused like a
// plain 0, while 65541 is 65536 + 5 and makes an image 5 wide.
TEST_F(WinImages, MakeWinImageTakesSixteenBitSizesAndMakesABlackBitmapWithPaddedRows) {
    EXPECT_EQ(cmd.MakeWinImage(0, 5), 0u);
    EXPECT_EQ(cmd.MakeWinImage(65536, 5), 0u);  // 0 in 16 bits
    const std::uintptr_t small = cmd.MakeWinImage(3, 2);
    ASSERT_NE(small, 0u);
    gui::WinImage* image = Image(small);
    EXPECT_EQ(image->form, ImageForm::Bitmap);
    EXPECT_EQ(image->dib.size(), 40u + 2 * 12u);  // rows of 3 x 3 bytes padded to 12
    // The offset counts from the start of a BMP file, 14 bytes of file header plus the 40-byte
    // info header, although dib itself begins at the info header.
    EXPECT_EQ(image->bitsOffset, 54u);
    EXPECT_EQ(cmd.GetWinImageWidth(small), 3);
    EXPECT_EQ(cmd.GetWinImageHeight(small), 2);
    EXPECT_EQ(PixelOf(image, 2, 1), 0u);
    const std::uintptr_t wrapped = cmd.MakeWinImage(65541, 5);
    EXPECT_EQ(cmd.GetWinImageWidth(wrapped), 5);
    cmd.KillWinImage(small);
    cmd.KillWinImage(wrapped);
}

TEST_F(WinImages, EveryWrittenFormatLoadsBackWithItsPixels) {
    const Picture picture = FewColours(20, 16, 6);
    const std::uintptr_t image = Load(picture);
    ASSERT_NE(image, 0u);
    // The list leaves out gif, which can only be loaded. Saving returns nothing to check, so a
    // failed save shows up as a zero handle from the load that follows.
    for (const char* ext : {"bmp", "ico", "cur", "png", "tga", "pcx", "jpg"}) {
        SCOPED_TRACE(ext);
        const std::string path = Path(std::string("saved.") + ext);
        cmd.SaveWinImage(image, path.c_str(), 0);
        const std::uintptr_t back = cmd.LoadWinImage(path.c_str());
        ASSERT_NE(back, 0u);
        // The two icon formats hold a square cut from the top left. The 20 x 16 picture has a
        // shorter side of 16 and therefore comes back as 16 x 16.
        const bool icon = std::string(ext) == "ico" || std::string(ext) == "cur";
        EXPECT_EQ(cmd.GetWinImageWidth(back), icon ? 16 : 20);
        EXPECT_EQ(cmd.GetWinImageHeight(back), 16);
        // JPEG is lossy, so only its size is compared. The sample points stay below 16 in both
        // directions so that they also lie inside the icon's square.
        if (std::string(ext) != "jpg") {
            for (const auto& [x, y] : {std::pair{0, 0}, {7, 3}, {15, 15}})
                EXPECT_EQ(PixelOf(Image(back), x, y), Ref(picture.At(x, y))) << x << "," << y;
        }
        cmd.KillWinImage(back);
    }
    cmd.KillWinImage(image);
}

TEST_F(WinImages, LoadingChoosesByTheLowerCasedExtensionAndGifIsReadButNotWritten) {
    const Picture picture = FewColours(6, 4, 3);
    const std::uintptr_t capitals = cmd.LoadWinImage(Write("PIC.BMP", BmpFile(picture)).c_str());
    EXPECT_NE(capitals, 0u);
    // The content is a valid BMP here and in the next line, so the refusal comes from the name
    // alone.
    EXPECT_EQ(cmd.LoadWinImage(Write("noextension", BmpFile(picture)).c_str()), 0u);
    EXPECT_EQ(cmd.LoadWinImage(Write("pic.xyz", BmpFile(picture)).c_str()), 0u);
    EXPECT_EQ(cmd.LoadWinImage(Path("missing.bmp").c_str()), 0u);
    EXPECT_EQ(cmd.LoadWinImage(Write("broken.png", "not a picture").c_str()), 0u);
    const std::uintptr_t gif = cmd.LoadWinImage(Write("pic.gif", GifFile(picture)).c_str());
    ASSERT_NE(gif, 0u);
    EXPECT_EQ(PixelOf(Image(gif), 5, 3), Ref(picture.At(5, 3)));
    cmd.SaveWinImage(gif, Path("again.gif").c_str(), 0);
    cmd.SaveWinImage(gif, Path("again.xyz").c_str(), 0);
    EXPECT_FALSE(std::filesystem::exists(Path("again.gif")));
    EXPECT_FALSE(std::filesystem::exists(Path("again.xyz")));
    // The two images still alive are capitals and gif. The four failed loads and the two refused
    // saves must not have added to the count.
    EXPECT_EQ(gui::WinImageCount(), 2u);  // no converted copy or kit image is left behind
    cmd.KillWinImage(capitals);
    cmd.KillWinImage(gif);
}

// The 8-bit icon file a window image is written as: its side, and for a pixel its palette colour
// (0x00RRGGBB) and mask bit.
struct IconFile {
    explicit IconFile(const std::string& bytes) : bytes(bytes) {}
    // Byte 6 is the width in the first directory entry, after the 6-byte header. One byte cannot
    // hold 256, so the format writes 0 for it. The string has to hold a whole icon file, as the
    // readers here do not check its length.
    int Side() const { return bytes[6] == 0 ? 256 : static_cast<std::uint8_t>(bytes[6]); }
    unsigned Index(int x, int y) const {
        const int d = Side();
        // The pixels follow 22 bytes of directory, 40 of header and 1024 of palette (256 entries
        // of 4), with the bottom row first. Rows need no padding because the side is a multiple of
        // 16. For side 16, pixel (1, 0) is at 1086 + 15 * 16 + 1 = 1327.
        return static_cast<std::uint8_t>(bytes[22 + 40 + 1024 + static_cast<std::size_t>((d - 1 - y) * d + x)]);
    }
    std::uint32_t Colour(int x, int y) const {
        // A palette entry is stored as blue, green, red and a spare byte, so red is at offset 2.
        // The casts to uint8_t keep a char of 0x80 or more from being sign-extended into the
        // higher bytes.
        const std::size_t at = 22 + 40 + 4 * Index(x, y);
        return static_cast<std::uint32_t>(static_cast<std::uint8_t>(bytes[at + 2])) << 16 |
               static_cast<std::uint32_t>(static_cast<std::uint8_t>(bytes[at + 1])) << 8 |
               static_cast<std::uint8_t>(bytes[at]);
    }
    bool Masked(int x, int y) const {
        const int d = Side();
        // The mask has one bit per pixel and its rows are padded to 4 bytes: side 16 needs 2 bytes
        // and takes 4, side 48 needs 6 and takes 8.
        const std::size_t stride = static_cast<std::size_t>((d / 8 + 3) / 4 * 4);
        const std::size_t at =
            22 + 40 + 1024 + static_cast<std::size_t>(d * d) + static_cast<std::size_t>(d - 1 - y) * stride;
        // The leftmost pixel of each group of eight is the highest bit, so x = 0 tests 0x80 and x
        // = 7 tests 0x01.
        return (static_cast<std::uint8_t>(bytes[at + static_cast<std::size_t>(x / 8)]) & (0x80 >> (x % 8))) != 0;
    }
    std::string bytes;
};

TEST_F(WinImages, WhatIsNoFileLoadsNoImage) {
    for (const std::string extension : {"bmp", "png", "jpg", "ico"}) {
        const std::filesystem::path place = Path("hostile_" + extension);
        std::filesystem::create_directories(place);
        for (const HostilePath& hostile : HostileReadPaths(place, "." + extension)) {
            // The lambda turns a zero handle into exit code 0, so an image made from such a path
            // reads as a different result, and so does a run that does not end normally.
            EXPECT_EQ(RunBounded(hostile, [&] { return cmd.LoadWinImage(hostile.path.c_str()) == 0 ? 0 : 1; }),
                      "exit 0")
                << hostile.what << " " << extension;
        }
    }
}

TEST_F(WinImages, AnIconIsSquareFromTheTopLeftAndSizedInStepsOfSixteen) {
    struct Case {
        int width, height, side;
    };
    // The side is the shorter edge rounded down to a multiple of 16 and kept within 16 to 256: 30
    // gives 16, 300 gives 288 and is capped at 256, 8 is raised to 16, and 35 gives 32.
    for (const Case c : {Case{40, 30, 16}, Case{300, 300, 256}, Case{8, 8, 16}, Case{35, 70, 32}}) {
        SCOPED_TRACE(c.width);
        const Picture picture = FewColours(c.width, c.height, 7);
        const std::uintptr_t image = Load(picture);
        cmd.SaveWinImage(image, Path("out.ico").c_str(), 0);
        const IconFile icon(ReadAll(Path("out.ico")));
        ASSERT_EQ(icon.Side(), c.side);
        // The last row and column that picture and icon share. For 40 x 30 that is 16, for 8 x 8
        // it is 8. Equal colours at (n - 1, n - 1) show that the picture is cut and not scaled.
        const int n = std::min({c.width, c.height, c.side});
        EXPECT_EQ(icon.Colour(n - 1, n - 1), picture.At(n - 1, n - 1) & 0xFFFFFF);
        EXPECT_EQ(icon.Colour(1, 0), picture.At(1, 0) & 0xFFFFFF);
        if (n < c.side) {  // outside the copied area
            EXPECT_EQ(icon.Index(c.side - 1, c.side - 1), 0u);
        }
        cmd.KillWinImage(image);
    }
}

TEST_F(WinImages, BeyondTwoHundredFiftyFiveColoursTheRestTakeEntryZero) {
    Picture picture{16, 16, {}};
    // Gives 256 different colours, none of them black: green runs from 1 to 255, and the last
    // value, 256 << 8, carries into red as 0x010000. Black in the icon can therefore only come
    // from entry 0.
    for (int i = 0; i < 256; ++i) picture.argb.push_back(0xFF000000u | static_cast<std::uint32_t>(i + 1) << 8);
    const std::uintptr_t image = Load(picture);
    cmd.SaveWinImage(image, Path("many.ico").c_str(), 0);
    const IconFile icon(ReadAll(Path("many.ico")));
    // Pixel (14, 15) is number 15 * 16 + 14 = 254 counted from 0. With entry 0 kept for black, the
    // 255th colour gets the last free entry.
    EXPECT_EQ(icon.Index(14, 15), 255u);  // the 255th colour
    EXPECT_EQ(icon.Index(15, 15), 0u);    // the 256th: black
    EXPECT_EQ(icon.Colour(15, 15), 0u);
    cmd.KillWinImage(image);
}

TEST_F(WinImages, TransparentColoursAreMaskedAsBlackAndAlphaColoursKeepTheirColour) {
    Picture picture = FewColours(16, 16, 3);
    picture.argb[0] = 0xFFFFFFFFu;  // (0, 0) white
    picture.argb[1] = 0xFF102030u;  // (1, 0) the alpha colour
    const std::uintptr_t image = Load(picture);
    // White is the same in both byte orders and can be passed as it is. The alpha colour has to go
    // through RGB to match the picture's 0xFF102030.
    cmd.AddWinImageTransparentColor(image, static_cast<std::int32_t>(kWhite));
    cmd.AddWinImageAlphaColor(image, static_cast<std::int32_t>(win::RGB(0x10, 0x20, 0x30)));
    cmd.SaveWinImage(image, Path("keyed.ico").c_str(), 0);
    const IconFile icon(ReadAll(Path("keyed.ico")));
    EXPECT_TRUE(icon.Masked(0, 0));
    // Where the mask bit is set, Windows combines the icon's colour with the screen by XOR, so
    // only black leaves the screen unchanged.
    EXPECT_EQ(icon.Index(0, 0), 0u);
    EXPECT_TRUE(icon.Masked(1, 0));
    EXPECT_EQ(icon.Colour(1, 0), 0x102030u);
    EXPECT_FALSE(icon.Masked(2, 0));
    // The icon form the window layer takes shows the screen through the transparent pixel.
    const std::uintptr_t loaded = cmd.LoadWinImage(Path("keyed.ico").c_str());
    ASSERT_NE(loaded, 0u);
    EXPECT_EQ(Image(loaded)->form, ImageForm::Icon);
    EXPECT_NE(Image(loaded)->Icon(), nullptr);
    cmd.KillWinImage(loaded);
    cmd.KillWinImage(image);
}

TEST_F(WinImages, ColourListsAppendFindFromOneAndIgnoreIndicesOutsideTheList) {
    const std::uintptr_t image = cmd.MakeWinImage(2, 2);
    cmd.AddWinImageTransparentColor(image, 0x111111);
    cmd.AddWinImageTransparentColor(image, 0x222222);
    cmd.AddWinImageTransparentColor(image, 0x222222);  // duplicates are kept
    EXPECT_EQ(cmd.GetWinImageTransparentColorCount(image), 3);
    // Find counts from 1 so that 0 can mean not found, while Get and Remove count from 0. The
    // first 0x222222 is at index 1 and is reported as 2.
    EXPECT_EQ(cmd.FindWinImageTransparentColor(image, 0x222222), 2);
    EXPECT_EQ(cmd.FindWinImageTransparentColor(image, 0x333333), 0);
    EXPECT_EQ(cmd.GetWinImageTransparentColor(image, 3), 0);  // the count itself is past the end
    for (const std::int32_t outside : {-1, 3, 100}) cmd.RemoveWinImageTransparentColor(image, outside);
    EXPECT_EQ(cmd.GetWinImageTransparentColorCount(image), 3);
    EXPECT_EQ(cmd.GetWinImageTransparentColor(image, -1), 0);
    // Removing index 0 moves the later entries down, so the first 0x222222 is now at index 0.
    cmd.RemoveWinImageTransparentColor(image, 0);
    EXPECT_EQ(cmd.GetWinImageTransparentColorCount(image), 2);
    EXPECT_EQ(cmd.GetWinImageTransparentColor(image, 0), 0x222222);
    // The alpha list is a list of its own.
    EXPECT_EQ(cmd.GetWinImageAlphaColorCount(image), 0);
    cmd.AddWinImageAlphaColor(image, 0x444444);
    EXPECT_EQ(cmd.FindWinImageAlphaColor(image, 0x444444), 1);
    cmd.RemoveWinImageAlphaColor(image, 0);
    EXPECT_EQ(cmd.GetWinImageAlphaColor(image, 0), 0);
    cmd.KillWinImage(image);
}

TEST_F(WinImages, SystemCursorsAreSharedAndHaveNoBitmapForm) {
    EXPECT_EQ(cmd.LoadWinSysCursor(64), 0u);
    EXPECT_EQ(cmd.LoadWinSysCursor(3), 0u);
    const std::uintptr_t wait = cmd.LoadWinSysCursor(32768);
    ASSERT_NE(wait, 0u);
    EXPECT_EQ(Image(wait)->form, ImageForm::Cursor);
    // The image holds the system's own shared cursor handle, not a copy. Killing the image must
    // leave that cursor usable, which is checked again after the kill.
    EXPECT_EQ(Image(wait)->handle, win::LoadCursor(nullptr, win::IDC_WAIT));
    EXPECT_EQ(cmd.GetWinImageWidth(wait), 12);  // no bitmap form
    EXPECT_EQ(cmd.GetWinImageHeight(wait), 12);
    cmd.KillWinImage(wait);
    EXPECT_NE(win::LoadCursor(nullptr, win::IDC_WAIT), nullptr);
    EXPECT_EQ(gui::WinImageCount(), 0u);
}

TEST_F(WinImages, ACursorFileGetsItsBitmapFormThroughATemporaryFile) {
    const std::uintptr_t image = Load(Gradient(32, 32, false));
    cmd.SaveWinImage(image, Path("pointer.cur").c_str(), 0);
    const std::uintptr_t cursor = cmd.LoadWinImage(Path("pointer.cur").c_str());
    ASSERT_NE(cursor, 0u);
    EXPECT_EQ(Image(cursor)->form, ImageForm::Cursor);
    EXPECT_EQ(cmd.GetWinImageWidth(cursor), 32);
    gui::WinImage* bitmap = gui::GetForm(Image(cursor), ImageForm::Bitmap);
    ASSERT_NE(bitmap, nullptr);
    // The same pointer twice means the conversion was not repeated. The form belongs to the cursor
    // image, so the test does not kill it.
    EXPECT_EQ(gui::GetForm(Image(cursor), ImageForm::Bitmap), bitmap);  // made once, then cached
    cmd.KillWinImage(cursor);
    cmd.KillWinImage(image);
    EXPECT_EQ(gui::WinImageCount(), 0u);  // the cached form went with its image
}

TEST_F(WinImages, ResizingStretchesABitmapAndKeepsASideGivenAsZero) {
    const Picture picture = FewColours(10, 10, 4);
    const std::uintptr_t image = Load(picture);
    // The sizes build on each other: 10 x 10 becomes 10 x 50 here, then 20 x 50 through the width
    // alone.
    cmd.SetWinImageSizes(image, 0, 50);
    EXPECT_EQ(cmd.GetWinImageWidth(image), 10);
    EXPECT_EQ(cmd.GetWinImageHeight(image), 50);
    cmd.SetWinImageWidth(image, 20);
    EXPECT_EQ(cmd.GetWinImageWidth(image), 20);
    EXPECT_EQ(cmd.GetWinImageHeight(image), 50);
    cmd.SetWinImageHeight(image, -4);  // negative: 0, which keeps the height
    EXPECT_EQ(cmd.GetWinImageHeight(image), 50);
    // The pixel copy follows: the stretched picture's corner is the original's.
    EXPECT_EQ(PixelOf(Image(image), 19, 49), Ref(picture.At(9, 9)));
    // A row of 20 pixels takes 60 bytes, already a multiple of 4, so the copy has 40 + 50 * 60 =
    // 3040 bytes.
    EXPECT_EQ(Image(image)->dib.size(), 40u + 50u * gui::DibRowBytes(20));
    // A system cursor has no bitmap of its own to stretch.
    const std::uintptr_t arrow = cmd.LoadWinSysCursor(2);
    cmd.SetWinImageSizes(arrow, 30, 30);
    EXPECT_EQ(cmd.GetWinImageWidth(arrow), 12);
    cmd.KillWinImage(arrow);
    cmd.KillWinImage(image);
}

TEST_F(WinImages, AKilledImageThatAWindowHoldsLivesUntilTheWindowLetsItGo) {
    const std::uintptr_t image = Load(FewColours(8, 8, 2));
    CQuonWnd* window = Make(100, 100, 120, 90);
    cmd.SetWindowBackgroundImage(window->Handle(), image);
    // The window's use delays this kill. The handle stays valid and the window still reports it
    // until the background is set to 0, and that release carries out the kill.
    cmd.KillWinImage(image);
    EXPECT_NE(Image(image), nullptr);
    EXPECT_EQ(cmd.GetWindowBackgroundImage(window->Handle()), image);
    cmd.SetWindowBackgroundImage(window->Handle(), 0);
    EXPECT_EQ(Image(image), nullptr);
    cmd.KillWindow(window->Handle());
}

}  // namespace
}  // namespace orv::test

namespace orv::test {
namespace {

TEST(DibView, AttachesOnlyToAWhole24BitCopy) {
    // A row of 5 pixels is 15 bytes padded to 16, so the copy has 40 + 3 * 16 = 88 bytes.
    std::vector<std::uint8_t> whole = gui::MakeDib(5, 3);
    gui::DibView view;
    ASSERT_TRUE(view.Attach(&whole));
    // The colour is 0x00BBGGRR, so 0x12 is blue and 0x56 is red. Pixel 4 of row 0 starts at 40 +
    // 32 + 12 = 84, with blue at 84 and red at 86.
    view.SetPixel(4, 0, 0x123456);
    EXPECT_EQ(view.GetPixel(4, 0), 0x123456u);
    // Row 0 is stored last (bottom-up), its pixels as blue, green, red.
    EXPECT_EQ(whole[40 + 2 * gui::DibRowBytes(5) + 12], 0x12);
    EXPECT_EQ(whole[40 + 2 * gui::DibRowBytes(5) + 14], 0x56);
    // The byte cut off is only row padding, yet the copy no longer counts as whole.
    std::vector<std::uint8_t> cut(whole.begin(), whole.end() - 1);
    EXPECT_FALSE(view.Attach(&cut));
    std::vector<std::uint8_t> paletted = whole;
    // Byte 14 is the low byte of the header's bit count, changed here from 24 to 8.
    paletted[14] = 8;
    EXPECT_FALSE(view.Attach(&paletted));
    std::vector<std::uint8_t> longHeader = whole;
    // The first bytes give the header's own size, which now claims 65535 bytes, far more than the
    // vector holds.
    longHeader[0] = 0xFF;
    longHeader[1] = 0xFF;
    EXPECT_FALSE(view.Attach(&longHeader));
    std::vector<std::uint8_t> tall = whole;
    // Byte 8 is the low byte of the height. Four rows would need 40 + 64 = 104 bytes, but only 88
    // are there.
    tall[8] = 4;  // four rows claimed, three held
    EXPECT_FALSE(view.Attach(&tall));
    EXPECT_FALSE(view.Attach(nullptr));
    EXPECT_TRUE(gui::MakeDib(0, 3).empty());
}

}  // namespace
}  // namespace orv::test
