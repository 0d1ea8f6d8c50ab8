/*
 * Binds C++ objects to windows and carries window messages to them. LibraryWindowProc looks up the
 * object in the calling thread's map and calls its virtual WindowProc; what that does not handle
 * goes through CWnd::DefWindowProc to the subclassed window's former procedure or to the window
 * system. A window made by CreateEx is bound during its first message through t_creating, whereas
 * Attach and SubclassWindow bind one that exists. m_hWnd and the map entry change together, in
 * Bind and Detach, and the map is per thread, so both must run on the window's own thread.
 */
#include "platform/mfc/wnd.h"

#include <algorithm>
#include <cstdint>
#include <unordered_map>

#include "platform/mfc/win_app.h"
#include "platform/win/classes/window_class.h"
#include "platform/win/classes/window_data.h"
#include "platform/win/classes/window_styles.h"
#include "platform/win/messages/def_window_proc.h"
#include "platform/win/messages/message_queue.h"
#include "platform/win/messages/window_messages.h"
#include "platform/win/placement/window_coordinates.h"
#include "platform/win/placement/window_placement.h"
#include "platform/win/placement/window_show_state.h"
#include "platform/win/system/system_metrics.h"
#include "platform/win/windows/window.h"
#include "platform/win/windows/window_activation.h"
#include "platform/win/windows/window_relations.h"

