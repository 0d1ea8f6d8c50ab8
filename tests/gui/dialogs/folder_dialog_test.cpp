// The folder box through its command, driven by scripts: a folder picked by clicks in the tree,
// Cancel, a path longer than 260 bytes and the current directory afterwards.

#include "platform/win/dialogs/folder_dialog.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>

#include "platform/clock/engine_clock.h"
#include "platform/win/controls/scroll_bar.h"
#include "platform/win/controls/tree_view.h"
#include "platform/win/dialogs/dialog_script.h"
#include "platform/win/input/input_injection.h"
#include "platform/win/input/input_messages.h"
#include "platform/win/messages/message_queue.h"
#include "platform/win/messages/window_messages.h"
#include "platform/win/placement/window_coordinates.h"
#include "platform/win/windows/window.h"
#include "tests/gui/dialogs/dialog_fixture.h"
#include "tests/support/system/scratch_folder.h"

namespace orv::gui {
namespace {

namespace win = platform::win;
namespace fs = std::filesystem;

class FolderDialog : public test::DialogFixture {
 protected:
    void SetUp() override {
        DialogFixture::SetUp();
        root = scratch.path();
        fs::create_directories(root / "work");
        fs::create_directories(root / "pick" / "inner");
        std::ofstream(root / "pick" / "a file") << "x";
        saved = fs::current_path();
        fs::current_path(root / "work");
    }
    void TearDown() override {
        fs::current_path(saved);
        DialogFixture::TearDown();
    }

    static win::HWND Tree(win::HWND dialog) { return win::GetDlgItem(dialog, win::kFolderTree); }

    // The child of `parent` (null: the top level) with this text; null for none.
    static win::HTREEITEM Child(win::HWND dialog, win::HTREEITEM parent, const std::string& text) {
        win::HWND tree = Tree(dialog);
        auto item = reinterpret_cast<win::HTREEITEM>(
            parent == nullptr
                ? win::SendMessage(tree, win::TVM_GETNEXTITEM, win::TVGN_ROOT, 0)
                : win::SendMessage(tree, win::TVM_GETNEXTITEM, win::TVGN_CHILD, reinterpret_cast<win::LPARAM>(parent)));
        for (; item != nullptr; item = reinterpret_cast<win::HTREEITEM>(win::SendMessage(
                                    tree, win::TVM_GETNEXTITEM, win::TVGN_NEXT, reinterpret_cast<win::LPARAM>(item)))) {
            char buffer[256] = {};
            win::TVITEM record{};
            record.mask = win::TVIF_TEXT;
            record.hItem = item;
            record.pszText = buffer;
            record.cchTextMax = sizeof buffer;
            win::SendMessage(tree, win::TVM_GETITEM, 0, reinterpret_cast<win::LPARAM>(&record));
            if (text == buffer) return item;
        }
        return nullptr;
    }
    static std::vector<std::string> Children(win::HWND dialog, win::HTREEITEM parent) {
        std::vector<std::string> names;
        win::HWND tree = Tree(dialog);
        for (auto item = reinterpret_cast<win::HTREEITEM>(
                 win::SendMessage(tree, win::TVM_GETNEXTITEM, win::TVGN_CHILD, reinterpret_cast<win::LPARAM>(parent)));
             item != nullptr; item = reinterpret_cast<win::HTREEITEM>(win::SendMessage(
                                  tree, win::TVM_GETNEXTITEM, win::TVGN_NEXT, reinterpret_cast<win::LPARAM>(item)))) {
            char buffer[256] = {};
            win::TVITEM record{};
            record.mask = win::TVIF_TEXT;
            record.hItem = item;
            record.pszText = buffer;
            record.cchTextMax = sizeof buffer;
            win::SendMessage(tree, win::TVM_GETITEM, 0, reinterpret_cast<win::LPARAM>(&record));
            names.emplace_back(buffer);
        }
        return names;
    }

    // A click (two for a double click) on the item's row, scrolling the tree's bar down until
    // the row is in view.
    static void ClickItem(win::HWND dialog, win::HTREEITEM item, bool twice) {
        win::HWND tree = Tree(dialog);
        win::RECT client{};
        win::GetClientRect(tree, &client);
        win::RECT rect{};
        for (int step = 0; step < 1000; ++step) {
            std::memcpy(&rect, &item, sizeof item);
            ASSERT_NE(win::SendMessage(tree, win::TVM_GETITEMRECT, 1, reinterpret_cast<win::LPARAM>(&rect)), 0);
            if (rect.top >= 0 && rect.bottom <= client.bottom) break;
            win::SendMessage(tree, win::WM_VSCROLL, win::SB_LINEDOWN, 0);
        }
        platform::clock::AdvanceTestClock(win::kDoubleClickMs + 1);
        ClickAt(tree, rect.left + 4, (rect.top + rect.bottom) / 2);
        if (twice) ClickAt(tree, rect.left + 4, (rect.top + rect.bottom) / 2);
    }

    static bool Expanded(win::HWND dialog, win::HTREEITEM item) {
        win::TVITEM record{};
        record.mask = win::TVIF_STATE;
        record.hItem = item;
        win::SendMessage(Tree(dialog), win::TVM_GETITEM, 0, reinterpret_cast<win::LPARAM>(&record));
        return (record.state & win::TVIS_EXPANDED) != 0;
    }

