// The image kit on files made by the tests' writers and its own: every type code loads and saves,
// a misnamed file still loads, and a PNG's alpha channel comes from the mask's average colour.
#include "platform/images/kit/image_kit.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

#include "tests/support/builders/image_files.h"
#include "tests/support/programs/run_program.h"

namespace orv::platform::images {
namespace {

using test::Picture;

// The tests write small picture files into a scratch folder, load them through the kit's C-style
// functions, save them under a type code and load the result again to compare colours and alpha.
// The fixture supplies the folder and the shortcuts for making files and flat images. A loaded
// image belongs to the caller and must go back through DeleteImage, which this deleter does for
// KitPtr.
struct KitDeleter {
    void operator()(KitImage* image) const { DeleteImage(image); }
};
using KitPtr = std::unique_ptr<KitImage, KitDeleter>;

class ImageKit : public ::testing::Test {
 protected:
    // Gives a name inside the fixture's folder without creating anything, so it also serves for
    // files that must stay missing.
    std::string Path(const std::string& name) const { return (folder_.path() / name).string(); }
    std::string Write(const std::string& name, const std::string& bytes) const {
        // A failed write is reported but does not stop the helper; the path is returned either
        // way.
        EXPECT_TRUE(test::WriteBytes(Path(name), bytes));
        return Path(name);
    }
    // A kit image of a flat colour (0x00RRGGBB), through a BMP file.
    KitPtr Flat(const std::string& name, int width, int height, std::uint32_t rgb) const {
        // The picture is made opaque: 0x336699 becomes 0xFF336699.
        Picture p{width, height,
                  std::vector<std::uint32_t>(static_cast<std::size_t>(width * height), 0xFF000000u | rgb)};
        return KitPtr(LoadImageFile(Write(name, test::BmpFile(p)).c_str(), 1));
    }
    static std::uint32_t AlphaAt(const KitImage& image, int x, int y) {
        // Pixels are stored row by row as B, G, R, A, so alpha is byte 3 of each group of four. On
        // an image 4 wide, (3, 2) is pixel 11 and its alpha is byte 47.
        return image.picture.levels.front()[(static_cast<std::size_t>(y) * image.picture.info.width + x) * 4 + 3];
    }

