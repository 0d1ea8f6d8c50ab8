/*
 * Gives frame windows a default window class and a life tied to their window. Closing a frame
 * destroys its window, after which PostNcDestroy deletes the object, so no member may be touched
 * after that.
 */
#include "platform/mfc/frame_wnd.h"

#include "platform/mfc/win_app.h"
#include "platform/win/classes/window_class.h"
#include "platform/win/classes/window_styles.h"

namespace orv::platform::mfc {

namespace win = platform::win;

namespace {

constexpr char kFrameClass[] = "OrrivaneFrameOrView";

}  // namespace

const char* CFrameWnd::DefaultClassName() {
    win::WNDCLASS existing{};
    // Asking the system first keeps the class from being registered again by later calls.
    if (!win::GetClassInfo(AfxGetInstanceHandle(), kFrameClass, &existing))
        RegisterLibraryClass(kFrameClass, win::CS_DBLCLKS | win::CS_HREDRAW | win::CS_VREDRAW);
    return kFrameClass;
}

bool CFrameWnd::Create(const char* className, const char* windowName, win::DWORD style, const win::RECT& rect,
                       CWnd* parent, win::UINT id, win::DWORD exStyle) {
    return CreateEx(exStyle, className != nullptr ? className : DefaultClassName(), windowName, style, rect, parent,
                    id);
}

void CFrameWnd::PostNcDestroy() { delete this; }

// Goes through the virtual DestroyWindow, so a derived class can step in before the window goes.
void CFrameWnd::OnClose() { DestroyWindow(); }

}  // namespace orv::platform::mfc
