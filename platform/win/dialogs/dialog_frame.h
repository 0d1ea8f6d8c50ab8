#pragma once
// The frame the common dialogs share: a top-level window of the class "OrvCommonDialog" with the
// button face as background, child controls by ID, painted labels, and the modal run that takes
// the queued scripts. Internal to platform/win/dialogs.
#include <map>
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

 private:
    friend LRESULT DialogFrameProcedure(HWND, UINT, WPARAM, LPARAM);
    std::map<int, HWND> controls_;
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

// The modal run: the line, then the next script (none: Cancel at once without a window); the frame
// is opened over the disabled owner, the script runs, and the window goes. IDOK or IDCANCEL.
int RunModalDialog(DialogFrame& frame, const char* kind, HWND owner, const char* title, int width, int height);

// Text in the GUI font at a client point of a dialog being painted.
void DialogFramePaintText(HDC dc, int x, int y, const std::string& text);

// The text of a control (a field's contents).
std::string ControlText(HWND control);
void SetControlText(HWND control, const std::string& text);
// A single-line text field (a rich edit that reports its changes).
HWND AddTextField(DialogFrame& frame, RECT rect, int id, const std::string& text = "");

}  // namespace orv::platform::win::internal
