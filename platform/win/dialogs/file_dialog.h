#pragma once
// The open and save file dialogs: the folder shown at the top, a list of its folders ("name/", with
// ".." first below the root) and of its files that match the chosen filter, the filter list and the
// name field. Choosing a list entry puts its name into the field; OK with a folder's name (or "..")
// opens that folder, with a file's name ends the dialog with that file's path (a name starting with
// "/" is a path of its own). The save dialog adds the default extension to a name without one when
// that text is not empty, and with OFN_OVERWRITEPROMPT asks through a message box (Yes, No) before
// naming a file that exists. A dialog given no initial folder, or one that does not exist, opens
// where the last file dialog ended, at first in the current directory. On OK the current directory
// becomes the chosen file's folder unless OFN_NOCHANGEDIR.
#include <string>

#include "platform/win/win_types.h"

namespace orv::platform::win {

inline constexpr DWORD OFN_OVERWRITEPROMPT = 0x2;
inline constexpr DWORD OFN_HIDEREADONLY = 0x4;
inline constexpr DWORD OFN_NOCHANGEDIR = 0x8;

struct OPENFILENAME {
    DWORD lStructSize;
    HWND hwndOwner;
    HINSTANCE hInstance;
    const char* lpstrFilter;  // description and pattern list pairs, each ended by '\0', the list by a second '\0'
    char* lpstrCustomFilter;
    DWORD nMaxCustFilter;
    DWORD nFilterIndex;  // 1-based; 0 counts as 1
    char* lpstrFile;     // in: the initial name; out: the chosen path
    DWORD nMaxFile;      // the size of lpstrFile
    char* lpstrFileTitle;
    DWORD nMaxFileTitle;
    const char* lpstrInitialDir;
    const char* lpstrTitle;  // null or empty: "Open" or "Save As"
    DWORD Flags;
    WORD nFileOffset;     // out: where the name starts in lpstrFile
    WORD nFileExtension;  // out: where the extension starts (0: none)
    const char* lpstrDefExt;
    LPARAM lCustData;
    void* lpfnHook;
    const char* lpTemplateName;
};

// Run the dialogs modally: true with the chosen path in lpstrFile on OK; false on Cancel or when
// the path does not fit nMaxFile.
BOOL GetOpenFileName(OPENFILENAME* ofn);
BOOL GetSaveFileName(OPENFILENAME* ofn);

// The controls, for scripts.
inline constexpr int kFileList = 1120;
inline constexpr int kFileFilter = 1136;
inline constexpr int kFileName = 1152;

// The folder a file dialog shows (scripts); empty for a window that is none.
std::string FileDialogFolder(HWND dialog);

// Sets the folder that the last file dialog ended in (empty before the first), where the next dialog
// without a folder of its own starts; for tests.
void SetLastFileDialogFolder(const char* folder);

}  // namespace orv::platform::win
