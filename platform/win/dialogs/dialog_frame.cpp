/*
 * Provides the window, controls and modal run that the common dialogs share. RunModalDialog
 * disables the owner, opens the frame and lets either a queued script or RunDialogLoop drive it
 * until End records an answer. Opening passes the frame through the creation parameter to
 * DialogFrameProcedure, which from then on turns messages into calls of the frame's virtual
 * methods. The frame object and its window have separate lives: the map of frames and the window's
 * user data link them from WM_NCCREATE to WM_NCDESTROY.
 */
#include "platform/win/dialogs/dialog_frame.h"

#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <deque>
#include <map>
#include <utility>

#include "platform/gdi/device_context.h"
#include "platform/gdi/drawing_objects.h"
#include "platform/gdi/text.h"
#include "platform/win/classes/window_class.h"
#include "platform/win/classes/window_data.h"
#include "platform/win/classes/window_styles.h"
#include "platform/win/controls/button.h"
#include "platform/win/controls/control_look.h"
#include "platform/win/controls/richedit/rich_edit.h"
#include "platform/win/dialogs/dialog_script.h"
#include "platform/win/input/input_injection.h"
#include "platform/win/input/input_messages.h"
#include "platform/win/messages/def_window_proc.h"
#include "platform/win/messages/display_ports.h"
#include "platform/win/messages/message_queue.h"
#include "platform/win/messages/window_messages.h"
#include "platform/win/painting/painting.h"
#include "platform/win/placement/window_coordinates.h"
#include "platform/win/placement/window_placement.h"
#include "platform/win/placement/window_show_state.h"
#include "platform/win/system/process.h"
#include "platform/win/system/system_metrics.h"
#include "platform/win/windows/window.h"
#include "platform/win/windows/window_activation.h"
#include "platform/win/windows/window_relations.h"
#include "platform/win/windows/window_state_internal.h"
#include "platform/win/windows/window_text.h"