namespace orv::platform::mfc {

namespace win = platform::win;

namespace {

// Objects by window, per thread: a window's messages run on its own thread, so that thread's map is
// the one its procedure consults.
std::unordered_map<win::HWND, CWnd*>& BoundObjects() {
    thread_local std::unordered_map<win::HWND, CWnd*> objects;
    return objects;
}

// The object whose CreateEx runs on this thread; the first message of its new window binds it.
thread_local CWnd* t_creating = nullptr;

void Bind(CWnd* object, win::HWND hwnd) {
    object->m_hWnd = hwnd;
    BoundObjects()[hwnd] = object;
}

}  // namespace

CWnd::~CWnd() {
    if (m_hWnd == nullptr) return;
    // Detaching first means the messages sent by the destruction find no object, so none reaches a
    // WindowProc whose derived part is already destroyed.
    win::HWND hwnd = Detach();
    if (win::IsWindow(hwnd)) win::DestroyWindow(hwnd);
}

CWnd* CWnd::FromHandlePermanent(win::HWND hwnd) {
    auto found = BoundObjects().find(hwnd);
    return found == BoundObjects().end() ? nullptr : found->second;
}

bool CWnd::Attach(win::HWND hwnd) {
    if (m_hWnd != nullptr || hwnd == nullptr || FromHandlePermanent(hwnd) != nullptr) return false;
    Bind(this, hwnd);
    return true;
}

win::HWND CWnd::Detach() {
    win::HWND hwnd = m_hWnd;
    // The old procedure goes back before superProcedure_ and the binding are cleared; a window
    // already gone is left alone.
    if (superProcedure_ != nullptr && hwnd != nullptr && win::IsWindow(hwnd))
        win::SetWindowLongPtr(hwnd, win::GWLP_WNDPROC, reinterpret_cast<win::LONG_PTR>(superProcedure_));
    superProcedure_ = nullptr;
    if (hwnd != nullptr) {
        auto found = BoundObjects().find(hwnd);
        if (found != BoundObjects().end() && found->second == this) BoundObjects().erase(found);
    }
    m_hWnd = nullptr;
    return hwnd;
}

bool CWnd::SubclassWindow(win::HWND hwnd) {
    if (!Attach(hwnd)) return false;
    // The object is bound before the procedure is swapped, so the first message to arrive at
    // LibraryWindowProc already finds it. The value returned by the swap is the former procedure,
    // which DefWindowProc needs from then on.
    superProcedure_ = reinterpret_cast<win::WNDPROC>(
        win::SetWindowLongPtr(hwnd, win::GWLP_WNDPROC, reinterpret_cast<win::LONG_PTR>(&LibraryWindowProc)));
    return true;
}

bool CWnd::CreateSystemControl(const char* className, win::DWORD style, const win::RECT& rect, CWnd* parent,
                               win::UINT id) {
    if (m_hWnd != nullptr) return false;
    // The control's class has its own procedure, so messages sent during creation do not reach the
    // object; it takes over only afterwards. For a child window the menu argument carries the
    // control id.
    win::HWND hwnd = win::CreateWindowEx(0, className, "", style, rect.left, rect.top, RectWidth(rect),
                                         RectHeight(rect), parent != nullptr ? parent->m_hWnd : nullptr,
                                         reinterpret_cast<win::HMENU>(static_cast<std::uintptr_t>(id)),
                                         AfxGetInstanceHandle(), nullptr);
    if (hwnd == nullptr) return false;
    if (SubclassWindow(hwnd)) return true;
    win::DestroyWindow(hwnd);
    return false;
}

bool CWnd::CreateEx(win::DWORD exStyle, const char* className, const char* windowName, win::DWORD style,
                    const win::RECT& rect, CWnd* parent, win::UINT id, void* param) {
    if (m_hWnd != nullptr) return false;
    // Creations nest: a handler running inside CreateWindowEx may create another window through
    // CreateEx, so the outer pointer is saved here and put back afterwards instead of being set to
    // null.
    CWnd* outer = t_creating;
    t_creating = this;
    win::HWND hwnd = win::CreateWindowEx(exStyle, className, windowName, style, rect.left, rect.top, RectWidth(rect),
                                         RectHeight(rect), parent != nullptr ? parent->m_hWnd : nullptr,
                                         reinterpret_cast<win::HMENU>(static_cast<std::uintptr_t>(id)),
                                         AfxGetInstanceHandle(), param);
    t_creating = outer;
    if (hwnd == nullptr) {
        // A creation that failed after the first message left the object bound to a dead window.
        if (m_hWnd != nullptr) Detach();
        return false;
    }
    // True only if the first message bound this object and it is still bound to the new window.
    return m_hWnd == hwnd;
}

bool CWnd::DestroyWindow() {
    if (m_hWnd == nullptr) return false;
    return win::DestroyWindow(m_hWnd) != 0;
}

win::LRESULT CWnd::WindowProc(win::UINT message, win::WPARAM wParam, win::LPARAM lParam) {
    switch (message) {
        case win::WM_CLOSE:
            OnClose();
            return 0;
        case win::WM_NCDESTROY: {
            // Default handling comes first because it needs m_hWnd and superProcedure_, both
            // cleared by Detach. The result sits in a local, since no member may be touched after
            // PostNcDestroy.
            win::LRESULT result = DefWindowProc(message, wParam, lParam);
            Detach();
            PostNcDestroy();  // may delete the object
            return result;
        }
        default:
            return DefWindowProc(message, wParam, lParam);
    }
}

void CWnd::OnClose() { DefWindowProc(win::WM_CLOSE, 0, 0); }

win::LRESULT CWnd::DefWindowProc(win::UINT message, win::WPARAM wParam, win::LPARAM lParam) {
    if (m_hWnd == nullptr) return 0;
    if (superProcedure_ != nullptr) return win::CallWindowProc(superProcedure_, m_hWnd, message, wParam, lParam);
    return win::DefWindowProc(m_hWnd, message, wParam, lParam);
}

win::LRESULT CWnd::SendMessage(win::UINT message, win::WPARAM wParam, win::LPARAM lParam) {
    return win::SendMessage(m_hWnd, message, wParam, lParam);
}

bool CWnd::ShowWindow(int command) { return win::ShowWindow(m_hWnd, command) != 0; }

bool CWnd::SetWindowPos(const CWnd* insertAfter, int x, int y, int width, int height, win::UINT flags) {
    // A null insertAfter means the top of the Z order, not an unchanged position; SWP_NOZORDER in
    // flags asks for that.
    return win::SetWindowPos(m_hWnd, insertAfter != nullptr ? insertAfter->m_hWnd : win::HWND_TOP, x, y, width, height,
                             flags) != 0;
}

void CWnd::GetWindowRect(win::RECT* rect) const { win::GetWindowRect(m_hWnd, rect); }
void CWnd::GetClientRect(win::RECT* rect) const { win::GetClientRect(m_hWnd, rect); }

win::DWORD CWnd::GetStyle() const { return static_cast<win::DWORD>(win::GetWindowLongPtr(m_hWnd, win::GWL_STYLE)); }
win::DWORD CWnd::GetExStyle() const { return static_cast<win::DWORD>(win::GetWindowLongPtr(m_hWnd, win::GWL_EXSTYLE)); }

bool CWnd::IsWindowVisible() const { return win::IsWindowVisible(m_hWnd) != 0; }
bool CWnd::IsZoomed() const { return win::IsZoomed(m_hWnd) != 0; }
bool CWnd::IsIconic() const { return win::IsIconic(m_hWnd) != 0; }
void CWnd::BringWindowToTop() { win::BringWindowToTop(m_hWnd); }

CWnd* CWnd::GetParent() const { return FromHandlePermanent(win::GetParent(m_hWnd)); }

namespace {

// Bits are removed before they are added, so a bit in both masks ends up set: old 0x5, remove 0x1,
// add 0x3 gives (0x5 & ~0x1) | 0x3 = 0x7. An unchanged word is not written, and swpFlags of 0
// skips the SetWindowPos call.
bool ModifyStyleWord(win::HWND hwnd, int index, win::DWORD remove, win::DWORD add, win::UINT swpFlags) {
    const auto old = static_cast<win::DWORD>(win::GetWindowLongPtr(hwnd, index));
    const win::DWORD now = (old & ~remove) | add;
    if (now == old) return false;
    win::SetWindowLongPtr(hwnd, index, static_cast<win::LONG_PTR>(now));
    if (swpFlags != 0)
        win::SetWindowPos(hwnd, nullptr, 0, 0, 0, 0,
                          win::SWP_NOSIZE | win::SWP_NOMOVE | win::SWP_NOZORDER | win::SWP_NOACTIVATE | swpFlags);
    return true;
}

}  // namespace

bool CWnd::ModifyStyle(win::DWORD remove, win::DWORD add, win::UINT swpFlags) {
    return ModifyStyleWord(m_hWnd, win::GWL_STYLE, remove, add, swpFlags);
}
bool CWnd::ModifyStyleEx(win::DWORD remove, win::DWORD add, win::UINT swpFlags) {
    return ModifyStyleWord(m_hWnd, win::GWL_EXSTYLE, remove, add, swpFlags);
}

void CWnd::CenterWindow(CWnd* alternateOwner) {
    const win::DWORD style = GetStyle();
    win::RECT area{};    // where the window must stay, in the coordinates SetWindowPos takes
    win::RECT centre{};  // what it is centred on, in the same coordinates
    if (style & win::WS_CHILD) {
        win::HWND parent = win::GetParent(m_hWnd);
        win::GetClientRect(parent, &area);
        centre = area;
    } else {
        win::SystemParametersInfo(win::SPI_GETWORKAREA, 0, &area, 0);
        centre = area;
        win::HWND owner = alternateOwner != nullptr ? alternateOwner->m_hWnd : win::GetWindow(m_hWnd, win::GW_OWNER);
        // A hidden or minimised owner has no useful place on screen, so the work area stays the
        // centre.
        if (owner != nullptr && win::IsWindowVisible(owner) && !win::IsIconic(owner))
            win::GetWindowRect(owner, &centre);
    }
    win::RECT own{};
    GetWindowRect(&own);
    const int width = RectWidth(own);
    const int height = RectHeight(own);
    // The midpoint of the target less half the window's size: a target from 100 to 500 and a width
    // of 200 give x = 300 - 100 = 200.
    int x = (centre.left + centre.right) / 2 - width / 2;
    int y = (centre.top + centre.bottom) / 2 - height / 2;
    // Keep the window inside the area: its right and bottom edges first, so that a window larger
    // than the area keeps its top-left corner visible.
    x = std::max(static_cast<int>(area.left), std::min(x, static_cast<int>(area.right) - width));
    // With an area from 0 to 600 and a height of 700, the min yields at most -100 and the max
    // raises it to 0.
    y = std::max(static_cast<int>(area.top), std::min(y, static_cast<int>(area.bottom) - height));
    // The -1 sizes are ignored because of SWP_NOSIZE.
    win::SetWindowPos(m_hWnd, nullptr, x, y, -1, -1, win::SWP_NOSIZE | win::SWP_NOZORDER | win::SWP_NOACTIVATE);
}

win::ATOM RegisterLibraryClass(const char* className, win::UINT style) {
    win::WNDCLASS wc{};
    wc.style = style;
    wc.lpfnWndProc = &LibraryWindowProc;
    wc.hInstance = AfxGetInstanceHandle();
    wc.lpszClassName = className;
    return win::RegisterClass(&wc);
}

win::LRESULT LibraryWindowProc(win::HWND hwnd, win::UINT message, win::WPARAM wParam, win::LPARAM lParam) {
    CWnd* object = CWnd::FromHandlePermanent(hwnd);
    // Only an object still without a window is bound; once its first message has set m_hWnd, other
    // unbound windows met during the same creation fall through to the default procedure.
    if (object == nullptr && t_creating != nullptr && t_creating->m_hWnd == nullptr) {
        object = t_creating;
        Bind(object, hwnd);
    }
    if (object == nullptr) return win::DefWindowProc(hwnd, message, wParam, lParam);
    return object->WindowProc(message, wParam, lParam);
}

}  // namespace orv::platform::mfc
