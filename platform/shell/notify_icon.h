#pragma once
// The taskbar's notification area, as a record of the icons that programs put there: their owner
// window, ID, callback message, icon and tooltip. Nothing is shown; tests read what is there and
// click on an icon, which sends the icon's callback message to its window as the shell would.
#include <cstdint>
#include <string>
#include <vector>

#include "platform/win/win_types.h"

namespace orv::platform::shell {

using win::BOOL;
using win::DWORD;
using win::HICON;
using win::HWND;
using win::UINT;

inline constexpr DWORD NIM_ADD = 0;
inline constexpr DWORD NIM_MODIFY = 1;
inline constexpr DWORD NIM_DELETE = 2;

inline constexpr UINT NIF_MESSAGE = 0x1;
inline constexpr UINT NIF_ICON = 0x2;
inline constexpr UINT NIF_TIP = 0x4;

inline constexpr std::size_t kNotifyTipSize = 64;  // with the terminating zero

struct NOTIFYICONDATA {
    DWORD cbSize;
    HWND hWnd;
    UINT uID;
    UINT uFlags;
    UINT uCallbackMessage;
    HICON hIcon;
    char szTip[kNotifyTipSize];
};

// NIM_ADD puts an icon named by window and ID into the area (0 when there is one already);
// NIM_MODIFY changes what uFlags names of an icon that is there; NIM_DELETE takes it out (0 for an
// icon that is not there). The tooltip is read up to its terminating zero, at most 63 characters.
BOOL Shell_NotifyIcon(DWORD message, const NOTIFYICONDATA* data);

// What the area shows (tests), in the order the icons came.
struct NotifyIcon {
    HWND window = nullptr;
    UINT id = 0;
    UINT callbackMessage = 0;
    HICON icon = nullptr;
    std::string tip;
};
std::vector<NotifyIcon> NotificationAreaIcons();
// The number of Shell_NotifyIcon calls that the area took (tests).
std::size_t NotifyIconCallCount();
// Empties the area (tests).
void ClearNotificationArea();

// A user's mouse message (WM_LBUTTONDOWN, WM_RBUTTONDBLCLK, ...) on the icon: its callback message
// is sent to its window with the ID in wParam and the mouse message in lParam. 0 for an icon that
// is not there.
BOOL InjectNotifyIconMouse(HWND window, UINT id, UINT mouseMessage);

}  // namespace orv::platform::shell