namespace orv::platform::win {
namespace {

constexpr const char* kDialogClass = "OrvCommonDialog";

// First in, first out: each modal run takes one script from the front, so scripts must be queued
// in the order their dialogs will open.
std::deque<DialogScript>& Scripts() {
    static std::deque<DialogScript> scripts;
    return scripts;
}

// The static is initialised once, so the class is registered on the first open and a failure is
// remembered as well.
bool RegisterFrameClass() {
    static const bool registered = [] {
        WNDCLASS wc{};
        wc.lpfnWndProc = &internal::DialogFrameProcedure;
        wc.hbrBackground = GetSysColorBrush(COLOR_BTNFACE);
        wc.lpszClassName = kDialogClass;
        return RegisterClass(&wc) != 0;
    }();
    return registered;
}

// The frames of the dialog windows that exist.
std::map<HWND, internal::DialogFrame*>& Frames() {
    static std::map<HWND, internal::DialogFrame*> frames;
    return frames;
}

internal::DialogFrame* FrameOf(HWND hwnd) {
    return reinterpret_cast<internal::DialogFrame*>(GetWindowLongPtr(hwnd, GWLP_USERDATA));
}

}  // namespace

void QueueDialogScript(DialogScript script) { Scripts().push_back(std::move(script)); }
void ClearDialogScripts() { Scripts().clear(); }

HWND GetDlgItem(HWND dialog, int id) {
    internal::DialogFrame* frame = internal::FrameOfDialog(dialog);
    return frame != nullptr ? frame->Control(id) : nullptr;
}

// True means that the key has been used and the caller must not dispatch the message as well. Only
// Return and Escape pressed in the dialog or one of its descendants are taken; Tab and the rest go
// on to the focused control.
BOOL IsDialogMessage(HWND dialog, MSG* msg) {
    internal::DialogFrame* frame = internal::FrameOfDialog(dialog);
    if (frame == nullptr || msg == nullptr || msg->message != WM_KEYDOWN) return false;
    if (msg->hwnd != dialog && !IsChild(dialog, msg->hwnd)) return false;
    if (msg->wParam == VK_RETURN) {
        frame->PressReturn();
        return true;
    }
    if (msg->wParam == VK_ESCAPE) {
        frame->OnEscape();
        return true;
    }
    return false;
}

namespace internal {

// Looks in the map rather than at the window's user data, so a handle of some other kind of
// window, or of a destroyed dialog, gives null instead of a false frame pointer.
DialogFrame* FrameOfDialog(HWND hwnd) {
    auto found = Frames().find(hwnd);
    return found != Frames().end() ? found->second : nullptr;
}

LRESULT DialogFrameProcedure(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_NCCREATE) {
        const auto* create = reinterpret_cast<const CREATESTRUCT*>(lParam);
        // The creation parameter must be a DialogFrame* turned into void*, as Open passes it; a
        // pointer to another type would be cast back wrongly here.
        SetWindowLongPtr(hwnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(create->lpCreateParams));
        Frames()[hwnd] = static_cast<DialogFrame*>(create->lpCreateParams);
        return DefWindowProc(hwnd, message, wParam, lParam);
    }
    // No frame is attached before WM_NCCREATE or after WM_NCDESTROY; such messages get the default
    // answer.
    DialogFrame* frame = FrameOf(hwnd);
    if (frame == nullptr) return DefWindowProc(hwnd, message, wParam, lParam);
    switch (message) {
        case WM_COMMAND:
            frame->OnCommand(LOWORD(wParam), HIWORD(wParam));
            return 0;
        case WM_NOTIFY:
            return frame->OnNotify(reinterpret_cast<NMHDR*>(lParam));
        case WM_LBUTTONDOWN:
            frame->OnLeftPress(POINT{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)});
            return 0;
        case WM_PAINT: {
            PAINTSTRUCT paint{};
            HDC dc = BeginPaint(hwnd, &paint);
            SetBkMode(dc, TRANSPARENT);
            SelectObject(dc, GetStockObject(DEFAULT_GUI_FONT));
            for (const auto& label : frame->labels_)
                TextOut(dc, label.x, label.y, label.text.c_str(), static_cast<int>(label.text.size()));
            frame->OnPaint(dc);
            EndPaint(hwnd, &paint);
            return 0;
        }
        case WM_CLOSE:
            // The default would destroy the window; here the frame decides what the close box
            // does.
            frame->OnCloseBox();
            return 0;
        case WM_NCDESTROY: {
            // The default runs while the frame is still attached, and its answer is kept in a
            // local. Then all links are cut before OnGone, after which the frame must not be
            // touched.
            const LRESULT answer = DefWindowProc(hwnd, message, wParam, lParam);
            SetWindowLongPtr(hwnd, GWLP_USERDATA, 0);
            Frames().erase(hwnd);
            frame->hwnd = nullptr;
            frame->controls_.clear();
            frame->pushButtons_.clear();
            frame->OnGone();  // may free the frame
            return answer;
        }
        default:
            return DefWindowProc(hwnd, message, wParam, lParam);
    }
}

// Width and height are those of the client area; the outer size is worked out from the styles.
// Build runs once hwnd exists, because the controls need it as parent, and before the window is
// shown.
bool DialogFrame::Open(HWND owner, const char* title, int width, int height, DWORD extraStyle) {
    if (!RegisterFrameClass()) return false;
    RECT outer{0, 0, width, height};
    const DWORD style = WS_POPUP | WS_CAPTION | WS_SYSMENU | extraStyle;
    AdjustWindowRectEx(&outer, style, false, exStyle);
    const int w = RectWidth(outer);
    const int h = RectHeight(outer);
    POINT at{1000, 600};
    if (forPerson) {
        RECT around{0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)};
        if (owner != nullptr && IsWindowVisible(owner) && !IsIconic(owner)) GetWindowRect(owner, &around);
        // Centred over the owner if that is visible and not minimised, else on the screen: an
        // owner from 200 to 900 and a width of 436 give (200 + 900 - 436) / 2 = 332.
        at = POINT{(around.left + around.right - w) / 2, (around.top + around.bottom - h) / 2};
        // Kept on the screen, the caption first.
        at.x = std::max(0, std::min<LONG>(at.x, GetSystemMetrics(SM_CXSCREEN) - w));
        at.y = std::max(0, std::min<LONG>(at.y, GetSystemMetrics(SM_CYSCREEN) - h));
    }
    hwnd = CreateWindowEx(exStyle, kDialogClass, title != nullptr ? title : "", style, at.x, at.y, w, h, owner, nullptr,
                          nullptr, this);
    if (hwnd == nullptr) return false;
    Build();
    ShowWindow(hwnd, SW_SHOW);
    if (forPerson) {
        if (HWND focus = Control(FocusId())) SetFocus(focus);
        return true;
    }
    // A script runs straight after this, with no message loop of its own, so the messages of
    // opening are handled first.
    PumpPendingMessages();
    return true;
}

