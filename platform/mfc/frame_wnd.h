#pragma once
// The class library's frame window: a top-level or child window of the library's default frame
// class whose object lives as long as its window. The object deletes itself once its window is
// gone, so frame windows are made with new and never deleted by their makers.
#include "platform/mfc/wnd.h"
#include "platform/win/win_types.h"

namespace orv::platform::mfc {

class CFrameWnd : public CWnd {
 public:
    // The library's default frame class, registered on first use; Create uses it when given no
    // class name.
    static const char* DefaultClassName();

    // Creates the window with the default frame class when `className` is null. `rect` is in the
    // parent's client coordinates for a child, in screen coordinates otherwise; `parent` may be
    // null. False when the window system refuses the window.
    bool Create(const char* className, const char* windowName, platform::win::DWORD style,
                const platform::win::RECT& rect, CWnd* parent = nullptr, platform::win::UINT id = 0,
                platform::win::DWORD exStyle = 0);

    // Whether the frame enables menu items that have no handler (the library's automatic menu
    // enabling); nothing in this library reads it yet.
    bool m_bAutoMenuEnable = true;

    // Deletes the object: the frame window's life ends with its window.
    void PostNcDestroy() override;

 protected:
    // WM_CLOSE destroys the frame through the virtual DestroyWindow.
    void OnClose() override;
};

}  // namespace orv::platform::mfc
