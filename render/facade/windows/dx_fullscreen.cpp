// Full screen in its two forms, the display modes of the adapters and the resize handling.
#include <algorithm>
#include <array>

#include "gui/windows/objects/quon_wnd.h"
#include "gui/windows/placement/window_geometry.h"
#include "platform/win/classes/window_data.h"
#include "platform/win/classes/window_styles.h"
#include "platform/win/placement/window_coordinates.h"
#include "platform/win/placement/window_placement.h"
#include "platform/win/system/display_settings.h"
#include "platform/win/windows/window.h"
#include "render/facade/device/device_lifecycle.h"
#include "render/facade/device/facade_api.h"
#include "render/facade/device/facade_ports.h"
#include "render/facade/frame/frame_state.h"
#include "render/facade/windows/dx_windows.h"

namespace orv::render::facade {

namespace win = platform::win;

namespace {

// Moves DX windows into and out of full screen, answers which display modes an adapter lists, and
// replaces a window's swap chain when its client size changes. SetDXWindowFullscreen only writes
// the wanted size, depth and window into the shared facade state; EnsureDeviceReady then acts on
// that request, and state.applied names the window that is really full screen. The Enter and Leave
// functions work as a pair through the frame, style bits and rectangles saved in the window's
// record. The desktop mode is kept here under a frame flag, so it has to be saved before it can be
// restored.
win::DisplaySettings g_savedDesktop;

// The engine formats of the mode lists, in the order the lists are joined.
constexpr std::array<std::uint32_t, 6> kModeFormatCodes{25, 35, 21, 23, 24, 22};

// A record without a window gives a null handle.
win::HWND Hwnd(const DXWindowRecord& record) {
    return record.window != nullptr ? record.window->GetSafeHwnd() : nullptr;
}

// These bits are cleared on the way into windowed full screen and put back from the record on the
// way out, so both directions must use the same mask.
constexpr win::DWORD kSizingStyles =
    win::WS_CAPTION | win::WS_THICKFRAME | win::WS_SYSMENU | win::WS_MINIMIZEBOX | win::WS_MAXIMIZEBOX;

// After a change of the window's frame or size: a new swap chain of the new client size.
void FollowClientSize(DXWindowRecord& record) {
    // A window that keeps its chain size must not be touched, and without a device there is no
    // chain to replace.
    if ((record.flags & kDxKeepSwapChainSize) != 0 || !DeviceExists()) return;
    win::RECT client{};
    win::GetClientRect(Hwnd(record), &client);
    // The left and top of a client rectangle are zero, so right and bottom are its width and
    // height. An unchanged size keeps the existing chain.
    if (client.right == record.width && client.bottom == record.height) return;
    // The old chain goes before the new one is made, and the record takes the new size in between.
    // The viewports follow last, when the size is final.
    ReleaseWindowSwapChain(record);
    record.width = client.right;
    record.height = client.bottom;
    CreateWindowSwapChain(record);
    GetFacadePorts().updateWindowViewports(record);
}

}  // namespace

void SaveDesktopDisplayMode() {
    // Only the first call stores anything. A second save after a mode change would otherwise take
    // the changed mode for the desktop's.
    if ((Frame().flags & kFrameDesktopModeSaved) != 0) return;
    win::EnumDisplaySettings(win::ENUM_CURRENT_SETTINGS, &g_savedDesktop);
    Frame().flags |= kFrameDesktopModeSaved;
}

void RestoreDesktopDisplayMode(bool forget) {
    if ((Frame().flags & kFrameDesktopModeSaved) == 0) return;
    win::DisplaySettings current;
    win::EnumDisplaySettings(win::ENUM_CURRENT_SETTINGS, &current);
    // The mode is set again only if depth, width or height differ, which spares the screen a
    // needless mode switch. A difference in refresh rate alone does not count.
    if (current.bitsPerPel != g_savedDesktop.bitsPerPel || current.pelsWidth != g_savedDesktop.pelsWidth ||
        current.pelsHeight != g_savedDesktop.pelsHeight)
        win::ChangeDisplaySettings(&g_savedDesktop, 0);
    // With forget, the next save reads the desktop afresh; without it, the same saved mode can be
    // restored again later.
    if (forget) Frame().flags &= ~kFrameDesktopModeSaved;
}

// Walks the display settings by index until the call returns zero. Asked for 1024x768 at 32 bits
// with 640x480, 800x600, 1024x768 and 1280x1024 listed in that order, all 32 bits deep, the choice
// moves from 640x480 up to 1024x768, and 1280x1024 is passed over as too large.
void SetNearestDisplayMode() {
    const FacadeState& state = Facade();
    const auto width = static_cast<win::DWORD>(state.fullscreenWidth);
    const auto height = static_cast<win::DWORD>(state.fullscreenHeight);
    const auto depth = static_cast<win::DWORD>(state.fullscreenDepth);
    win::DisplaySettings choice{};
    bool chosen = false;
    win::DisplaySettings setting;
    for (win::DWORD i = 0; win::EnumDisplaySettings(i, &setting); ++i) {
        if (setting.bitsPerPel < 16) continue;
        if (!chosen) {
            choice = setting;
            chosen = true;
            continue;
        }
        if (setting.pelsWidth > width || setting.pelsHeight > height || setting.bitsPerPel > depth) continue;
        if (setting.pelsWidth > choice.pelsWidth || setting.pelsHeight > choice.pelsHeight ||
            setting.bitsPerPel > choice.bitsPerPel)
            choice = setting;
    }
    // CDS_FULLSCREEN marks the change as temporary. Nothing changes when no mode of 16 bits or
    // more was listed.
    if (chosen && choice.bitsPerPel >= 16) win::ChangeDisplaySettings(&choice, win::CDS_FULLSCREEN);
}

void EnterWindowedFullscreen(DXWindowRecord& record) {
    const win::HWND hwnd = Hwnd(record);
    const auto style = static_cast<win::DWORD>(win::GetWindowLongPtr(hwnd, win::GWL_STYLE));
    // Frame, sizing bits and rectangle are read before the style changes below, because afterwards
    // the window no longer shows them.
    record.savedHadFrame = (style & win::WS_CAPTION) != 0;
    record.savedSizing = style & kSizingStyles;
    win::GetWindowRect(hwnd, &record.savedRect);
    // A caption or sizing border would take room from the client area, so the window becomes a
    // bare popup that can cover the whole desktop rectangle.
    win::SetWindowLongPtr(
        hwnd, win::GWL_STYLE,
        static_cast<win::LONG_PTR>((style & ~kSizingStyles & ~win::WS_CHILD) | win::WS_POPUP | win::WS_VISIBLE));
    win::RECT desktop{};
    win::GetWindowRect(win::GetDesktopWindow(), &desktop);
    // SWP_FRAMECHANGED is needed after a style change: Windows keeps the old frame measurements
    // until it is told to recalculate them.
    win::SetWindowPos(hwnd, win::HWND_TOPMOST, desktop.left, desktop.top, RectWidth(desktop), RectHeight(desktop),
                      win::SWP_FRAMECHANGED | win::SWP_SHOWWINDOW);
    // Comes after the move, since the client rectangle read there must already be the full-screen
    // one.
    FollowClientSize(record);
}

void LeaveWindowedFullscreen(DXWindowRecord& record) {
    const win::HWND hwnd = Hwnd(record);
    const auto style = static_cast<win::DWORD>(win::GetWindowLongPtr(hwnd, win::GWL_STYLE));
    // Starts from the present style, so bits changed during full screen survive. Only the popup
    // and sizing bits are replaced by the saved ones.
    win::DWORD restored =
        (style & ~win::WS_POPUP & ~kSizingStyles) | win::WS_VISIBLE | win::WS_CLIPCHILDREN | record.savedSizing;
    if (record.savedHadFrame) restored |= win::WS_CAPTION;
    win::SetWindowLongPtr(hwnd, win::GWL_STYLE, static_cast<win::LONG_PTR>(restored));
    const win::RECT& r = record.savedRect;
    // Ends the topmost state and applies the restored frame and rectangle in one call.
    win::SetWindowPos(hwnd, win::HWND_NOTOPMOST, r.left, r.top, RectWidth(r), RectHeight(r),
                      win::SWP_FRAMECHANGED | win::SWP_SHOWWINDOW);
    // Raises the window among the ordinary windows; the zero position and size are ignored because
    // of the two flags.
    win::SetWindowPos(hwnd, win::HWND_TOP, 0, 0, 0, 0, win::SWP_NOMOVE | win::SWP_NOSIZE);
    FollowClientSize(record);
}

// Puts the window back to the rectangle it had before the mode's size and records the resulting
// client size. No swap chain is made here.
void LeaveExclusiveFullscreen(DXWindowRecord& record) {
    if (record.window == nullptr) return;
    gui::SetWindowRectangle(*record.window, record.exclusiveRect, false);
    // A window that keeps its chain size also keeps the recorded width and height.
    if ((record.flags & kDxKeepSwapChainSize) != 0) return;
    win::RECT client{};
    win::GetClientRect(Hwnd(record), &client);
    record.width = client.right;
    record.height = client.bottom;
}

void ChooseFullscreenMode(PresentParameters& present) {
    // The largest mode that fits in the size asked for (the mode of that size where the adapter
    // lists one), of the depth asked for where there is a choice, else the deepest below it, else
    // the shallowest above it; mode 0 when none fits. The adapters list their desktop mode first:
    // a choice that starts with mode 0 and only moves on to a larger mode never leaves it.
    const FacadeState& state = Facade();
    const std::int32_t count = GetAdapterModeCount(state.adapter);
    platform::d3d9::DisplayMode9 choice{};
    // Without a readable mode 0 the present parameters stay as the caller filled them.
    if (count == 0 || !GetAdapterMode(&choice, state.adapter, 0)) return;
    bool fits = false;
    std::int64_t choiceArea = 0;
    std::int32_t choiceDepthRank = 0;
    for (std::int32_t i = 0; i < count; ++i) {
        platform::d3d9::DisplayMode9 mode{};
        if (!GetAdapterMode(&mode, state.adapter, static_cast<std::uint32_t>(i))) continue;
        // The unsigned mode sizes are widened to 64 bits so that they compare correctly with the
        // signed size asked for.
        if (static_cast<std::int64_t>(mode.Width) > state.fullscreenWidth ||
            static_cast<std::int64_t>(mode.Height) > state.fullscreenHeight)
            continue;
        const std::int32_t depth = GetAdapterModeDepth(state.adapter, static_cast<std::uint32_t>(i));
        // Negating the depths above the one asked for puts them below the others. With 16 asked
        // for, a 16-bit mode ranks 16 and a 32-bit mode -32, so 16 wins; with 32 asked for, 32
        // beats 16.
        const std::int32_t depthRank = depth <= state.fullscreenDepth ? depth : -depth;
        const std::int64_t area = std::int64_t{mode.Width} * mode.Height;
        // The first mode that fits replaces mode 0 even if it is smaller. Later ones need a larger
        // area, or the same area and a better rank, so on a full tie the earlier entry stays, and
        // with it its refresh rate.
        if (!fits || area > choiceArea || (area == choiceArea && depthRank > choiceDepthRank)) {
            fits = true;
            choice = mode;
            choiceArea = area;
            choiceDepthRank = depthRank;
        }
    }
    // Size, format and refresh rate are taken from one entry, because Direct3D 9 accepts only a
    // listed combination for exclusive full screen.
    present.BackBufferWidth = choice.Width;
    present.BackBufferHeight = choice.Height;
    present.BackBufferFormat = choice.Format;
    present.FullScreen_RefreshRateInHz = choice.RefreshRate;
}

std::int32_t GetAdapterModeCount(std::uint32_t adapter) {
    if (!EnsureDirect3D()) return 0;
    const IMosk3D9& facade = *Facade().facade;
    if (adapter >= facade.adapterCount) return 0;
    std::size_t count = 0;
    for (std::uint32_t code : kModeFormatCodes) {
        const std::int32_t engine = EngineFormatOfCode(code);
        // A format without an engine counterpart adds nothing. ModeAt skips the same formats,
        // which keeps indices from 0 to count - 1 valid.
        if (engine >= 0) count += facade.modes[adapter][static_cast<std::size_t>(engine)].size();
    }
    return static_cast<std::int32_t>(count);
}

namespace {
// Finds an entry in the joined lists and reports which format's list held it. An unknown adapter
// or an index past the end gives null and leaves the code unset.
const DisplayModeEntry* ModeAt(std::uint32_t adapter, std::uint32_t index, std::uint32_t* code) {
    if (!EnsureDirect3D()) return nullptr;
    const IMosk3D9& facade = *Facade().facade;
    if (adapter >= facade.adapterCount) return nullptr;
    for (std::uint32_t formatCode : kModeFormatCodes) {
        const std::int32_t engine = EngineFormatOfCode(formatCode);
        if (engine < 0) continue;
        const auto& list = facade.modes[adapter][static_cast<std::size_t>(engine)];
        if (index < list.size()) {
            *code = formatCode;
            return &list[index];
        }
        // Turns the index into one relative to the next list: with lists of 3 and 5 entries, index
        // 4 becomes 1 in the second. It cannot go below zero, as the index is at least the size
        // here.
        index -= static_cast<std::uint32_t>(list.size());
    }
    return nullptr;
}
}  // namespace

// On failure the output is left untouched.
bool GetAdapterMode(platform::d3d9::DisplayMode9* out, std::uint32_t adapter, std::uint32_t index) {
    std::uint32_t code = 0;
    const DisplayModeEntry* mode = ModeAt(adapter, index, &code);
    if (mode == nullptr) return false;
    *out = platform::d3d9::DisplayMode9{mode->width, mode->height, mode->refreshRate, code};
    return true;
}

// The depth follows from the list's format alone: 32 for three of the codes, 16 for the others,
// and 0 when there is no such mode.
std::int32_t GetAdapterModeDepth(std::uint32_t adapter, std::uint32_t index) {
    std::uint32_t code = 0;
    if (ModeAt(adapter, index, &code) == nullptr) return 0;
    return code == 21 || code == 22 || code == 35 ? 32 : 16;
}

bool SetDXWindowFullscreen(std::uintptr_t window, bool on, std::int32_t width, std::int32_t height, std::int32_t depth,
                           std::int32_t flags) {
    DXWindowRecord* record = GetDXWindowRecord(window);
    if (record == nullptr) return false;
    FacadeState& state = Facade();
    // Exclusive full screen needs a device, so without one the request becomes a windowed one.
    if (!DeviceExists()) flags &= ~1;
    // Only one window can be full screen at a time, and it has to leave before any window enters,
    // itself included.
    if (on && state.applied.window != nullptr) return false;
    if (on && (flags & 1) != 0) {
        // Through windowed full screen and back, without changing the display mode: this stores
        // the window's frame, sizing and rectangle in the record.
        SetDXWindowFullscreen(window, true, width, height, depth, 2);
        // Tested first because the call above may not have taken effect. Bit 0 has no influence on
        // leaving; bit 1 keeps the display mode alone. Neither inner call comes back into this
        // branch, so the nesting is one level deep.
        if (state.applied.window != nullptr)
            SetDXWindowFullscreen(reinterpret_cast<std::uintptr_t>(state.applied.window->window), false, 0, 0, 32, 3);
    }
    // Both flags are replaced on each call, so one set by an earlier call does not linger.
    record->flags = (record->flags & ~(kDxKeepDisplayMode | kDxKeepSwapChainSize)) |
                    (static_cast<std::uint32_t>(flags) & (kDxKeepDisplayMode | kDxKeepSwapChainSize));
    if (on) {
        win::RECT client{};
        win::GetClientRect(Hwnd(*record), &client);
        // Zero stands for the present client size, and a zero depth for that of the desktop.
        if (width == 0) width = client.right;
        if (height == 0) height = client.bottom;
        if (depth == 0) {
            win::DisplaySettings current;
            win::EnumDisplaySettings(win::ENUM_CURRENT_SETTINGS, &current);
            depth = static_cast<std::int32_t>(current.bitsPerPel);
        }
        state.fullscreenWidth = width;
        state.fullscreenHeight = height;
        // Only two depths exist from here on: 32 stays, and anything else, such as 24, becomes 16.
        state.fullscreenDepth = depth == 32 ? 32 : 16;
        SetRequestedFullscreen(record, (flags & 1) != 0);
    } else {
        // A window that is not the full-screen one has nothing to leave, and its call must not end
        // another window's full screen.
        if (state.applied.window != record) {
            GetFacadePorts().updateWindowViewports(*record);
            return true;
        }
        SetRequestedFullscreen(nullptr, false);
    }
    // The request takes effect here, so the viewports are updated only after it has succeeded.
    if (!EnsureDeviceReady(nullptr)) return false;
    GetFacadePorts().updateWindowViewports(*record);
    return true;
}

void GetDXWindowDrawnSize(const DXWindowRecord& record, std::int32_t& width, std::int32_t& height) {
    width = record.width;
    height = record.height;
    // A window on the device's own chain is drawn at the recorded size. For the others the live
    // client rectangle counts, which can be ahead of the record until the resize is handled.
    if ((record.flags & kDxDeviceSwapChain) != 0 || record.window == nullptr) return;
    win::RECT client{};
    win::GetClientRect(Hwnd(record), &client);
    width = RectWidth(client);
    height = RectHeight(client);
}

void ResizeDXWindow(DXWindowRecord& record) {
    win::RECT client{};
    win::GetClientRect(Hwnd(record), &client);
    // Resizes that arrive during a device reset are passed over, as are windows on the device's
    // own chain or with a fixed chain size. An equal size returns too, so repeated size messages
    // do not rebuild the chain.
    if (Facade().resetInProgress || (record.flags & (kDxDeviceSwapChain | kDxKeepSwapChainSize)) != 0 ||
        !DeviceExists() || (client.right == record.width && client.bottom == record.height))
        return;
    ReleaseWindowSwapChain(record);
    record.width = client.right;
    record.height = client.bottom;
    CreateWindowSwapChain(record);
    GetFacadePorts().updateWindowViewports(record);
}

}  // namespace orv::render::facade