// The rectangle is in the dialog's client coordinates, and the id travels in the menu parameter,
// as usual for child windows. A second control with the same id takes the first one's place in the
// lookup.
HWND DialogFrame::AddControl(const char* className, const char* text, DWORD style, RECT rect, int id) {
    HWND control = CreateWindowEx(0, className, text, WS_CHILD | WS_VISIBLE | style, rect.left, rect.top,
                                  RectWidth(rect), RectHeight(rect), hwnd,
                                  reinterpret_cast<HMENU>(static_cast<std::uintptr_t>(id)), nullptr, nullptr);
    if (control != nullptr) controls_[id] = control;
    // These style bits mean a button kind only for the button class; in other classes the same
    // bits mean other things, hence the class test below.
    const DWORD kind = style & BS_TYPEMASK;
    if (control != nullptr && std::string(className) == kButtonClass &&
        (kind == BS_PUSHBUTTON || kind == BS_DEFPUSHBUTTON))
        pushButtons_.insert(control);
    return control;
}

// The click returns to the frame as a WM_COMMAND with BN_CLICKED, handled before SendMessage
// returns.
void DialogFrame::PressButton(int id) {
    HWND button = Control(id);
    if (button != nullptr && IsWindowEnabled(button)) SendMessage(button, BM_CLICK, 0, 0);
}

// A focused push button takes Return from the default button, and if it is disabled nothing is
// pressed at all.
void DialogFrame::PressReturn() {
    HWND focus = GetFocus();
    if (focus != nullptr && pushButtons_.count(focus) != 0) {
        if (IsWindowEnabled(focus)) SendMessage(focus, BM_CLICK, 0, 0);
        return;
    }
    PressButton(DefaultId());
}

void DialogFrame::AddLabel(int x, int y, const std::string& text) { labels_.push_back({x, y, text}); }

// The first answer stands and later calls are ignored. The window is not destroyed here; the code
// that runs the dialog sees ended and does that.
void DialogFrame::End(int answer) {
    if (ended) return;
    ended = true;
    result = answer;
}

HWND DialogFrame::Control(int id) const {
    auto found = controls_.find(id);
    return found != controls_.end() ? found->second : nullptr;
}

// Buffered stderr text is flushed first so that it stays ahead of this line, which bypasses the
// buffer. The loop goes on after a short write and gives up on an error.
void WriteDialogLine(const char* kind, const char* title) {
    std::string line = std::string("[Dialog] kind=") + kind + " title=\"" + (title != nullptr ? title : "") + "\"\n";
    std::fflush(stderr);
    for (std::size_t done = 0; done < line.size();) {
        const ssize_t n = ::write(STDERR_FILENO, line.data() + done, line.size() - done);
        if (n <= 0) break;
        done += static_cast<std::size_t>(n);
    }
}

