/*
 * Runs the modeless find and replace boxes, which answer their owner by messages instead of a
 * return value. Open checks the record, allocates a FindFrame and returns its window; after that,
 * each press writes the fields and options into the caller's record and sends it synchronously.
 * The frame frees itself once its window is gone, but the owner may destroy the box from inside a
 * send. OnGone then only marks the frame, and the outermost Send deletes it.
 */
#include "platform/win/dialogs/find_dialog.h"

#include <cstring>
#include <string>

#include "platform/win/classes/window_styles.h"
#include "platform/win/controls/button.h"
#include "platform/win/dialogs/dialog_frame.h"
#include "platform/win/messages/control_notifications.h"
#include "platform/win/messages/display_ports.h"
#include "platform/win/messages/message_queue.h"
#include "platform/win/messages/registered_message.h"
#include "platform/win/windows/window.h"
#include "platform/win/windows/window_activation.h"

namespace orv::platform::win {
namespace {

// The two masks are cleared before new bits go in, so stale options and presses vanish while the
// caller's other flags survive.
constexpr DWORD kOptions = FR_DOWN | FR_WHOLEWORD | FR_MATCHCASE;
constexpr DWORD kPresses = FR_FINDNEXT | FR_REPLACE | FR_REPLACEALL | FR_DIALOGTERM;

// Cuts the text to fit and always ends it with a zero: "search" into a size of 5 copies 4 bytes,
// "sear", then the zero. A missing or zero-sized buffer is left alone.
void CopyInto(char* buffer, WORD size, const std::string& text) {
    if (buffer == nullptr || size == 0) return;
    const std::size_t n = text.size() < size ? text.size() : size - 1u;
    std::memcpy(buffer, text.data(), n);
    buffer[n] = '\0';
}

// Lives from its creation until its window is gone and no press of it is still being sent: an owner
// that destroys the box while handling a press frees it only when that press returns here.
class FindFrame : public internal::DialogFrame {
 public:
    FindFrame(FINDREPLACE& record, bool replace) : record_(record), replace_(replace) {}

    bool opening = true;  // a window that fails while being made leaves the freeing to Open

    void Build() override {
        const DWORD flags = record_.Flags;
        AddLabel(10, 12, "Find what:");
        AddTextField(*this, RECT{100, 8, 300, 30}, kFindWhat,
                     record_.lpstrFindWhat != nullptr ? record_.lpstrFindWhat : "");
        // Top of the option rows: 40 in the find box, 72 in the replace box, where the second
        // field takes the space above.
        int y = 40;
        if (replace_) {
            AddLabel(10, 44, "Replace with:");
            AddTextField(*this, RECT{100, 40, 300, 62}, kReplaceWith,
                         record_.lpstrReplaceWith != nullptr ? record_.lpstrReplaceWith : "");
            y = 72;
        }
        AddControl(kButtonClass, "Match whole word only", BS_AUTOCHECKBOX, RECT{10, y, 200, y + 20}, kFindMatchWord);
        AddControl(kButtonClass, "Match case", BS_AUTOCHECKBOX, RECT{10, y + 24, 200, y + 44}, kFindMatchCase);
        if (flags & FR_WHOLEWORD) SendMessage(Control(kFindMatchWord), BM_SETCHECK, BST_CHECKED, 0);
        if (flags & FR_MATCHCASE) SendMessage(Control(kFindMatchCase), BM_SETCHECK, BST_CHECKED, 0);
        if (!replace_) {
            AddLabel(210, y - 16, "Direction");
            AddControl(kButtonClass, "Up", BS_AUTORADIOBUTTON, RECT{210, y, 260, y + 20}, kFindUp);
            AddControl(kButtonClass, "Down", BS_AUTORADIOBUTTON, RECT{210, y + 24, 280, y + 44}, kFindDown);
            // Checks exactly one of the two directions, so the pair never opens blank.
            SendMessage(Control((flags & FR_DOWN) ? kFindDown : kFindUp), BM_SETCHECK, BST_CHECKED, 0);
        }
        AddControl(kButtonClass, "Find Next", BS_DEFPUSHBUTTON, RECT{310, 8, 400, 30}, kFindNext);
        if (replace_) {
            AddControl(kButtonClass, "Replace", BS_PUSHBUTTON, RECT{310, 36, 400, 58}, kReplaceOne);
            AddControl(kButtonClass, "Replace All", BS_PUSHBUTTON, RECT{310, 64, 400, 86}, kReplaceAllButton);
        }
        AddControl(kButtonClass, "Cancel", BS_PUSHBUTTON, RECT{310, replace_ ? 92 : 36, 400, replace_ ? 114 : 58},
                   IDCANCEL);
    }

