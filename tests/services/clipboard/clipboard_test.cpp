// The user's shared clipboard: its private folder and format files, the stored image's pixel data,
// the clipboard's text commands called through a bound command table, and their text shared with
// a desktop's clipboard. Each test points
// XDG_RUNTIME_DIR at a folder of its own, so the clipboard it sees starts empty.

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "gen/client_commands.h"
#include "platform/clipboard/clipboard_store.h"
#include "platform/clipboard/desktop_sharing.h"
#include "tests/support/engine/bound_table.h"

namespace orv {

using namespace orv::host;
namespace {

namespace fs = std::filesystem;
using platform::clipboard::ClipboardImage;

class Clipboard : public ::testing::Test {
 protected:
    void SetUp() override {
        if (const char* old = std::getenv("XDG_RUNTIME_DIR")) saved_ = old;
        root_ = fs::temp_directory_path() / ("orv_clip_" + std::to_string(getpid()) + "_" +
                                             ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(root_);
        fs::create_directories(root_);
        ::setenv("XDG_RUNTIME_DIR", root_.c_str(), 1);
        folder_ = root_ / "Orrivane-clipboard";
    }
    void TearDown() override {
        if (saved_)
            ::setenv("XDG_RUNTIME_DIR", saved_->c_str(), 1);
        else
            ::unsetenv("XDG_RUNTIME_DIR");
        fs::remove_all(root_);
    }
    // The text result's bytes up to `length`, with its terminating zero checked.
    std::string GetText(std::size_t length) {
        char* text = nullptr;
        cmd.GetClipboardString(&text);
        EXPECT_NE(text, nullptr);
        if (text == nullptr) return "<none>";
        std::string bytes(text, length);
        EXPECT_EQ(text[length], '\0');
        cmd.Free(text);
        return bytes;
    }
    std::vector<std::string> FolderNames() const {
        std::vector<std::string> names;
        for (const auto& entry : fs::directory_iterator(folder_)) names.push_back(entry.path().filename().string());
        return names;
    }

    std::optional<std::string> saved_;
    fs::path root_;
    fs::path folder_;
    test::BoundTable bound{kBindQuietProbes};
    client::CommandCells cmd = bound.Cells();
};

TEST_F(Clipboard, TextsGoThroughAPrivateFolderWholeAndReplaceEachOther) {
    EXPECT_EQ(GetText(0), "");  // nothing on the clipboard yet
    const std::string texts[] = {"first", "", "line one\r\nline two\n", std::string(200000, 'x'), "last"};
    for (const std::string& text : texts) {
        EXPECT_EQ(cmd.SetClipboardString(text.c_str()), 1);
        EXPECT_EQ(GetText(text.size()), text) << text.size();
    }
    struct stat st;
    ASSERT_EQ(::lstat(folder_.c_str(), &st), 0);
    EXPECT_TRUE(S_ISDIR(st.st_mode));
    EXPECT_EQ(st.st_mode & 0777, 0700u);
    EXPECT_EQ(FolderNames(), std::vector<std::string>{"text"});  // no temporary file left behind
}

TEST_F(Clipboard, TheTextIsCopiedByItsStoredLength) {
    // Another process may store any bytes; the result holds all of them and a terminating zero.
    fs::create_directories(folder_);
    fs::permissions(folder_, fs::perms::owner_all);
    const std::string stored("ab\0cd", 5);
    { std::ofstream(folder_ / "text", std::ios::binary) << stored; }
    EXPECT_EQ(GetText(stored.size()), stored);
}

TEST_F(Clipboard, StoringReportsFailureWhenTheTextWasNotStored) {
    struct Case {
        const char* what;
        void (*block)(const fs::path& folder);
    } cases[] = {
        {"a file in the folder's place", [](const fs::path& f) { std::ofstream(f) << "x"; }},
        {"a link in the folder's place",
         [](const fs::path& f) {
             fs::create_directories(f.parent_path() / "elsewhere");
             fs::create_directory_symlink(f.parent_path() / "elsewhere", f);
         }},
        {"a folder in the text file's place", [](const fs::path& f) { fs::create_directories(f / "text"); }},
    };
    for (const Case& c : cases) {
        fs::remove_all(folder_);
        fs::remove_all(root_ / "elsewhere");
        c.block(folder_);
        EXPECT_EQ(cmd.SetClipboardString("lost"), 0) << c.what;
        EXPECT_EQ(GetText(0), "") << c.what;
        if (fs::is_directory(root_ / "elsewhere")) {
            EXPECT_TRUE(fs::is_empty(root_ / "elsewhere")) << c.what;
        }
    }
}

TEST_F(Clipboard, ImagesKeepTheirPixelsAndLiveBesideTheText) {
    ClipboardImage image;
    image.width = 3;
    image.height = 2;
    for (int i = 0; i < 24; ++i) image.pixels.push_back(static_cast<std::uint8_t>(i * 11));
    ASSERT_TRUE(platform::clipboard::StoreClipboardImage(image));
    EXPECT_EQ(GetText(0), "");  // only an image on the clipboard: the empty text

    EXPECT_EQ(cmd.SetClipboardString("beside"), 1);
    ClipboardImage back;
    ASSERT_TRUE(platform::clipboard::LoadClipboardImage(back));
    EXPECT_EQ(back.width, 3u);
    EXPECT_EQ(back.height, 2u);
    EXPECT_EQ(back.pixels, image.pixels);
    EXPECT_EQ(GetText(6), "beside");

    // Pixel data that does not match the size is refused and leaves the stored image.
    ClipboardImage wrong = image;
    wrong.pixels.pop_back();
    ClipboardImage empty;
    EXPECT_FALSE(platform::clipboard::StoreClipboardImage(wrong));
    EXPECT_FALSE(platform::clipboard::StoreClipboardImage(empty));
    ASSERT_TRUE(platform::clipboard::LoadClipboardImage(back));
    EXPECT_EQ(back.pixels, image.pixels);
}

TEST_F(Clipboard, AnImageFileThatIsNotWholeGivesNoImage) {
    ClipboardImage image;
    image.width = 2;
    image.height = 2;
    image.pixels.assign(16, 7);
    ASSERT_TRUE(platform::clipboard::StoreClipboardImage(image));
    std::string whole;
    {
        std::ifstream in(folder_ / "image", std::ios::binary);
        whole.assign(std::istreambuf_iterator<char>(in), {});
    }
    ASSERT_EQ(whole.size(), 12u + 16u);
    std::string huge = whole;
    huge[7] = '\x7f';  // a width far beyond the bytes held
    const std::string damaged[] = {whole.substr(0, 27), whole + "x", whole.substr(0, 8), "XXXX" + whole.substr(4),
                                   huge};
    for (const std::string& bytes : damaged) {
        { std::ofstream(folder_ / "image", std::ios::binary | std::ios::trunc) << bytes; }
        ClipboardImage back;
        EXPECT_FALSE(platform::clipboard::LoadClipboardImage(back)) << bytes.size();
        EXPECT_TRUE(back.pixels.empty());
    }
}

// A desktop's clipboard stood in for by a text of the test: what the program puts there is offered
// to it, and its text is what the program takes when it changed since the program last looked;
// otherwise the private store, which another process of the user may have written, is the truth.
std::string g_desktop;
bool g_desktopThere = true;

class SharedClipboard : public Clipboard {
 protected:
    void SetUp() override {
        Clipboard::SetUp();
        g_desktop.clear();
        g_desktopThere = true;
        platform::clipboard::DesktopClipboard desktop;
        desktop.offer = [](const std::string& text) {
            if (g_desktopThere) g_desktop = text;
            return g_desktopThere;
        };
        desktop.read = [](std::string* text) {
            if (g_desktopThere) *text = g_desktop;
            return g_desktopThere;
        };
        platform::clipboard::ShareWithDesktop(desktop);
    }
    void TearDown() override {
        platform::clipboard::ShareWithDesktop(platform::clipboard::DesktopClipboard{});
        Clipboard::TearDown();
    }
    // What another process of the user stores (the shell's clipboard tool).
    static void StoreElsewhere(const std::string& text) {
        ASSERT_TRUE(platform::clipboard::StoreClipboardText(text.data(), text.size()));
    }
};

TEST_F(SharedClipboard, TheDesktopsTextWinsOnlyWhenItChangedSinceTheProgramLooked) {
    // Text already on the desktop when the program first looks is new to it.
    g_desktop = "copied before the start";
    StoreElsewhere("stale");
    EXPECT_EQ(GetText(23), "copied before the start");
    std::string kept;
    ASSERT_TRUE(platform::clipboard::LoadClipboardText(kept));
    EXPECT_EQ(kept, "copied before the start") << "the private store keeps what the desktop gave";

    // Unchanged on the desktop: the private store, as another process left it.
    StoreElsewhere("from a script");
    EXPECT_EQ(GetText(13), "from a script");

    // Copied anew on the desktop.
    g_desktop = "copied again";
    EXPECT_EQ(GetText(12), "copied again");

    // The program's own text goes to the desktop and stays the program's.
    EXPECT_EQ(cmd.SetClipboardString("the program's"), 1);
    EXPECT_EQ(g_desktop, "the program's");
    StoreElsewhere("from a script again");
    EXPECT_EQ(GetText(19), "from a script again");

    // A desktop emptied (its owner gone) gives nothing new.
    g_desktop.clear();
    EXPECT_EQ(GetText(19), "from a script again");

    // Without a desktop, the private store alone.
    g_desktopThere = false;
    EXPECT_EQ(cmd.SetClipboardString("headless"), 1);
    EXPECT_EQ(g_desktop, "");
    EXPECT_EQ(GetText(8), "headless");
}

}  // namespace
}  // namespace orv