 private:
    test::ScratchFolder folder_;
};

TEST_F(ImageKit, EveryTypeSavesAndLoadsBackAndOtherTypesAreRefused) {
    const Picture picture = test::FewColours(10, 6, 5);
    KitPtr source(LoadImageFile(Write("source.bmp", test::BmpFile(picture)).c_str(), 1));
    ASSERT_NE(source, nullptr);
    // Type 4 is left out because GIF can be read but not saved; it is checked on its own below.
    for (const std::int32_t type : {1, 2, 3, 5, 6, 7, 8}) {
        SCOPED_TRACE(type);
        // The name has no extension, so the type code alone tells the kit what to write.
        const std::string path = Path("saved" + std::to_string(type));
        EXPECT_EQ(SaveImageFile(source.get(), nullptr, path.c_str(), type), 1);
        KitPtr back(LoadImageFile(path.c_str(), type));
        ASSERT_NE(back, nullptr);
        EXPECT_EQ(back->picture.info.width, 10);
        EXPECT_EQ(back->picture.info.height, 6);
        if (type != 5) {  // JPEG is lossy
            EXPECT_EQ(back->ColourAt(9, 5), picture.At(9, 5) & 0xFFFFFF);
        }
    }
    // GIF is read, not written; a type outside 1 to 8 writes nothing and reports non-zero.
    EXPECT_EQ(SaveImageFile(source.get(), nullptr, Path("saved4").c_str(), 4), 0);
    // The return value 1 does not prove that a file exists: an unknown type reports it too, and
    // the loop below confirms that nothing was written.
    EXPECT_EQ(SaveImageFile(source.get(), nullptr, Path("saved9").c_str(), 9), 1);
    EXPECT_EQ(SaveImageFile(nullptr, nullptr, Path("savedNull").c_str(), 1), 0);
    EXPECT_EQ(SaveImageFile(source.get(), nullptr, nullptr, 1), 0);
    for (const char* name : {"saved4", "saved9", "savedNull"}) EXPECT_FALSE(std::filesystem::exists(Path(name)));
    KitPtr gif(LoadImageFile(Write("anim.gif", test::GifFile(picture)).c_str(), 4));
    ASSERT_NE(gif, nullptr);
    EXPECT_EQ(gif->ColourAt(3, 2), picture.At(3, 2) & 0xFFFFFF);
    EXPECT_EQ(LoadImageFile(Path("source.bmp").c_str(), 9), nullptr);
    EXPECT_EQ(LoadImageFile(Path("source.bmp").c_str(), 0), nullptr);
    EXPECT_EQ(LoadImageFile(nullptr, 1), nullptr);
    EXPECT_EQ(LoadImageFile(Path("missing.png").c_str(), 6), nullptr);
    // Deleting a null image must be harmless.
    DeleteImage(nullptr);
}

TEST_F(ImageKit, AFileWhoseNameMisstatesItsContentLoadsAndACursorReadsAsAnIcon) {
    const Picture picture = test::Gradient(5, 4, false);
    // Type 7 and the extension both disagree with the PNG content, and the content decides.
    KitPtr png(LoadImageFile(Write("really_a_png.tga", test::PngFile(picture)).c_str(), 7));
    ASSERT_NE(png, nullptr);
    EXPECT_EQ(png->ColourAt(4, 3), picture.At(4, 3) & 0xFFFFFF);
    KitPtr source(LoadImageFile(Write("pic.bmp", test::BmpFile(picture)).c_str(), 1));
    ASSERT_EQ(SaveImageFile(source.get(), nullptr, Path("pic.cur").c_str(), 3), 1);
    KitPtr cursor(LoadImageFile(Path("pic.cur").c_str(), 3));
    ASSERT_NE(cursor, nullptr);
    EXPECT_EQ(cursor->ColourAt(2, 1), picture.At(2, 1) & 0xFFFFFF);
    EXPECT_EQ(LoadImageFile(Write("noise.png", "not an image at all").c_str(), 6), nullptr);
}

TEST_F(ImageKit, APngTakesItsAlphaFromTheMasksAverageColourAndOtherFormatsIgnoreTheMask) {
    KitPtr image = Flat("image.bmp", 4, 3, 0x336699);
    struct Case {
        std::uint32_t mask;
        std::uint32_t alpha;
    };
    // The mask's three channels are averaged, not weighted by brightness: pure red gives 255 / 3 =
    // 85.
    for (const Case c : {Case{0x808080, 128}, Case{0xFF0000, 85}, Case{0xFFFFFF, 255}, Case{0x000000, 0}}) {
        SCOPED_TRACE(c.mask);
        KitPtr mask = Flat("mask.bmp", 4, 3, c.mask);
        ASSERT_EQ(SaveImageFile(image.get(), mask.get(), Path("masked.png").c_str(), 6), 1);
        KitPtr back(LoadImageFile(Path("masked.png").c_str(), 6));
        ASSERT_NE(back, nullptr);
        EXPECT_EQ(AlphaAt(*back, 0, 0), c.alpha);
        EXPECT_EQ(AlphaAt(*back, 3, 2), c.alpha);
        EXPECT_EQ(back->ColourAt(1, 1), 0x336699u);
    }
    // A smaller mask: points outside it read as black, so those pixels become transparent.
    KitPtr small = Flat("small.bmp", 2, 2, 0xFFFFFF);
    // The mask covers x and y from 0 to 1 of the 4 x 3 image; (2, 0) lies outside it to the right
    // and (0, 2) below.
    ASSERT_EQ(SaveImageFile(image.get(), small.get(), Path("small.png").c_str(), 6), 1);
    KitPtr back(LoadImageFile(Path("small.png").c_str(), 6));
    EXPECT_EQ(AlphaAt(*back, 1, 1), 255u);
    EXPECT_EQ(AlphaAt(*back, 2, 0), 0u);
    EXPECT_EQ(AlphaAt(*back, 0, 2), 0u);
    // A JPEG ignores the mask (and carries no alpha).
    KitPtr fresh = Flat("fresh.bmp", 4, 3, 0x336699);
    // A black mask would make a PNG fully transparent, so an alpha of 255 after the round trip
    // shows it had no effect.
    KitPtr black = Flat("black.bmp", 4, 3, 0);
    ASSERT_EQ(SaveImageFile(fresh.get(), black.get(), Path("masked.jpg").c_str(), 5), 1);
    // Saving must not have put the mask's alpha into the source image either.
    EXPECT_FALSE(fresh->picture.info.hasAlpha);
    KitPtr jpeg(LoadImageFile(Path("masked.jpg").c_str(), 5));
    ASSERT_NE(jpeg, nullptr);
    EXPECT_EQ(AlphaAt(*jpeg, 1, 1), 255u);
}

}  // namespace
}  // namespace orv::platform::images
