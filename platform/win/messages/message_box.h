#pragma once
// Message boxes: each box is written to standard error as one line (caption, icon, buttons, text).
// An answer a test queued answers it at once; else, with a person at the display (the display
// port's `interactive`), the box is a modal window that waits for a button (dialogs/
// message_box_window.h); else it is answered at once with its first button.
#include "platform/win/win_types.h"

namespace orv::platform::win {

// Button sets (low 4 bits of the type).
inline constexpr unsigned MB_OK = 0x0;
inline constexpr unsigned MB_OKCANCEL = 0x1;
inline constexpr unsigned MB_ABORTRETRYIGNORE = 0x2;
inline constexpr unsigned MB_YESNOCANCEL = 0x3;
inline constexpr unsigned MB_YESNO = 0x4;
inline constexpr unsigned MB_RETRYCANCEL = 0x5;
// Icons (bits 4 to 7).
inline constexpr unsigned MB_ICONERROR = 0x10;
inline constexpr unsigned MB_ICONQUESTION = 0x20;
inline constexpr unsigned MB_ICONWARNING = 0x30;
inline constexpr unsigned MB_ICONINFORMATION = 0x40;
// Modality and placement: the window of a box disables its owner, with MB_TASKMODAL every top-level
// window of the thread, and is topmost with MB_TOPMOST; LastMessageBox reports them.
inline constexpr unsigned MB_TASKMODAL = 0x2000;
inline constexpr unsigned MB_SETFOREGROUND = 0x10000;
inline constexpr unsigned MB_TOPMOST = 0x40000;

// Answers.
inline constexpr int IDOK = 1;
inline constexpr int IDCANCEL = 2;
inline constexpr int IDABORT = 3;
inline constexpr int IDRETRY = 4;
inline constexpr int IDIGNORE = 5;
inline constexpr int IDYES = 6;
inline constexpr int IDNO = 7;
inline constexpr int IDCLOSE = 8;
inline constexpr int IDHELP = 9;
inline constexpr int IDTRYAGAIN = 10;
inline constexpr int IDCONTINUE = 11;

int MessageBoxA(HWND owner, const char* text, const char* caption, unsigned type);

// Writes the line a box shows, and nothing else: no answer, no waiting. Async-signal-safe.
void WriteMessageBoxLine(const char* text, const char* caption, unsigned type);

// Makes the next box return `answer` instead of its first button or a person's choice (tests).
void QueueMessageBoxAnswer(int answer);

// Drops every queued answer (tests).
void ClearMessageBoxAnswers();

// The owner and the full type word of the last box shown, which the one-line form leaves out
// (tests).
struct ShownMessageBox {
    HWND owner = nullptr;
    unsigned type = 0;
};
ShownMessageBox LastMessageBox();

}  // namespace orv::platform::win
