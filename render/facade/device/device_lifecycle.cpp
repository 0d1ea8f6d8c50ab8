// The lifecycle step and the two halves of a reset.
#include "render/facade/device/device_lifecycle.h"

#include <algorithm>

#include "gui/windows/objects/quon_wnd.h"
#include "gui/windows/placement/window_geometry.h"
#include "host/app/state/host_state.h"
#include "platform/mfc/wnd.h"
#include "platform/win/classes/window_styles.h"
#include "platform/win/placement/window_placement.h"
#include "render/d3d9/native/native_routines.h"
#include "render/facade/device/facade_api.h"
#include "render/facade/device/facade_ports.h"
#include "render/facade/frame/frame_state.h"

namespace orv::render::facade {

namespace win = platform::win;

namespace {

// Null while the program has no main window. The step below passes this on as the device window
// and tests it before each ShowWindow.
win::HWND MainWindowHandle() {
    platform::mfc::CWnd* main = host::Host().mainWindow;
    return main != nullptr ? main->GetSafeHwnd() : nullptr;
}

void MoveIntoHolder(FacadeState& state) {
    if (state.lostDevice != state.device) {
        ReleaseAndClear(state.lostDevice);
        state.lostDevice = state.device;
        state.device->AddRef();
    }
}

// Drops the request that could not be met, so that the next step starts from the applied state and
// does not try the same change again.
bool SetBackAndFail(FacadeState& state) {
    state.requested = state.applied;
    return false;
}

// Whether event or occlusion queries count as usable: only a "not available" answer says no.
bool QueriesUsable(IMosk3DDevice9* device, std::uint32_t type) {
    // With a null out pointer no query is made, so there is nothing to release here.
    return CreateFacadeQuery(device, type, nullptr) != kNotAvailable;
}

// Must run while applied still holds the old state and before the swap chains are made again,
// because CreateWindowSwapChain reads the flag to choose between the device's own chain and an
// additional one. Clearing comes before setting, so a new exclusive window ends up marked whatever
// the old one was.
void ApplyFullscreenMarks(FacadeState& state) {
    if (state.applied.window != nullptr && (state.requested.window == nullptr || !state.requested.exclusive))
        state.applied.window->flags &= ~kDxDeviceSwapChain;
    if (state.requested.window != nullptr && state.requested.exclusive)
        state.requested.window->flags |= kDxDeviceSwapChain;
}

}  // namespace

// Only records the wish; the windows and the device change in the next EnsureDeviceReady.
void SetRequestedFullscreen(DXWindowRecord* window, bool exclusive) {
    Facade().requested = FullscreenState{window, window != nullptr && exclusive};
}

// Brings full-screen state, device and device-bound resources in line with state.requested. It
// first settles the window side, then tests for a lost device, then builds present parameters, and
// creates or resets the device only if that is needed. On success applied and requested are equal;
// on failure the request falls back to applied and *createdNow is not written.
bool EnsureDeviceReady(bool* createdNow) {
    FacadeState& state = Facade();
    if (state.facade == nullptr) return false;  // nothing to make a device with
    bool created = false;
    // A copy, because the nested call below overwrites state.requested.
    const FullscreenState request = state.requested;
    state.resetInProgress = true;
    // Going straight from one full-screen window to another is split in two. With A applied and B
    // requested, the nested call runs with an empty request and leaves A; this call then goes on
    // with nothing applied and enters B.
    if (state.applied.window != nullptr && request.window != nullptr && request.window != state.applied.window) {
        state.requested = FullscreenState{};
        if (!EnsureDeviceReady(nullptr)) return SetBackAndFail(state);
        state.requested = request;
        // The nested call cleared the mark when it succeeded.
        state.resetInProgress = true;
    }
    // An earlier step gave up on the device and left it only in the holder. It becomes current
    // again with a reference of its own, so the work below resets that device instead of creating
    // another.
    if (state.lostDevice != nullptr && state.device != state.lostDevice) {
        ReleaseAndClear(state.device);
        state.device = state.lostDevice;
        state.device->AddRef();
    }
    // Windowed full screen: entered and left here, the device stays windowed.
    if (state.applied.window == nullptr && request.window != nullptr && !request.exclusive) {
        // The leaving branch tests the same flag, so the desktop mode is restored only for a
        // window that had it saved and changed.
        if ((request.window->flags & kDxKeepDisplayMode) == 0) {
            SaveDesktopDisplayMode();
            SetNearestDisplayMode();
        }
        EnterWindowedFullscreen(*request.window);
    } else if (state.applied.window != nullptr && request.window == nullptr && !state.applied.exclusive) {
        if ((state.applied.window->flags & kDxKeepDisplayMode) == 0) RestoreDesktopDisplayMode(false);
        LeaveWindowedFullscreen(*state.applied.window);
    } else if (state.applied.window != nullptr && request.window == nullptr && state.applied.exclusive) {
        // Has to come before the swap chains are made again, since it may store the size that the
        // window's next chain is made with.
        LeaveExclusiveFullscreen(*state.applied.window);
    }
    // The device test.
    bool lost = false;
    // Only the native Direct3D 9 back-end is asked; on the other one lost stays false.
    if (state.device != nullptr && state.facade->nativeMarker != nullptr) {
        const ResultCode level = d3d9::TestCooperativeLevelD3D9();
        if (level != kOk) {
            MoveIntoHolder(state);
            lost = true;
            // "Not reset" means the device can be reset now, so the step goes on with lost set.
            // Any other answer means it is too early: the device stays in the holder alone and a
            // later step takes it up again.
            if (level != kDeviceNotReset) {
                ReleaseAndClear(state.device);
                return SetBackAndFail(state);
            }
        }
    }
    PresentParameters present{};
    const bool exclusive = request.window != nullptr && request.exclusive;
    present.Windowed = exclusive ? 0 : 1;
    present.SwapEffect = platform::d3d9::D3DSWAPEFFECT_DISCARD;
    present.hDeviceWindow = MainWindowHandle();
    present.PresentationInterval = (Frame().flags & kFrameVSync) != 0 ? platform::d3d9::D3DPRESENT_INTERVAL_ONE
                                                                      : platform::d3d9::D3DPRESENT_INTERVAL_IMMEDIATE;
    if (exclusive) {
        // Runs in every step while exclusive full screen is requested, even when the device needs
        // no reset, so the window's size follows the chosen mode.
        ChooseFullscreenMode(present);
        request.window->width = static_cast<std::int32_t>(present.BackBufferWidth);
        request.window->height = static_cast<std::int32_t>(present.BackBufferHeight);
        if (request.window->window != nullptr) {
            // Later steps come through here with the window already covering the screen; taking
            // the rectangle again would lose the place to return to.
            if (state.applied.window != request.window)  // entering: the place to go back to
                gui::GetWindowRectangle(*request.window->window, request.window->exclusiveRect, false);
            win::SetWindowPos(request.window->window->GetSafeHwnd(), nullptr, 0, 0, request.window->width,
                              request.window->height, win::SWP_NOZORDER);
        }
        if (win::HWND main = MainWindowHandle()) {
            win::ShowWindow(main, win::SW_SHOW);
            // The device window takes the mode's size whatever sizing the program allows its window
            // (the main window allows none): the display shows the frames at that size.
            if (auto* quon = dynamic_cast<gui::CQuonWnd*>(host::Host().mainWindow))
                gui::SetWindowRectangle(*quon, win::RECT{0, 0, request.window->width, request.window->height}, false);
            else
                win::SetWindowPos(main, nullptr, 0, 0, request.window->width, request.window->height,
                                  win::SWP_NOZORDER);
        }
    } else {
        // Windowed, the device's own back buffer is a token 2 by 2, because each window draws into
        // a swap chain of its own size. Format 0 asks for the display's format.
        present.BackBufferFormat = 0;
        present.BackBufferWidth = 2;
        present.BackBufferHeight = 2;
    }
    // Only Windowed is compared, so a change of the VSync flag alone waits for the next reset or
    // creation.
    if (state.device != nullptr && !lost && state.present.Windowed == present.Windowed) {
        // Nothing to change.
    } else {
        if (state.device != nullptr) {
            // Direct3D 9 refuses to reset a device while resources in its default pool or
            // additional swap chains are still alive.
            ReleaseDeviceResources();
            if (ResetFacadeDevice(state.device, nullptr, &present, kResetReset) != kOk) {
                // The device survives in the holder, and the next step tries again with it.
                MoveIntoHolder(state);
                ReleaseAndClear(state.device);
                return SetBackAndFail(state);
            }
            // The reset has read the capabilities anew and put the device's states back to their
            // defaults. A cache that still believed the old values would skip state changes that
            // are needed. The cache exists here because the creation branch makes it before the
            // device.
            state.stateCache->SnapshotDeviceCaps(state.device->caps);
            state.stateCache->AssumeDeviceDefaultStates();
            state.eventQueries = QueriesUsable(state.device, 8);
            ReleaseAndClear(state.lostDevice);
        } else {
            // A cache left from a failed creation is used again.
            if (state.stateCache == nullptr) state.stateCache = GetFacadePorts().createRenderStateCache();
            if (state.stateCache == nullptr) return SetBackAndFail(state);
            IMosk3DDevice9* device = nullptr;
            if (CreateFacadeDevice(state.facade, state.adapter, 1, MainWindowHandle(), 0, &present, &device) != kOk)
                return SetBackAndFail(state);
            state.device = device;
            created = true;
            state.stateCache->SnapshotDeviceCaps(device->caps);
            state.eventQueries = QueriesUsable(device, 8);
            // Occlusion queries count only if the device can also mask colour writes.
            state.occlusionQueries =
                (device->caps.primitiveMiscCaps & kPrimitiveColorWriteEnable) != 0 && QueriesUsable(device, 9);
            state.deviceNotCreated = false;
        }
        // Stored after the create or reset, which may have replaced format 0 by the real one. The
        // swap chains and the depth-format choice below read it from here.
        state.present = present;
        if (present.Windowed)
            if (win::HWND main = MainWindowHandle()) win::ShowWindow(main, win::SW_HIDE);
        ApplyFullscreenMarks(state);
        RecreateDeviceResources();
    }
    // From here applied and requested agree, so a step without a new request finds no full-screen
    // change to make.
    state.resetInProgress = false;
    state.applied = request;
    state.requested = request;
    if (createdNow != nullptr) *createdNow = created;
    return true;
}

// First half of a reset, run while the old device is still in place. Whatever is released here has
// to come back through RecreateDeviceResources.
void ReleaseDeviceResources() {
    const FacadePorts& ports = GetFacadePorts();
    const bool native = Facade().facade != nullptr && Facade().facade->nativeMarker != nullptr;
    ports.deleteQueuedQueries();
    ports.detachAndDeleteOcclusionRecords();
    ports.releaseSurfaceBuffers();
    ports.releaseShaderTargets(native);
    ports.releaseTextureImageResources();
    if (DeviceExists())
        for (DXWindowRecord* window : DxWindows()) ReleaseWindowSwapChain(*window);
}

// Also runs after a first creation, with nothing released before it. state.present and the
// full-screen marks must already be up to date. A window whose chain cannot be made is left
// without one and does not stop the others.
void RecreateDeviceResources() {
    const FacadePorts& ports = GetFacadePorts();
    const bool native = Facade().facade != nullptr && Facade().facade->nativeMarker != nullptr;
    for (DXWindowRecord* window : DxWindows()) CreateWindowSwapChain(*window);
    ports.loadTextureImageResources();
    ports.recreateShaderTargets(native);
    ports.uploadMeshBuffers();
}

void ReleaseWindowSwapChain(DXWindowRecord& window) {
    ReleaseAndClear(window.swapChain);
    ReleaseAndClear(window.depthSurface);
}

// Makes only what is missing, so calling it again on a complete window changes nothing. True does
// not promise a chain: a closing window, or one without a device, is left as it is.
bool CreateWindowSwapChain(DXWindowRecord& window) {
    if ((window.flags & kDxClosing) != 0) return true;
    // A window with no area, say 0 by 0, gets 1 by 1 buffers, and the record keeps that size.
    window.width = std::max(window.width, 1);
    window.height = std::max(window.height, 1);
    FacadeState& state = Facade();
    if (state.device == nullptr) return true;
    bool ok = true;
    if (window.swapChain == nullptr) {
        // Starts from the device's parameters, so the swap effect and the presentation interval
        // carry over.
        window.present = state.present;
        if ((window.flags & kDxDeviceSwapChain) != 0) {
            window.swapChain = new IMosk3DSwapChain9(state.device);
        } else {
            window.present.BackBufferWidth = static_cast<std::uint32_t>(window.width);
            window.present.BackBufferHeight = static_cast<std::uint32_t>(window.height);
            window.present.BackBufferFormat = 0;
            window.present.hDeviceWindow = window.window != nullptr ? window.window->GetSafeHwnd() : nullptr;
            window.present.Windowed = 1;
            window.present.FullScreen_RefreshRateInHz = 0;
            ok = CreateFacadeSwapChain(state.device, &window.present, &window.swapChain) == kOk;
        }
    }
    if (ok && window.depthSurface == nullptr) {
        std::uint32_t depthFormat = 0;
        ok = FindDepthStencilFormat(&depthFormat, state.present.BackBufferFormat) &&
             CreateFacadeDepthStencilSurface(state.device, static_cast<std::uint32_t>(window.width),
                                             static_cast<std::uint32_t>(window.height), depthFormat,
                                             state.present.MultiSampleType, state.present.MultiSampleQuality, true,
                                             &window.depthSurface, nullptr) == kOk;
    }
    // A chain without its depth surface is not kept, so the next call starts from nothing.
    if (!ok) ReleaseWindowSwapChain(window);
    return ok;
}

}  // namespace orv::render::facade
