// Clipboard images: between processes (bound programs run one after another, one putting a picture
// on the clipboard, the next saving what it finds), and within one, an icon going as its bitmap form.
#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <string>

#include "platform/clipboard/clipboard_store.h"
#include "platform/images/readers/image_reader.h"
#include "tests/gui/images/image_fixture.h"

namespace orv::test {
namespace {

std::string Box(const char* caption, const std::string& text) {
    return std::string("[MessageBox] caption=\"") + caption + "\" icon=none buttons=OK text=\"" + text + "\"\n";
}

TEST(ClipboardImageProgram, AnImageSetByOneProcessIsReadByTheNext) {
    ScratchFolder folder;
    const Picture picture = FewColours(7, 5, 4);
    ASSERT_TRUE(WriteBytes((folder.path() / "picture.bmp").string(), BmpFile(picture)));
    const std::string get = std::string(PROGRAMS_DIR) + "/clipboard_get_image";

    auto empty = RunProgram(get, folder.path());
    EXPECT_EQ(empty.err, Box("Get", "0 x 0"));
    auto set = RunProgram(std::string(PROGRAMS_DIR) + "/clipboard_set_image", folder.path());
    EXPECT_EQ(set.err, Box("Set", "set"));
    EXPECT_EQ(set.exitCode, 0);
    auto read = RunProgram(get, folder.path());
    EXPECT_EQ(read.err, Box("Get", "7 x 5"));
    EXPECT_EQ(read.exitCode, 0);

    std::vector<std::uint8_t> bytes;
    std::string error;
    platform::images::Image back;
    ASSERT_TRUE(platform::images::ReadFileBytes((folder.path() / "back.bmp").string(), &bytes, &error)) << error;
    ASSERT_TRUE(platform::images::ReadImage(bytes, &back, &error)) << error;
    EXPECT_EQ(PictureOf(back).argb, picture.argb);
}

// The clipboard of the case within one process sits beside the temp root that XDG_RUNTIME_DIR names:
// pointed at a scratch folder for the test, it starts empty and goes with the folder, so nothing is
// left in the user's own temp folder.
class ClipboardImages : public ImageFixture {
 protected:
    void SetUp() override {
        if (const char* old = std::getenv("XDG_RUNTIME_DIR")) saved_ = old;
        ::setenv("XDG_RUNTIME_DIR", clipboardRoot_.path().c_str(), 1);
        ImageFixture::SetUp();
    }
    void TearDown() override {
        ImageFixture::TearDown();
        if (saved_)
            ::setenv("XDG_RUNTIME_DIR", saved_->c_str(), 1);
        else
            ::unsetenv("XDG_RUNTIME_DIR");
    }

 private:
    const ScratchFolder clipboardRoot_;
    std::optional<std::string> saved_;
};

TEST_F(ClipboardImages, AnIconGoesAsItsBitmapFormAndEachReadGivesANewImage) {
    const std::uintptr_t bitmap = Load(Gradient(16, 16, false));
    cmd.SaveWinImage(bitmap, Path("icon.ico").c_str(), 0);
    const std::uintptr_t icon = cmd.LoadWinImage(Path("icon.ico").c_str());
    ASSERT_NE(icon, 0u);
    cmd.SetClipboardImage(icon);
    platform::clipboard::ClipboardImage stored;
    ASSERT_TRUE(platform::clipboard::LoadClipboardImage(stored));
    EXPECT_EQ(stored.width, 16u);
    EXPECT_EQ(stored.height, 16u);
    const std::uintptr_t first = cmd.GetClipboardImage(), second = cmd.GetClipboardImage();
    ASSERT_NE(first, 0u);
    EXPECT_NE(first, second);
    EXPECT_EQ(Image(first)->form, gui::ImageForm::Bitmap);
    EXPECT_EQ(Image(first)->dib, Image(second)->dib);
    cmd.SetClipboardImage(0);  // nothing
    for (const std::uintptr_t image : {bitmap, icon, first, second}) cmd.KillWinImage(image);
}

}  // namespace
}  // namespace orv::test
