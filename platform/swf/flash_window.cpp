/*
 * Hosts one player per window and drives it from window messages. WM_NCCREATE makes a record with
 * a new player, later messages look it up in a map shared by all the windows, and WM_NCDESTROY
 * takes it out. Timer messages turn elapsed clock time into Advance calls, whose repaint requests
 * lead to paint messages, where the player renders into a kept surface that is copied to the
 * window. SyncTimer fits the timer to the loaded movie on creation, on each frame tick and on each
 * paint, so a movie loaded through the player later is picked up there.
 */
#include "platform/swf/flash_window.h"

#include <algorithm>
#include <cmath>
#include <mutex>
#include <unordered_map>

#include "platform/clock/engine_clock.h"
#include "platform/gdi/blit.h"
#include "platform/gdi/device_context.h"
#include "platform/gdi/drawing_objects.h"
#include "platform/win/classes/window_class.h"
#include "platform/win/classes/window_styles.h"
#include "platform/win/input/input_messages.h"
#include "platform/win/menus/menu.h"
#include "platform/win/messages/def_window_proc.h"
#include "platform/win/messages/timer.h"
#include "platform/win/messages/window_messages.h"
#include "platform/win/painting/gdi_objects.h"
#include "platform/win/painting/painting.h"
#include "platform/win/placement/window_coordinates.h"
#include "platform/win/windows/window.h"

