// The open and save boxes through their commands, driven by scripts: filters, the initial folder,
// first use, Cancel, the current directory, and the save box's question before replacing a file.

#include "platform/win/dialogs/file_dialog.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "platform/win/controls/combo_box.h"
#include "platform/win/controls/list_box.h"
#include "platform/win/dialogs/dialog_script.h"
#include "platform/win/input/input_injection.h"
#include "platform/win/messages/message_box.h"
#include "platform/win/messages/message_queue.h"
#include "tests/gui/dialogs/dialog_fixture.h"
#include "tests/support/system/scratch_folder.h"

namespace orv::gui {
namespace {

namespace win = platform::win;
namespace fs = std::filesystem;

class FileDialog : public test::DialogFixture {
 protected:
    void SetUp() override {
        DialogFixture::SetUp();
        root = scratch.path();
        fs::create_directories(root / "work");
        fs::create_directories(root / "docs" / "deep");
        for (const char* name : {"a.txt", "b.png", "c.txt"}) std::ofstream(root / "docs" / name) << "x";
        saved = fs::current_path();
        fs::current_path(root / "work");
        win::SetLastFileDialogFolder("");
    }
    void TearDown() override {
        fs::current_path(saved);
        DialogFixture::TearDown();
    }
    // The entries of the dialog's file list.
    static std::vector<std::string> Listed(win::HWND dialog) {
        win::HWND list = win::GetDlgItem(dialog, win::kFileList);
        std::vector<std::string> names;
        const win::LRESULT count = win::SendMessage(list, win::LB_GETCOUNT, 0, 0);
        for (win::LRESULT i = 0; i < count; ++i) {
            std::string name(static_cast<std::size_t>(win::SendMessage(list, win::LB_GETTEXTLEN, i, 0)) + 1, '\0');
            win::SendMessage(list, win::LB_GETTEXT, static_cast<win::WPARAM>(i),
                             reinterpret_cast<win::LPARAM>(name.data()));
            name.resize(name.size() - 1);
            names.push_back(name);
        }
        return names;
    }
    std::string Open(const char* path, const char* filter = "") {
        char* result = nullptr;
        cmd.MakeDialogOpenBox(&result, "", path, filter, 0);
        return Text(result);
    }

