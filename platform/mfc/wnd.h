#pragma once
#include "platform/win/win_types.h"

// The class library's window object, reduced to the window it wraps. The frame-window classes build
// on it.
namespace orv::platform::mfc {

class CWnd {
 public:
    CWnd() = default;
    CWnd(const CWnd&) = delete;
    CWnd& operator=(const CWnd&) = delete;
    virtual ~CWnd() = default;

    // The wrapped window; null before the window is made and after it is gone.
    platform::win::HWND GetSafeHwnd() const { return m_hWnd; }

    platform::win::HWND m_hWnd = nullptr;
};

}  // namespace orv::platform::mfc
