#pragma once
// The shell's folder browser: a tree of the file system's folders from "/" (folders only, never
// files), the caller's text above it, OK and Cancel. A folder's children are listed when it is
// first expanded. OK with a folder selected ends the dialog with that folder; OK with none
// selected does nothing. The caller's text is the window's caption and the dialog line's title,
// and is shown above the tree.
#include <string>

#include "platform/win/win_types.h"

namespace orv::platform::win {

inline constexpr UINT BIF_RETURNONLYFSDIRS = 0x0001;

// An item-id list: here the absolute path of one folder. The caller frees it with CoTaskMemFree
// (or ILFree).
struct ITEMIDLIST;
using PIDLIST_ABSOLUTE = ITEMIDLIST*;

struct BROWSEINFO {
    HWND hwndOwner;
    PIDLIST_ABSOLUTE pidlRoot;  // not used: the tree starts at "/"
    char* pszDisplayName;       // null, or a buffer of 260 bytes for the chosen folder's name
    const char* lpszTitle;      // the text shown above the tree
    UINT ulFlags;
    void* lpfn;
    LPARAM lParam;
    int iImage;
};

// Runs the dialog modally: the chosen folder's item-id list, null on Cancel.
PIDLIST_ABSOLUTE SHBrowseForFolder(BROWSEINFO* info);

// Copies the list's path with its terminating zero into `path` of `size` bytes; false (and the
// buffer untouched) for a null list or buffer, or a path that does not fit.
BOOL SHGetPathFromIDListEx(PIDLIST_ABSOLUTE list, char* path, DWORD size, int flags);

// Frees a block the shell handed out; null is allowed.
void CoTaskMemFree(void* block);
inline void ILFree(PIDLIST_ABSOLUTE list) { CoTaskMemFree(list); }

// The tree control, for scripts.
inline constexpr int kFolderTree = 0x3741;

// The folder of a tree item of a folder dialog (scripts); empty for none.
std::string FolderDialogItemPath(HWND dialog, LPARAM itemParam);

}  // namespace orv::platform::win