// With no script and no interactive display the answer is IDCANCEL and no window is made, so the
// call cannot wait for input that never comes. A script leaves the queue before it runs, so a
// dialog it opens itself takes the next one.
int RunModalDialog(DialogFrame& frame, const char* kind, HWND owner, const char* title, int width, int height) {
    WriteDialogLine(kind, title);
    DialogScript script;
    if (!Scripts().empty()) {
        script = std::move(Scripts().front());
        Scripts().pop_front();
    } else if (!GetDisplayPorts().interactive()) {
        return IDCANCEL;
    }
    std::vector<HWND> disabled = DisableWindows(owner, false);
    int answer = IDCANCEL;
    frame.forPerson = !script;
    if (frame.Open(owner, title, width, height)) {
        // Kept apart from the frame, whose hwnd becomes null when the window is destroyed.
        HWND window = frame.hwnd;
        if (script) {
            script(window);
            PumpPendingMessages();
            answer = frame.ended ? frame.result : IDCANCEL;
        } else {
            answer = RunDialogLoop(frame);
            // Enabled first, the owner takes the activation back when the dialog goes.
            EnableWindows(disabled);
            disabled.clear();
        }
        if (IsWindow(window)) DestroyWindow(window);
    }
    // Does the enabling after a script or a failed open; after the loop the list is already empty.
    EnableWindows(disabled);
    return answer;
}

// Serves the messages of the whole thread, not just the dialog's, so other windows go on painting.
// It ends on an answer, on the window's destruction, on WM_QUIT or on an error.
int RunDialogLoop(DialogFrame& frame) {
    HWND window = frame.hwnd;
    while (!frame.ended && IsWindow(window)) {
        MSG msg{};
        const BOOL got = GetMessage(&msg, nullptr, 0, 0);
        if (got == 0) {
            // The quit message has been taken from the queue; it is posted again so that the outer
            // loop ends too.
            PostQuitMessage(static_cast<int>(msg.wParam));
            break;
        }
        if (got < 0) break;
        if (IsDialogMessage(window, &msg)) continue;
        TranslateMessage(&msg);
        DispatchMessage(&msg);
    }
    return frame.ended ? frame.result : IDCANCEL;
}

// Returns just the windows it disabled, so that EnableWindows leaves those that were disabled
// before as they were. Handles are gathered under the lock, and EnableWindow is called after its
// release because it may reach window procedures.
std::vector<HWND> DisableWindows(HWND owner, bool wholeThread) {
    std::vector<HWND> windows;
    if (wholeThread) {
        const DWORD thread = GetCurrentThreadId();
        State& state = TheState();
        std::lock_guard<std::mutex> lock(state.mutex);
        for (const Window* window : state.desktop->children)
            if (window->threadId == thread && !(window->style & WS_DISABLED)) windows.push_back(window->handle);
    } else if (owner != nullptr && IsWindowEnabled(owner)) {
        windows.push_back(owner);
    }
    for (HWND window : windows) EnableWindow(window, false);
    return windows;
}

// Windows may have been destroyed while the dialog ran, so each is checked first.
void EnableWindows(const std::vector<HWND>& windows) {
    for (HWND window : windows)
        if (IsWindow(window)) EnableWindow(window, true);
}

void DialogFramePaintText(HDC dc, int x, int y, const std::string& text) {
    TextOut(dc, x, y, text.c_str(), static_cast<int>(text.size()));
}

std::string ControlText(HWND control) {
    if (control == nullptr) return {};
    const int length = GetWindowTextLength(control);
    // One more character for the terminating zero, which the resize drops again: "255" needs a
    // buffer of 4 and ends with a size of 3.
    std::string text(static_cast<std::size_t>(length) + 1, '\0');
    const int got = GetWindowText(control, text.data(), length + 1);
    text.resize(static_cast<std::size_t>(got > 0 ? got : 0));
    return text;
}

void SetControlText(HWND control, const std::string& text) {
    if (control != nullptr) SetWindowText(control, text.c_str());
}

HWND AddTextField(DialogFrame& frame, RECT rect, int id, const std::string& text) {
    HWND field = frame.AddControl(kRichEditClass, text.c_str(), WS_BORDER | ES_AUTOHSCROLL, rect, id);
    // A rich edit sends EN_CHANGE only when its event mask asks for it. The initial text is set
    // before that, so it does not notify.
    if (field != nullptr) SendMessage(field, EM_SETEVENTMASK, 0, ENM_CHANGE);
    return field;
}

}  // namespace internal
}  // namespace orv::platform::win
