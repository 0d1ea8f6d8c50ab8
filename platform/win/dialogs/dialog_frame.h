#pragma once
// The frame the common dialogs and the message box share: a top-level window of the class
// "OrvCommonDialog" with the button face as background, child controls by ID, painted labels, and
// the modal run that takes the queued scripts or, with a person at the display, waits for them.
// Internal to platform/win/dialogs.
#include <map>
#include <set>
#include <string>
#include <vector>

#include "platform/win/messages/control_notifications.h"
#include "platform/win/messages/message_box.h"
#include "platform/win/win_types.h"

namespace orv::platform::win::internal {

class DialogFrame {
 public:
    virtual ~DialogFrame() = default;

    HWND hwnd = nullptr;
    int result = 0;  // IDOK or IDCANCEL once ended
    bool ended = false;
    // Set before Open when a person answers the dialog: the window opens centred on its owner (on
    // the screen without one) instead of at the place the scripts know, with the focus on FocusId,
    // and leaves its first messages to RunDialogLoop. The extended styles of the window.
    bool forPerson = false;
    DWORD exStyle = 0;

    // Makes the window (owned by `owner`) with its title and client size, then calls Build.
    bool Open(HWND owner, const char* title, int width, int height, DWORD extraStyle = 0);
    HWND AddControl(const char* className, const char* text, DWORD style, RECT rect, int id);
    void AddLabel(int x, int y, const std::string& text);
    void End(int answer);
    HWND Control(int id) const;

    // The dialog's own parts.
    virtual void Build() = 0;
    virtual void OnCommand(int id, int code) = 0;
    // WM_NOTIFY from a control; the answer goes back to it.
    virtual LRESULT OnNotify(NMHDR*) { return 0; }
    virtual void OnPaint(HDC) {}
    virtual void OnLeftPress(POINT) {}
    // WM_CLOSE (the close button): Cancel unless overridden.
    virtual void OnCloseBox() { End(IDCANCEL); }
    // The window is gone (WM_NCDESTROY); the frame no longer names it.
    virtual void OnGone() {}
    // The control that has the focus when the dialog opens for a person, and the button that Return
    // presses while the focus is on no push button.
    virtual int FocusId() const { return IDOK; }
    virtual int DefaultId() const { return IDOK; }
    // Escape: the Cancel button unless overridden.
    virtual void OnEscape() { PressButton(IDCANCEL); }

    // Clicks the button of that ID (BM_CLICK) when it is there and enabled.
    void PressButton(int id);
    // Return: the push button that has the focus, else the default one.
    void PressReturn();

 private:
    friend LRESULT DialogFrameProcedure(HWND, UINT, WPARAM, LPARAM);
    std::map<int, HWND> controls_;
    std::set<HWND> pushButtons_;
    struct Label {
        int x, y;
        std::string text;
    };
    std::vector<Label> labels_;
};

LRESULT DialogFrameProcedure(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);

// The frame of a common dialog's window; null for any other window.
DialogFrame* FrameOfDialog(HWND hwnd);

// Writes the dialog's line to standard error.
void WriteDialogLine(const char* kind, const char* title);

// The modal run: the line, then the next script; the frame is opened over the disabled owner, the
// script runs, and the window goes. Without a script, a person at the display (the display port's
// `interactive`) answers the dialog, opened centred, in RunDialogLoop; with neither it ends at once
// as Cancel without a window. IDOK or IDCANCEL.
int RunModalDialog(DialogFrame& frame, const char* kind, HWND owner, const char* title, int width, int height);

// Runs the calling thread's messages until the frame ends or its window goes, giving the frame
// Return and Escape (IsDialogMessage) and waiting for input as GetMessage does. WM_QUIT ends the
// loop and is posted again for the program's own loop. The frame's answer, IDCANCEL when it did
// not end.
int RunDialogLoop(DialogFrame& frame);

// Disables the owner (with `wholeThread`, every top-level window of the calling thread) for a modal
// window's time and returns the windows it disabled, which EnableWindows enables again (those still
// there).
std::vector<HWND> DisableWindows(HWND owner, bool wholeThread);
void EnableWindows(const std::vector<HWND>& windows);

// Text in the GUI font at a client point of a dialog being painted.
void DialogFramePaintText(HDC dc, int x, int y, const std::string& text);

// The text of a control (a field's contents).
std::string ControlText(HWND control);
void SetControlText(HWND control, const std::string& text);
// A single-line text field (a rich edit that reports its changes).
HWND AddTextField(DialogFrame& frame, RECT rect, int id, const std::string& text = "");

}  // namespace orv::platform::win::internal
