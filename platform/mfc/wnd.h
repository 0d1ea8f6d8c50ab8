#pragma once
// The class library's window object: a C++ object bound to one window of the window system. The
// messages of a window of the library's own classes reach the bound object's virtual WindowProc;
// Attach binds an object to a foreign window without routing its messages.
#include "platform/win/win_types.h"

namespace orv::platform::mfc {

class CWnd {
 public:
    CWnd() = default;
    CWnd(const CWnd&) = delete;
    CWnd& operator=(const CWnd&) = delete;
    // Unbinds the object; a window still bound to it is destroyed first (its last messages reach
    // only the window system's default handling).
    virtual ~CWnd();

    // The wrapped window; null before the window is made and after it is gone.
    platform::win::HWND GetSafeHwnd() const { return m_hWnd; }

    // The object bound to the window on the calling thread, or null.
    static CWnd* FromHandlePermanent(platform::win::HWND hwnd);

    // Binds the object to an existing window without routing the window's messages to it. False
    // when the object already has a window or the window already has an object.
    bool Attach(platform::win::HWND hwnd);
    // Unbinds the object from its window and returns the window; a subclassed window gets its own
    // procedure back.
    platform::win::HWND Detach();
    // Binds the object to an existing window and routes the window's messages to it: the window's
    // procedure becomes the library's, and the default handling of the object (DefWindowProc) calls
    // the procedure the window had. The system's control classes are wrapped this way. False as for
    // Attach.
    bool SubclassWindow(platform::win::HWND hwnd);

    // Creates a window of a registered class and binds the object to it before its first message
    // (WM_NCCREATE), so that every message of the creation reaches WindowProc. The class must route
    // to the library (register it with RegisterLibraryClass); `parent` may be null. False when the
    // window system refuses the window.
    bool CreateEx(platform::win::DWORD exStyle, const char* className, const char* windowName,
                  platform::win::DWORD style, const platform::win::RECT& rect, CWnd* parent, platform::win::UINT id,
                  void* param = nullptr);

    // Destroys the window (the window system's DestroyWindow). False when there is none.
    virtual bool DestroyWindow();

    // The object's window procedure: WM_CLOSE calls OnClose; WM_NCDESTROY unbinds the object after
    // the default handling and then calls PostNcDestroy; everything else goes to DefWindowProc.
    virtual platform::win::LRESULT WindowProc(platform::win::UINT message, platform::win::WPARAM wParam,
                                              platform::win::LPARAM lParam);

    // Called once the window is gone and the object unbound. The plain window object does nothing;
    // frame windows delete themselves here.
    virtual void PostNcDestroy() {}

    // The default handling of a message: the procedure a subclassed window had, else the window
    // system's DefWindowProc.
    platform::win::LRESULT DefWindowProc(platform::win::UINT message, platform::win::WPARAM wParam,
                                         platform::win::LPARAM lParam);

    platform::win::LRESULT SendMessage(platform::win::UINT message, platform::win::WPARAM wParam = 0,
                                       platform::win::LPARAM lParam = 0);

    // Thin wrappers of the window system's calls on the wrapped window.
    bool ShowWindow(int command);
    bool SetWindowPos(const CWnd* insertAfter, int x, int y, int width, int height, platform::win::UINT flags);
    void GetWindowRect(platform::win::RECT* rect) const;
    void GetClientRect(platform::win::RECT* rect) const;
    platform::win::DWORD GetStyle() const;
    platform::win::DWORD GetExStyle() const;
    bool IsWindowVisible() const;
    bool IsZoomed() const;
    bool IsIconic() const;
    void BringWindowToTop();
    // The parent window's object, or null (also for a parent that has no object on this thread).
    CWnd* GetParent() const;

    // Removes and adds styles; with `swpFlags`, applies the change to the frame through SetWindowPos
    // (SWP_NOSIZE | SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE added). False when nothing changed.
    bool ModifyStyle(platform::win::DWORD remove, platform::win::DWORD add, platform::win::UINT swpFlags = 0);
    bool ModifyStyleEx(platform::win::DWORD remove, platform::win::DWORD add, platform::win::UINT swpFlags = 0);

    // Centres the window: a child in its parent's client area, a top-level window over its owner
    // (or `alternateOwner`) when that is visible and not minimised, else in the screen's work area;
    // the result is kept inside the work area (a child: inside its parent's client area).
    void CenterWindow(CWnd* alternateOwner = nullptr);

    platform::win::HWND m_hWnd = nullptr;

 protected:
    // Creates a window of one of the system's classes (a control) and subclasses it. False when the
    // window system refuses it.
    bool CreateSystemControl(const char* className, platform::win::DWORD style, const platform::win::RECT& rect,
                             CWnd* parent, platform::win::UINT id);

    // WM_CLOSE: the plain window object lets the default handling destroy the window.
    virtual void OnClose();

 private:
    platform::win::WNDPROC superProcedure_ = nullptr;  // the procedure a subclassed window had
};

// Registers a window class whose procedure routes messages to the bound objects (the library's
// window classes). Returns the class atom, 0 on failure (see RegisterClass).
platform::win::ATOM RegisterLibraryClass(const char* className, platform::win::UINT style);

// The window procedure of the library's classes.
platform::win::LRESULT LibraryWindowProc(platform::win::HWND hwnd, platform::win::UINT message,
                                         platform::win::WPARAM wParam, platform::win::LPARAM lParam);

}  // namespace orv::platform::mfc
