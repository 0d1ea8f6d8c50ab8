/*
 * Models the notification area as a list of icons in memory, held with a call counter in one
 * static object under one mutex. Shell_NotifyIcon adds, changes and removes entries identified by
 * window and id; the other functions read a snapshot, reset the state or send an icon's callback
 * message as if the mouse had acted on it.
 */
#include "platform/shell/notify_icon.h"

#include <algorithm>
#include <cstring>
#include <mutex>

#include "platform/win/messages/message_queue.h"

namespace orv::platform::shell {

namespace {

struct Area {
    std::mutex mutex;
    std::vector<NotifyIcon> icons;
    std::size_t calls = 0;
};

Area& TheArea() {
    static Area area;
    return area;
}

std::vector<NotifyIcon>::iterator Find(Area& area, HWND window, UINT id) {
    return std::find_if(area.icons.begin(), area.icons.end(),
                        [&](const NotifyIcon& icon) { return icon.window == window && icon.id == id; });
}

// Fields whose flag is not set keep their value, so NIM_MODIFY can change the tip alone.
void Apply(NotifyIcon& icon, const NOTIFYICONDATA& data) {
    if (data.uFlags & NIF_MESSAGE) icon.callbackMessage = data.uCallbackMessage;
    if (data.uFlags & NIF_ICON) icon.icon = data.hIcon;
    // strnlen caps the text at kNotifyTipSize - 1 characters, so a tip without a terminator does
    // not send the read further.
    if (data.uFlags & NIF_TIP) icon.tip.assign(data.szTip, strnlen(data.szTip, kNotifyTipSize - 1));
}

}  // namespace

BOOL Shell_NotifyIcon(DWORD message, const NOTIFYICONDATA* data) {
    if (data == nullptr) return 0;
    Area& area = TheArea();
    std::lock_guard<std::mutex> lock(area.mutex);
    // Counts refused requests as well, but not a call with null data.
    ++area.calls;
    auto found = Find(area, data->hWnd, data->uID);
    switch (message) {
        case NIM_ADD: {
            if (found != area.icons.end()) return 0;
            NotifyIcon icon;
            icon.window = data->hWnd;
            icon.id = data->uID;
            Apply(icon, *data);
            area.icons.push_back(icon);
            return 1;
        }
        case NIM_MODIFY:
            if (found == area.icons.end()) return 0;
            Apply(*found, *data);
            return 1;
        case NIM_DELETE:
            if (found == area.icons.end()) return 0;
            area.icons.erase(found);
            return 1;
        default:
            return 0;
    }
}

std::vector<NotifyIcon> NotificationAreaIcons() {
    std::lock_guard<std::mutex> lock(TheArea().mutex);
    return TheArea().icons;
}

std::size_t NotifyIconCallCount() {
    std::lock_guard<std::mutex> lock(TheArea().mutex);
    return TheArea().calls;
}

void ClearNotificationArea() {
    std::lock_guard<std::mutex> lock(TheArea().mutex);
    TheArea().icons.clear();
    TheArea().calls = 0;
}

BOOL InjectNotifyIconMouse(HWND window, UINT id, UINT mouseMessage) {
    UINT callback = 0;
    {
        Area& area = TheArea();
        std::lock_guard<std::mutex> lock(area.mutex);
        auto found = Find(area, window, id);
        if (found == area.icons.end()) return 0;
        callback = found->callbackMessage;
    }
    // Sent after the lock is released: the window's handler may call Shell_NotifyIcon, which takes
    // the same non-recursive mutex. The icon's id travels in wParam and the mouse message in
    // lParam.
    win::SendMessage(window, callback, id, static_cast<win::LPARAM>(mouseMessage));
    return 1;
}

}  // namespace orv::platform::shell
