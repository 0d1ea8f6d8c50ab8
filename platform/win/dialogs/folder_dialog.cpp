/*
 * Shows the file system as a tree of folders and returns the chosen one as an allocated block that
 * holds its path. Each tree item carries an index into the frame's folder table, which keeps the
 * full path, and OK maps the selected item back through it. Sub-folders are read one level at a
 * time, as items expand. The caller reads the returned block with SHGetPathFromIDListEx and
 * releases it with CoTaskMemFree.
 */
#include "platform/win/dialogs/folder_dialog.h"

#include <dirent.h>
#include <sys/stat.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "platform/win/classes/window_styles.h"
#include "platform/win/controls/button.h"
#include "platform/win/controls/tree_view.h"
#include "platform/win/dialogs/dialog_frame.h"
#include "platform/win/messages/message_queue.h"

namespace orv::platform::win {

// The block behind an item-id list: the path's length, then its bytes and a zero.
struct ITEMIDLIST {
    // Counts the bytes without the closing zero, so copying the path takes `length` + 1.
    std::size_t length;
};

namespace {

// stat follows links, so a link to a folder counts as one. A link that leads back up can't cause
// endless listing, since levels are read only on expansion.
bool IsFolder(const std::string& path) {
    struct stat info {};
    return ::stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

// Names come from readdir and hold no slash, so only the root needs its own case.
std::string Join(const std::string& folder, const std::string& name) {
    return folder == "/" ? "/" + name : folder + "/" + name;
}

// The names of the folder's sub-folders in order; with `firstOnly` at most one.
std::vector<std::string> SubFolders(const std::string& folder, bool firstOnly) {
    // A folder that can't be opened gives an empty list, the same as one without sub-folders.
    std::vector<std::string> names;
    if (DIR* dir = ::opendir(folder.c_str())) {
        while (dirent* entry = ::readdir(dir)) {
            const std::string name = entry->d_name;
            if (name == "." || name == ".." || !IsFolder(Join(folder, name))) continue;
            names.push_back(name);
            // One name is enough to tell whether the folder can expand, which spares reading the
            // rest of it.
            if (firstOnly) break;
        }
        ::closedir(dir);
    }
    std::sort(names.begin(), names.end());
    return names;
}

// One allocation holds header and text: with an 8-byte header, "/usr" takes 8 + 4 + 1 = 13 bytes.
// It comes from malloc because CoTaskMemFree uses free.
PIDLIST_ABSOLUTE MakeList(const std::string& path) {
    void* block = std::malloc(sizeof(ITEMIDLIST) + path.size() + 1);
    if (block == nullptr) return nullptr;
    auto* list = static_cast<ITEMIDLIST*>(block);
    list->length = path.size();
    std::memcpy(static_cast<char*>(block) + sizeof(ITEMIDLIST), path.c_str(), path.size() + 1);
    return list;
}

const char* PathOf(PIDLIST_ABSOLUTE list) { return reinterpret_cast<const char*>(list) + sizeof(ITEMIDLIST); }

// `folders_` only grows while the dialog lives, so an index stored in a tree item stays valid.
class FolderFrame : public internal::DialogFrame {
 public:
    explicit FolderFrame(const char* text) : text_(text != nullptr ? text : "") {}
    const std::string& Chosen() const { return chosen_; }
    std::string PathOfParam(LPARAM param) const {
        // A negative parameter turns into a huge unsigned value, so the one range test below
        // covers it too.
        const auto at = static_cast<std::size_t>(param);
        return at < folders_.size() ? folders_[at].path : std::string();
    }

    int FocusId() const override { return kFolderTree; }

    void Build() override {
        HWND tree =
            AddControl(kTreeViewClass, "", WS_BORDER | WS_VSCROLL | TVS_HASLINES | TVS_LINESATROOT | TVS_SHOWSELALWAYS,
                       RECT{10, 30, 330, 300}, kFolderTree);
        AddControl(kButtonClass, "OK", BS_DEFPUSHBUTTON, RECT{150, 310, 235, 334}, IDOK);
        AddControl(kButtonClass, "Cancel", BS_PUSHBUTTON, RECT{245, 310, 330, 334}, IDCANCEL);
        if (tree == nullptr) return;
        HTREEITEM root = Insert(nullptr, "/");
        // Fills the root before expanding it, so its children are there to show; a later
        // notification for it finds it already listed.
        Fill(root, 0);
        SendMessage(tree, TVM_EXPAND, TVE_EXPAND, reinterpret_cast<LPARAM>(root));
    }

    void OnPaint(HDC dc) override { internal::DialogFramePaintText(dc, 10, 8, text_); }

    // Adds the children while the item is about to expand, before they have to be shown. The
    // answer 0 lets the expansion go on.
    LRESULT OnNotify(NMHDR* header) override {
        if (header == nullptr || header->code != TVN_ITEMEXPANDING) return 0;
        const auto* record = reinterpret_cast<const NMTREEVIEW*>(header);
        Fill(record->itemNew.hItem, record->itemNew.lParam);
        return 0;
    }

    void OnCommand(int id, int code) override {
        if (code != BN_CLICKED) return;
        if (id == IDCANCEL) End(IDCANCEL);
        if (id != IDOK) return;
        TVITEM item{};
        item.mask = TVIF_PARAM;
        // The caret is the selected item. Without one, or when its data can't be read, OK does
        // nothing and the dialog stays open.
        item.hItem = reinterpret_cast<HTREEITEM>(SendMessage(Control(kFolderTree), TVM_GETNEXTITEM, TVGN_CARET, 0));
        if (item.hItem == nullptr ||
            SendMessage(Control(kFolderTree), TVM_GETITEM, 0, reinterpret_cast<LPARAM>(&item)) == 0)
            return;
        chosen_ = PathOfParam(item.lParam);
        if (!chosen_.empty()) End(IDOK);
    }

 private:
    // One entry per tree item; `listed` records that its sub-folders have been read, so expanding
    // it again adds no duplicates.
    struct Folder {
        std::string path;
        bool listed = false;
    };

    // A tree item for the folder, its parameter the folder's index; expandable when it has a
    // sub-folder.
    HTREEITEM Insert(HTREEITEM parent, const std::string& path) {
        const std::size_t slash = path.rfind('/');
        // "/usr/lib" is shown as "lib"; the root keeps its "/", as the text after its slash is
        // empty.
        const std::string name = path == "/" ? path : path.substr(slash + 1);
        TVINSERTSTRUCT insert{};
        insert.hParent = parent;
        insert.hInsertAfter = TVI_LAST;
        insert.item.mask = TVIF_TEXT | TVIF_PARAM | TVIF_CHILDREN;
        insert.item.pszText = const_cast<char*>(name.c_str());
        // Read before the push_back below, so it equals the position of the new entry: the root
        // gets 0, the next folder 1.
        insert.item.lParam = static_cast<LPARAM>(folders_.size());
        // The children aren't inserted yet, so the tree must be told that there are some to offer
        // expansion.
        insert.item.cChildren = SubFolders(path, true).empty() ? 0 : 1;
        folders_.push_back({path, false});
        return reinterpret_cast<HTREEITEM>(
            SendMessage(Control(kFolderTree), TVM_INSERTITEM, 0, reinterpret_cast<LPARAM>(&insert)));
    }

    // Lists the folder's sub-folders under its item, once.
    void Fill(HTREEITEM item, LPARAM param) {
        const auto at = static_cast<std::size_t>(param);
        if (item == nullptr || at >= folders_.size() || folders_[at].listed) return;
        folders_[at].listed = true;
        // A copy, not a reference: Insert appends to `folders_`, which may move its entries while
        // the loop still needs the path.
        const std::string path = folders_[at].path;
        for (const auto& name : SubFolders(path, false)) Insert(item, Join(path, name));
    }

    std::string text_;
    std::vector<Folder> folders_;
    std::string chosen_;
};

}  // namespace

PIDLIST_ABSOLUTE SHBrowseForFolder(BROWSEINFO* info) {
    if (info == nullptr) return nullptr;
    // Every item of this tree is a file-system folder, so BIF_RETURNONLYFSDIRS changes nothing.
    FolderFrame frame(info->lpszTitle);
    const int answer = internal::RunModalDialog(frame, "folder", info->hwndOwner, info->lpszTitle, 340, 344);
    if (answer != IDOK) return nullptr;
    const std::string& path = frame.Chosen();
    if (info->pszDisplayName != nullptr) {
        const std::string name = path == "/" ? path : path.substr(path.rfind('/') + 1);
        // At most 259 bytes and a zero are written, so the caller's buffer must have room for 260.
        const std::size_t length = std::min<std::size_t>(name.size(), 259);
        std::memcpy(info->pszDisplayName, name.data(), length);
        info->pszDisplayName[length] = '\0';
    }
    // The block now belongs to the caller. A failed allocation gives null, just as Cancel does.
    return MakeList(path);
}

BOOL SHGetPathFromIDListEx(PIDLIST_ABSOLUTE list, char* path, DWORD size, int) {
    // The size must cover the closing zero: "/usr" needs at least 5. When it doesn't fit, nothing
    // is written.
    if (list == nullptr || path == nullptr || list->length + 1 > size) return false;
    std::memcpy(path, PathOf(list), list->length + 1);
    return true;
}

void CoTaskMemFree(void* block) { std::free(block); }

std::string FolderDialogItemPath(HWND dialog, LPARAM itemParam) {
    const auto* frame = dynamic_cast<const FolderFrame*>(internal::FrameOfDialog(dialog));
    return frame != nullptr ? frame->PathOfParam(itemParam) : std::string();
}

}  // namespace orv::platform::win