    // The folders the boxes show; removed with the fixture, after TearDown has left them, also when
    // a step of the test or of TearDown failed.
    const test::ScratchFolder scratch;
    fs::path root;
    fs::path saved;
};

TEST_F(FileDialog, FilterKeepsOnlyTheTextUpToItsFirstDoubleBar) {
    struct Case {
        const char* filter;
        int pairs;                        // filter entries the dialog offers
        std::vector<std::string> listed;  // what the docs folder shows
    };
    const Case cases[] = {
        {"Text|*.txt", 0, {"..", "deep/", "a.txt", "b.png", "c.txt"}},         // no "||": no filter
        {"Text|*.txt||Images|*.png||", 1, {"..", "deep/", "a.txt", "c.txt"}},  // only the first pair
        {"Pictures|*.png;*.bmp||", 1, {"..", "deep/", "b.png"}},               // a pattern list
    };
    for (const Case& c : cases) {
        Script([&](win::HWND dialog) {
            EXPECT_EQ(win::SendMessage(win::GetDlgItem(dialog, win::kFileFilter), win::CB_GETCOUNT, 0, 0), c.pairs)
                << c.filter;
            EXPECT_EQ(Listed(dialog), c.listed) << c.filter;
            PressCancel(dialog);
        });
        EXPECT_EQ(Open((root / "docs").c_str(), c.filter), "");
    }
}

TEST_F(FileDialog, InitialFolderFollowsThePath) {
    const std::string docs = (root / "docs").string();
    const std::string work = (root / "work").string();
    struct Case {
        std::string path;
        std::string folder;
    };
    const Case cases[] = {
        {docs + "/a.txt", docs},                // an existing file: its folder
        {docs + "/new.txt", docs},              // nothing there, in a folder that exists
        {docs + "/deep", docs + "/deep"},       // a folder
        {root.string() + "/gone/x.txt", work},  // a missing folder: the current directory
        {"../docs/c.txt", docs},                // relative to the current directory
    };
    for (const Case& c : cases) {
        std::string shown;
        Script([&](win::HWND dialog) {
            shown = win::FileDialogFolder(dialog);
            PressCancel(dialog);
        });
        Open(c.path.c_str());
        EXPECT_EQ(shown, c.folder) << c.path;
    }
}

TEST_F(FileDialog, FirstBoxWithoutPathOpensInTheCurrentDirectoryALaterOneWhereTheLastEnded) {
    const std::string docs = (root / "docs").string();
    std::string shown;
    // Cancel: the result is empty and the first-use flag stays.
    Script([&](win::HWND dialog) {
        shown = win::FileDialogFolder(dialog);
        PressCancel(dialog);
    });
    EXPECT_EQ(Open(""), "");
    EXPECT_EQ(shown, (root / "work").string());
    // Still the first use: the current directory again. A file is chosen in another folder by
    // clicking the folder's entry and opening it.
    Script([&](win::HWND dialog) {
        shown = win::FileDialogFolder(dialog);
        TypeInto(dialog, win::kFileName, "../docs");
        PressOk(dialog);
        ClickControl(dialog, win::kFileList, 20, 1 + 2 * win::kListItemHeight + 8);  // "a.txt"
        EXPECT_EQ(FieldText(dialog, win::kFileName), "a.txt");
        Shot(dialog, "dialog_open.png");
        PressOk(dialog);
    });
    EXPECT_EQ(Open(""), docs + "/a.txt");
    EXPECT_EQ(shown, (root / "work").string());
    // The current directory is the one before the box.
    EXPECT_EQ(fs::current_path(), root / "work");
    // No longer the first use: the dialog opens where the last box ended.
    Script([&](win::HWND dialog) {
        shown = win::FileDialogFolder(dialog);
        PressCancel(dialog);
    });
    Open("");
    EXPECT_EQ(shown, docs);
    EXPECT_EQ(fs::current_path(), root / "work");
}

TEST_F(FileDialog, TitlesAndTheSecondFormsWithTheirArgumentsReversed) {
    char* title = nullptr;
    cmd.GetOpenBoxTitle(&title);
    EXPECT_EQ(Text(title), "Open");
    cmd.GetSaveBoxTitle(&title);
    EXPECT_EQ(Text(title), "Save As");
    cmd.GetFolderBoxTitle(&title);
    EXPECT_EQ(Text(title), "Select Folder");
    cmd.SetOpenBoxTitle("Pick one");
    cmd.GetOpenBoxTitle(&title);
    EXPECT_EQ(Text(title), "Pick one");
    testing::internal::CaptureStderr();
    char* result = nullptr;
    cmd.MakeDialogOpenBox2(&result, 0, "", "", "");  // no script: Cancel at once
    EXPECT_EQ(Text(result), "");
    cmd.MakeDialogSaveBox2(&result, 0, "", "", "Keep as");
    EXPECT_EQ(Text(result), "");
    const std::string lines = testing::internal::GetCapturedStderr();
    EXPECT_NE(lines.find("[Dialog] kind=open title=\"Pick one\""), std::string::npos) << lines;
    EXPECT_NE(lines.find("[Dialog] kind=save title=\"Keep as\""), std::string::npos) << lines;
    Script([&](win::HWND dialog) {
        TypeInto(dialog, win::kFileName, "c.txt");
        PressOk(dialog);
    });
    cmd.MakeDialogOpenBox2(&result, 0, "Text|*.txt||", (root / "docs" / "a.txt").c_str(), "");
    EXPECT_EQ(Text(result), (root / "docs" / "c.txt").string());
}

TEST_F(FileDialog, SaveBoxAsksBeforeReplacingAFileAndKeepsANameWithoutExtension) {
    const std::string docs = (root / "docs").string();
    // "No" keeps the box open; "Yes" takes the file.
    win::QueueMessageBoxAnswer(win::IDNO);
    win::QueueMessageBoxAnswer(win::IDYES);
    Script([&](win::HWND dialog) {
        TypeInto(dialog, win::kFileName, "a.txt");
        PressOk(dialog);
        EXPECT_EQ(win::LastMessageBox().owner, dialog);
        EXPECT_EQ(win::FileDialogFolder(dialog), docs);  // still up
        Shot(dialog, "dialog_save.png");
        PressOk(dialog);
    });
    char* result = nullptr;
    cmd.MakeDialogSaveBox(&result, "", (docs + "/").c_str(), "", 0);
    EXPECT_EQ(Text(result), docs + "/a.txt");
    // A new name asks nothing and gets no extension.
    Script([&](win::HWND dialog) {
        TypeInto(dialog, win::kFileName, "notes");
        PressOk(dialog);
    });
    testing::internal::CaptureStderr();
    cmd.MakeDialogSaveBox(&result, "", docs.c_str(), "", 0);
    EXPECT_EQ(testing::internal::GetCapturedStderr().find("[MessageBox]"), std::string::npos);
    EXPECT_EQ(Text(result), docs + "/notes");
    EXPECT_EQ(fs::current_path(), root / "work");
}

}  // namespace
}  // namespace orv::gui
