#pragma once
// The modeless find box and find-and-replace box. The find box has the find field, "Match whole
// word only", "Match case", the direction (Up, Down) and Find Next; the replace box has the find
// and replace fields, the two options and Find Next, Replace and Replace All, and always searches
// down. Each press copies the fields into the caller's record (cut to its buffers), sets its flags
// to the options and the press (FR_FINDNEXT, FR_REPLACE, FR_REPLACEALL) and sends the message
// registered as FINDMSGSTRING to the record's owner with the record's address; Cancel and the close
// button send FR_DIALOGTERM alone and then destroy the box unless the owner already did. The record
// must live as long as the box. The box takes no script: tests drive it directly. With a person at
// the display the find field has the focus when it opens, and Return (Find Next) and Escape
// (Cancel) reach it through IsDialogMessage, which the class library's message pump calls.
#include "platform/win/messages/find_replace.h"
#include "platform/win/win_types.h"

namespace orv::platform::win {

// Make the box (visible, owned by the record's owner) and return its window; null without a record,
// an owner or a find buffer.
HWND FindText(FINDREPLACE* record);
HWND ReplaceText(FINDREPLACE* record);

// The controls, for scripts.
inline constexpr int kFindWhat = 1152;
inline constexpr int kReplaceWith = 1153;
inline constexpr int kFindMatchWord = 1040;
inline constexpr int kFindMatchCase = 1041;
inline constexpr int kFindUp = 1056;
inline constexpr int kFindDown = 1057;
inline constexpr int kFindNext = 1;  // IDOK
inline constexpr int kReplaceOne = 1024;
inline constexpr int kReplaceAllButton = 1025;

}  // namespace orv::platform::win