    // Opens each part of the absolute path from the root by double clicks (the root is open from
    // the start) and selects the last by a click; the item of the last part.
    static win::HTREEITEM ClickDownTo(win::HWND dialog, const fs::path& path) {
        win::HTREEITEM item = Child(dialog, nullptr, "/");
        fs::path walked = "/";
        for (const auto& part : path.relative_path()) {
            if (!Expanded(dialog, item)) ClickItem(dialog, item, true);
            EXPECT_TRUE(Expanded(dialog, item)) << walked;
            item = Child(dialog, item, part.string());
            EXPECT_NE(item, nullptr) << "no " << part << " under " << walked;
            if (item == nullptr) return nullptr;
            walked /= part;
        }
        ClickItem(dialog, item, false);
        return item;
    }

    // MakeDialogFolderBox with the cell first set to a marker: the text given, or "<nothing>".
    std::string Pick() {
        char marker[] = "<nothing>";
        char* result = marker;
        cmd.MakeDialogFolderBox(&result, 0);
        return result == marker ? std::string(marker) : Text(result);
    }

    // The folders the boxes show; removed with the fixture, after TearDown has left them, also when
    // a step of the test or of TearDown failed.
    const test::ScratchFolder scratch;
    fs::path root;
    fs::path saved;
};

TEST_F(FolderDialog, FolderPickedByClicksInTheTreeListsFoldersOnly) {
    std::vector<std::string> listed;
    Script([&](win::HWND dialog) {
        win::HTREEITEM pick = ClickDownTo(dialog, root / "pick");
        ASSERT_NE(pick, nullptr);
        // Children are listed once the folder opens: the folder, not the file.
        ClickItem(dialog, pick, true);
        listed = Children(dialog, pick);
        ClickItem(dialog, Child(dialog, pick, "inner"), false);
        Shot(dialog, "dialog_folder.png");
        PressOk(dialog);
    });
    testing::internal::CaptureStderr();
    EXPECT_EQ(Pick(), (root / "pick" / "inner").string());
    const std::string lines = testing::internal::GetCapturedStderr();
    EXPECT_NE(lines.find("[Dialog] kind=folder title=\"Select Folder\""), std::string::npos) << lines;
    EXPECT_EQ(listed, std::vector<std::string>{"inner"});
    // The tree's directory walk and the dialog left the current directory alone.
    EXPECT_EQ(fs::current_path(), root / "work");
}

TEST_F(FolderDialog, CancelOrNoScriptWritesNothingAndOkWithoutSelectionKeepsTheBoxUp) {
    cmd.SetFolderBoxTitle("Where to?");
    testing::internal::CaptureStderr();
    EXPECT_EQ(Pick(), "<nothing>");  // nothing queued: Cancel at once
    EXPECT_NE(testing::internal::GetCapturedStderr().find("[Dialog] kind=folder title=\"Where to?\""),
              std::string::npos);
    bool stillUp = false;
    Script([&](win::HWND dialog) {
        ClickDownTo(dialog, root / "pick");
        win::SendMessage(Tree(dialog), win::TVM_SELECTITEM, win::TVGN_CARET, 0);
        PressOk(dialog);  // nothing selected: nothing happens
        stillUp = win::IsWindow(dialog) && win::GetDlgItem(dialog, win::kFolderTree) != nullptr;
        PressCancel(dialog);
    });
    EXPECT_EQ(Pick(), "<nothing>");
    EXPECT_TRUE(stillUp);
    EXPECT_EQ(fs::current_path(), root / "work");
}

TEST_F(FolderDialog, PathLongerThan260BytesComesBackWhole) {
    fs::path deep = root;
    for (int level = 0; level < 12; ++level) deep /= "a-folder-name-of-some-length-" + std::to_string(level);
    fs::create_directories(deep);
    ASSERT_GT(deep.string().size(), 300u);
    Script([&](win::HWND dialog) {
        ASSERT_NE(ClickDownTo(dialog, deep), nullptr);
        PressOk(dialog);
    });
    EXPECT_EQ(Pick(), deep.string());
    EXPECT_EQ(fs::current_path(), root / "work");
}

TEST_F(FolderDialog, ItemIdListPathIsReadOnlyIntoABufferItFits) {
    Script([&](win::HWND dialog) {
        ClickDownTo(dialog, root / "pick");
        PressOk(dialog);
    });
    const std::string title = "t";
    win::BROWSEINFO info{};
    info.lpszTitle = title.c_str();
    info.ulFlags = win::BIF_RETURNONLYFSDIRS;
    win::PIDLIST_ABSOLUTE list = win::SHBrowseForFolder(&info);
    ASSERT_NE(list, nullptr);
    const std::string path = (root / "pick").string();
    std::string buffer(path.size(), '#');  // one byte short of the zero
    EXPECT_FALSE(win::SHGetPathFromIDListEx(list, buffer.data(), static_cast<win::DWORD>(buffer.size()), 0));
    EXPECT_EQ(buffer, std::string(path.size(), '#'));
    buffer.assign(path.size() + 1, '#');
    EXPECT_TRUE(win::SHGetPathFromIDListEx(list, buffer.data(), static_cast<win::DWORD>(buffer.size()), 0));
    EXPECT_EQ(std::string(buffer.c_str()), path);
    EXPECT_FALSE(win::SHGetPathFromIDListEx(nullptr, buffer.data(), 4096, 0));
    win::ILFree(list);
}

}  // namespace
}  // namespace orv::gui
