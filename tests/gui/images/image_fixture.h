#pragma once
// The fixture of the window image tests: the window fixture with a program's command table, an
// instance folder for the images' temporary files, and a scratch folder for the files a test
// writes. Every image a test leaves is reported.
#include <gtest/gtest.h>

#include <string>

#include "gui/images/win_image.h"
#include "host/app/state/instance_folder.h"
#include "tests/gui/windows/window_fixture.h"
#include "tests/support/builders/image_files.h"
#include "tests/support/programs/run_program.h"

namespace orv::test {

class ImageFixture : public WindowCommandFixture {
 protected:
    void SetUp() override {
        WindowCommandFixture::SetUp();
        std::string app;
        ASSERT_TRUE(host::CreateInstanceFolder(app));
    }
    void TearDown() override {
        EXPECT_EQ(gui::WinImageCount(), 0u) << "images left by the test";
        gui::FreeAllWinImages();
        host::RemoveInstanceFolders();
        WindowCommandFixture::TearDown();
    }
    std::string Path(const std::string& name) const { return (folder_.path() / name).string(); }
    std::string Write(const std::string& name, const std::string& bytes) const {
        EXPECT_TRUE(WriteBytes(Path(name), bytes));
        return Path(name);
    }
    // An image loaded from a BMP file of the picture.
    std::uintptr_t Load(const Picture& picture, const std::string& name = "picture.bmp") {
        return cmd.LoadWinImage(Write(name, BmpFile(picture)).c_str());
    }
    static gui::WinImage* Image(std::uintptr_t handle) { return gui::WinImageFromHandle(handle); }

 private:
    ScratchFolder folder_;
};

}  // namespace orv::test
