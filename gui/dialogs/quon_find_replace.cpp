#include "gui/dialogs/quon_find_replace.h"

#include "gui/windows/objects/quon_wnd.h"
#include "gui/windows/objects/window_callbacks.h"
#include "gui/windows/procedure/notifications.h"
#include "gui/windows/window_ports.h"
#include "platform/win/messages/message_queue.h"
#include "platform/win/windows/window.h"
#include "services/input/input_state.h"

namespace orv::gui {

namespace win = platform::win;

CQuonFindReplace::CQuonFindReplace() { ResetFindReplaceState(*this); }

void CQuonFindReplace::PostNcDestroy() {
    // A box whose window went some other way than through its owner leaves no trace in the owner.
    if (owner != nullptr && owner->findReplace == this) owner->findReplace = nullptr;
    if (reporting > 0)
        windowGone = true;
    else
        delete this;
}

void ResetFindReplaceState(CQuonFindReplace& box) {
    box.lastAction = 0;
    box.findText.clear();
    box.replaceText.clear();
    box.wholeWord = false;
    box.matchCase = false;
    box.searchDown = true;
}

namespace {

// Destroys the box's window; the box object goes with it (or after the report that is running).
void DestroyBoxWindow(CQuonFindReplace* box) {
    if (box == nullptr) return;
    if (win::HWND hwnd = box->GetSafeHwnd(); hwnd != nullptr && win::IsWindow(hwnd)) win::DestroyWindow(hwnd);
}

}  // namespace

void CreateFindReplaceBox(CQuonWnd* window, bool findOnly) {
    if (window == nullptr) return;
    auto* box = new CQuonFindReplace();
    if (box->Create(findOnly, "", "", 0, window)) {
        if (CQuonFindReplace* old = window->findReplace) {
            window->findReplace = nullptr;
            DestroyBoxWindow(old);
        }
        window->findReplace = box;
        box->owner = window;
        box->replaceBox = !findOnly;
    } else {
        delete box;
    }
    services::input::ClearDownStates(0);
    services::input::ClearDownStates(window->Handle());
}

void CloseFindReplaceBox(CQuonWnd& window) {
    CQuonFindReplace* box = window.findReplace;
    if (box == nullptr || box->owner == nullptr) return;
    win::FINDREPLACE record{};
    record.Flags = win::FR_DIALOGTERM;
    win::SendMessage(box->owner->GetSafeHwnd(), FindReplaceMessage(), 0, reinterpret_cast<win::LPARAM>(&record));
}

void ReportFindReplace(CQuonWnd& window, const FindReplaceReport& report) {
    CQuonFindReplace* box = window.findReplace;
    if (box == nullptr) return;
    ResetFindReplaceState(*box);
    box->lastAction = report.action;
    bool changed = false;
    if (report.findText != nullptr) {
        box->findText = report.findText;
        changed = true;
    }
    if (report.replaceText != nullptr) {
        box->replaceText = report.replaceText;
        changed = true;
    }
    if (!changed) return;
    box->searchDown = report.searchDown;
    box->matchCase = report.matchCase;
    box->wholeWord = report.wholeWord;
    FindReplaceCallback call = box->callback;
    if (call == nullptr) return;
    // The callback may close the box, make a new one or ask to kill the owner: the box waits for
    // the end of this report before it is freed, and the owner's kill is refused during the
    // guarded call.
    ++box->reporting;
    GuardedWindowCallback(window, [&] { call(window.Handle()); });
    --box->reporting;
    if (box->windowGone && box->reporting == 0) delete box;
}

void DestroyFindReplaceBox(CQuonWnd& window) {
    CQuonFindReplace* box = window.findReplace;
    window.findReplace = nullptr;
    DestroyBoxWindow(box);
}

}  // namespace orv::gui
