#pragma once
// The record that the find and replace box hands its owner with every user action, in the message
// registered under FINDMSGSTRING (lParam points to it).
#include "platform/win/win_types.h"

namespace orv::platform::win {

inline constexpr const char* FINDMSGSTRING = "commdlg_FindReplace";

// FINDREPLACE's flags: the options the user chose, and the action that sends the message.
inline constexpr DWORD FR_DOWN = 0x0001;
inline constexpr DWORD FR_WHOLEWORD = 0x0002;
inline constexpr DWORD FR_MATCHCASE = 0x0004;
inline constexpr DWORD FR_FINDNEXT = 0x0008;
inline constexpr DWORD FR_REPLACE = 0x0010;
inline constexpr DWORD FR_REPLACEALL = 0x0020;
inline constexpr DWORD FR_DIALOGTERM = 0x0040;

struct FINDREPLACE {
    DWORD lStructSize;
    HWND hwndOwner;
    HINSTANCE hInstance;
    DWORD Flags;
    char* lpstrFindWhat;
    char* lpstrReplaceWith;
    WORD wFindWhatLen;
    WORD wReplaceWithLen;
    LPARAM lCustData;
    void* lpfnHook;
    const char* lpTemplateName;
};

}  // namespace orv::platform::win