    void OnCommand(int id, int code) override {
        // Press and Close may free this object, so no member may be read after them. The IDs
        // differ, so once one has matched, the later tests stop at `id` before reaching
        // `replace_`.
        if (code != BN_CLICKED) return;
        if (id == kFindNext) Press(FR_FINDNEXT);
        if (id == kReplaceOne && replace_) Press(FR_REPLACE);
        if (id == kReplaceAllButton && replace_) Press(FR_REPLACEALL);
        if (id == IDCANCEL) Close();
    }
    void OnCloseBox() override { Close(); }

    // Deletes the frame at once unless Open or a Send further up the stack still uses it; that
    // caller then does the freeing.
    void OnGone() override {
        if (sending_ > 0 || opening)
            gone_ = true;
        else
            delete this;
    }

 private:
    bool Checked(int id) const { return SendMessage(Control(id), BM_GETCHECK, 0, 0) == BST_CHECKED; }

    // Fills the record before sending, because the owner reads it while handling the message. Find
    // Next with Down and "Match case" set gives FR_DOWN, FR_MATCHCASE and FR_FINDNEXT.
    void Press(DWORD press) {
        CopyInto(record_.lpstrFindWhat, record_.wFindWhatLen, internal::ControlText(Control(kFindWhat)));
        if (replace_)
            CopyInto(record_.lpstrReplaceWith, record_.wReplaceWithLen, internal::ControlText(Control(kReplaceWith)));
        DWORD options = 0;
        // The replace box has no direction buttons to ask, so down is set for it here.
        if (replace_ || Checked(kFindDown)) options |= FR_DOWN;
        if (Checked(kFindMatchWord)) options |= FR_WHOLEWORD;
        if (Checked(kFindMatchCase)) options |= FR_MATCHCASE;
        record_.Flags = (record_.Flags & ~(kOptions | kPresses)) | options | press;
        // Stays last: the frame may be gone when it returns.
        Send();
    }

    void Close() {
        // Kept in a local because the owner may destroy the window during the send, after which
        // `hwnd` no longer names it.
        HWND window = hwnd;
        record_.Flags = (record_.Flags & ~(kOptions | kPresses)) | FR_DIALOGTERM;
        if (Send()) return;  // freed
        // Destroying the window leads to OnGone, which may delete this object, so nothing follows.
        if (window != nullptr && IsWindow(window)) DestroyWindow(window);
    }

    // Sends the record to its owner; true when the box was freed meanwhile (this is gone then).
    bool Send() {
        static const UINT message = RegisterWindowMessage(FINDMSGSTRING);
        // A count instead of a flag, because the owner's handler can trigger another press. With
        // two sends running, the inner one returns at 1 and frees nothing; the outer one reaches 0
        // and deletes.
        ++sending_;
        SendMessage(record_.hwndOwner, message, 0, reinterpret_cast<LPARAM>(&record_));
        --sending_;
        if (gone_ && sending_ == 0) {
            delete this;
            return true;
        }
        return false;
    }

    FINDREPLACE& record_;
    bool replace_;
    int sending_ = 0;
    bool gone_ = false;
};

HWND Open(FINDREPLACE* record, bool replace) {
    if (record == nullptr || record->hwndOwner == nullptr || !IsWindow(record->hwndOwner) ||
        record->lpstrFindWhat == nullptr || record->wFindWhatLen == 0)
        return nullptr;
    const char* title = replace ? "Replace" : "Find";
    internal::WriteDialogLine(replace ? "replace" : "find", title);
    // On the heap because the box outlives this call; once open, it is freed by OnGone or Send.
    auto* frame = new FindFrame(*record, replace);
    const bool made = frame->Open(record->hwndOwner, title, 410, replace ? 122 : 100);
    // Cleared only after the window is made. If making it failed, OnGone has at most marked the
    // frame, so the delete below is the only one.
    frame->opening = false;
    if (!made) {
        delete frame;
        return nullptr;
    }
    // A person types the text to find at once.
    if (GetDisplayPorts().interactive()) SetFocus(frame->Control(kFindWhat));
    return frame->hwnd;
}

}  // namespace

HWND FindText(FINDREPLACE* record) { return Open(record, false); }
HWND ReplaceText(FINDREPLACE* record) { return Open(record, true); }

}  // namespace orv::platform::win