namespace orv::platform::swf {

namespace win = platform::win;

namespace {

struct WindowData {
    std::shared_ptr<FlashPlayer> player;
    std::uint32_t lastMs = 0;  // the clock at the last frame advanced (or at the timer's start)
    win::UINT periodMs = 0;    // the timer's period, 0 while none runs
    win::Surface surface;
};

// Guards the map only; the records themselves are used without it.
std::mutex& WindowsMutex() {
    static std::mutex mutex;
    return mutex;
}

std::unordered_map<win::HWND, std::shared_ptr<WindowData>>& Windows() {
    static std::unordered_map<win::HWND, std::shared_ptr<WindowData>> windows;
    return windows;
}

// Hands out a shared pointer, so a record stays alive for the handler using it even if the window
// is destroyed and the entry erased meanwhile.
std::shared_ptr<WindowData> FindData(win::HWND hwnd) {
    std::lock_guard<std::mutex> lock(WindowsMutex());
    auto found = Windows().find(hwnd);
    return found != Windows().end() ? found->second : nullptr;
}

// The frame period of the player's movie in milliseconds; 0 without a movie.
win::UINT FramePeriod(const FlashPlayer& player) {
    const double rate = player.FrameRate();
    // Written as a negation so that a rate that is not a number also counts as none.
    if (!(rate > 0)) return 0;
    // 12 frames per second give 83 ms; 120 would give 8 ms and are held at 10, and very slow rates
    // are held at 10 seconds.
    return static_cast<win::UINT>(std::clamp(std::lround(1000.0 / rate), 10L, 10000L));
}

// Starts, changes or stops the frame timer to suit the movie the player holds now.
void SyncTimer(win::HWND hwnd, WindowData& data) {
    const win::UINT period = FramePeriod(*data.player);
    // An unchanged period leaves the timer and lastMs alone, so the call in each paint does not
    // push the next frame back.
    if (period == data.periodMs) return;
    if (period == 0) {
        win::KillTimer(hwnd, kFrameTimerId);
    } else {
        win::SetTimer(hwnd, kFrameTimerId, period, nullptr);
        data.lastMs = platform::clock::GetTickMs();
    }
    data.periodMs = period;
}

void OnTimer(win::HWND hwnd, WindowData& data) {
    // The player may have been given another movie, or lost its movie, since the last tick, so the
    // period is brought up to date before it is used as a divisor.
    SyncTimer(hwnd, data);
    if (data.periodMs == 0) return;
    const std::uint32_t now = platform::clock::GetTickMs();
    // Unsigned subtraction stays right when the clock wraps: from 0xFFFFFFF0 to 0x10 is 32 ms.
    std::uint32_t due = (now - data.lastMs) / data.periodMs;
    if (due == 0) return;
    // At 83 ms the limit is 12 frames. After a 5000 ms gap 60 are due, 12 are run and the rest are
    // dropped by moving lastMs to now. After 200 ms 2 are run and lastMs moves by 166, so the
    // other 34 ms count towards the next frame. The lower bound of 1 matters for periods above
    // 1000 ms, where the division gives 0.
    const std::uint32_t most = std::max<std::uint32_t>(1, 1000 / data.periodMs);
    if (due > most) {
        due = most;
        data.lastMs = now;
    } else {
        data.lastMs += due * data.periodMs;
    }
    for (std::uint32_t i = 0; i < due; ++i) data.player->Advance();
}

void OnPaint(win::HWND hwnd, WindowData& data) {
    SyncTimer(hwnd, data);
    win::PAINTSTRUCT paint{};
    win::HDC dc = win::BeginPaint(hwnd, &paint);
    if (dc == nullptr) return;
    win::RECT client{};
    win::GetClientRect(hwnd, &client);
    const int width = RectWidth(client);
    const int height = RectHeight(client);
    if (width > 0 && height > 0) {
        // The surface is kept between paints and made anew only when the client size changes.
        if (data.surface.width != width || data.surface.height != height) data.surface = win::Surface(width, height);
        data.player->Render(data.surface);
        win::HBITMAP bitmap = win::CreateBitmap(width, height, 1, 32, data.surface.pixels.data());
        win::HDC memory = win::CreateCompatibleDC(dc);
        win::HGDIOBJ old = win::SelectObject(memory, bitmap);
        win::BitBlt(dc, 0, 0, width, height, memory, 0, 0, win::SRCCOPY);
        // The old bitmap is selected back first, since GDI does not delete a bitmap that is still
        // selected into a device context.
        win::SelectObject(memory, old);
        win::DeleteDC(memory);
        win::DeleteObject(bitmap);
    }
    win::EndPaint(hwnd, &paint);
}

void OnRightClick(win::HWND hwnd, WindowData& data, win::LPARAM lParam) {
    bool menuOn = false;
    data.player->get_Menu(&menuOn);
    if (!menuOn) return;
    // Without a movie IsPlaying leaves its false in place, so Play is shown unchecked.
    bool playing = false, loop = false;
    data.player->IsPlaying(&playing);
    data.player->get_Loop(&loop);
    win::HMENU menu = win::CreatePopupMenu();
    if (menu == nullptr) return;
    const auto item = [menu](MenuCommand command, const char* text, bool checked) {
        win::AppendMenu(menu, win::MF_STRING | (checked ? win::MF_CHECKED : 0), static_cast<win::UINT_PTR>(command),
                        text);
    };
    item(MenuCommand::Play, "Play", playing);
    item(MenuCommand::Loop, "Loop", loop);
    win::AppendMenu(menu, win::MF_SEPARATOR, 0, nullptr);
    item(MenuCommand::Rewind, "Rewind", false);
    item(MenuCommand::Forward, "Forward", false);
    item(MenuCommand::Back, "Back", false);
    // The message carries client coordinates, while the menu is placed in screen coordinates.
    win::POINT point{win::GET_X_LPARAM(lParam), win::GET_Y_LPARAM(lParam)};
    win::ClientToScreen(hwnd, &point);
    const win::BOOL choice =
        win::TrackPopupMenu(menu, win::TPM_RETURNCMD | win::TPM_NONOTIFY, point.x, point.y, 0, hwnd, nullptr);
    win::DestroyMenu(menu);
    // With TPM_RETURNCMD the chosen ID is returned instead of being posted, and 0 means nothing
    // was chosen; the range test filters that out before the cast.
    if (choice >= static_cast<win::BOOL>(MenuCommand::Play) && choice <= static_cast<win::BOOL>(MenuCommand::Back))
        data.player->RunMenuCommand(static_cast<MenuCommand>(choice));
}

win::LRESULT PlayerProcedure(win::HWND hwnd, win::UINT message, win::WPARAM wParam, win::LPARAM lParam) {
    if (message == win::WM_NCCREATE) {
        auto data = std::make_shared<WindowData>();
        data->player = std::make_shared<FlashPlayer>();
        data->player->SetWindow(hwnd);
        // This lock must end with the block, because FindData below takes the same mutex, which is
        // not recursive.
        std::lock_guard<std::mutex> lock(WindowsMutex());
        Windows()[hwnd] = std::move(data);
    }
    const std::shared_ptr<WindowData> data = FindData(hwnd);
    if (data == nullptr) return win::DefWindowProc(hwnd, message, wParam, lParam);
    switch (message) {
        case win::WM_NCDESTROY: {
            if (data->periodMs != 0) win::KillTimer(hwnd, kFrameTimerId);
            // A player held elsewhere outlives the window, so its handle is cleared to keep later
            // changes from invalidating a window that is gone. The local shared pointer keeps the
            // record alive past the erase.
            data->player->SetWindow(nullptr);
            {
                std::lock_guard<std::mutex> lock(WindowsMutex());
                Windows().erase(hwnd);
            }
            return win::DefWindowProc(hwnd, message, wParam, lParam);
        }
        case win::WM_TIMER:
            if (wParam == kFrameTimerId) {
                OnTimer(hwnd, *data);
                return 0;
            }
            break;
        case win::WM_PAINT:
            OnPaint(hwnd, *data);
            return 0;
        case win::WM_ERASEBKGND:
            // Reports the background as erased, because painting covers the whole client area;
            // erasing first would only flicker.
            return 1;
        case win::WM_RBUTTONDOWN:
            OnRightClick(hwnd, *data, lParam);
            return 0;
        default:
            break;
    }
    return win::DefWindowProc(hwnd, message, wParam, lParam);
}

}  // namespace

bool RegisterFlashPlayerClass() {
    // The static's initializer runs once, so a failed registration is remembered as well and not
    // tried again.
    static const bool registered = [] {
        win::WNDCLASS wc{};
        wc.style = win::CS_GLOBALCLASS;
        wc.lpfnWndProc = &PlayerProcedure;
        wc.lpszClassName = kFlashPlayerClass;
        return win::RegisterClass(&wc) != 0;
    }();
    return registered;
}

win::HWND CreateFlashPlayerWindow(win::HWND parent, const win::RECT& rect, const std::string& path) {
    if (!RegisterFlashPlayerClass()) return nullptr;
    win::HWND hwnd = win::CreateWindowEx(0, kFlashPlayerClass, "", win::WS_CHILD | win::WS_VISIBLE, rect.left, rect.top,
                                         RectWidth(rect), RectHeight(rect), parent, nullptr, nullptr, nullptr);
    if (hwnd == nullptr) return nullptr;
    const std::shared_ptr<WindowData> data = FindData(hwnd);
    if (data == nullptr) return hwnd;
    data->player->put_Movie(path);
    // Starts the timer now instead of at the first paint. If the file could not be read, the
    // period is 0 and no timer starts.
    SyncTimer(hwnd, *data);
    return hwnd;
}

std::shared_ptr<FlashPlayer> FindFlashPlayer(win::HWND window) {
    const std::shared_ptr<WindowData> data = FindData(window);
    return data != nullptr ? data->player : nullptr;
}

}  // namespace orv::platform::swf
