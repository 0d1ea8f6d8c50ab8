// Creating and destroying DX windows: the first window starts the 3D engine, the last one shuts it
// down and resets it; the per-window settings of the window commands.
#include "render/facade/windows/dx_windows.h"

#include <algorithm>
#include <cstdio>
#include <string>

#include "gui/windows/core/creation_defaults.h"
#include "gui/windows/objects/quon_wnd.h"
#include "gui/windows/objects/window_creation.h"
#include "gui/windows/objects/window_kill.h"
#include "gui/windows/objects/window_list.h"
#include "host/app/lifecycle/engine_hooks.h"
#include "host/app/lifecycle/shutdown.h"
#include "host/app/state/host_state.h"
#include "platform/clock/engine_clock.h"
#include "platform/win/classes/window_styles.h"
#include "platform/win/placement/window_coordinates.h"
#include "platform/win/placement/window_placement.h"
#include "render/facade/device/device_lifecycle.h"
#include "render/facade/device/facade_api.h"
#include "render/facade/device/facade_ports.h"
#include "render/facade/frame/frame_state.h"
#include "services/clock/high_performance.h"

namespace orv::render::facade {

namespace win = platform::win;

namespace {

// Holds every open DX window, and with it the lifetime of the 3D engine. CreateDXWindow makes a
// plain window, attaches a record to it, brings up the device and swap chain and adds a camera and
// viewport; DestroyDXWindow undoes this in an order that leaves no pointer to the record behind.
// Window and record point at each other, and the list, the window and the full-screen state must
// all let go before the record is deleted. DrawAllDXWindows paces and draws the visible windows
// and allows for windows that vanish while it runs.
std::vector<DXWindowRecord*> g_windows;

// "Direct3D 9": the factory's name, a space and its version with trailing zeros and point removed.
std::string ApiNameText(Ax::RenderFactory& factory) {
    char version[64];
    std::snprintf(version, sizeof version, "%#.12f", static_cast<double>(factory.GetApiVersion()));
    // The decimal point stops the loop that strips zeros, so 10.000000000000 ends as "10" and not
    // as "1".
    std::string text = version;
    while (!text.empty() && text.back() == '0') text.pop_back();
    if (!text.empty() && text.back() == '.') text.pop_back();
    return std::string(factory.GetApiName()) + " " + text;
}

// Kills the window without letting the end-on-last-window setting end the program.
void KillQuietly(gui::CQuonWnd* window) {
    host::HostState& host = host::Host();
    // The earlier value is put back, not simply true, so a program that had switched the setting
    // off keeps it off.
    const bool saved = host.shutdownOnNoWindows;
    host.shutdownOnNoWindows = false;
    gui::KillQuonWindow(window);
    host.shutdownOnNoWindows = saved;
}

// The 3D engine's shutdown and reset after the last DX window: each subsystem frees what it holds,
// then the facade goes and the frame settings and the 3D start values come back.
void Shutdown3DEngine() {
    host::EngineSubsystems& engine = host::Engine();
    // What depends on the device is released while the facade still exists; ReleaseDirect3D comes
    // only after that.
    ClearDXWindowTexts();
    host::Shutdown3DSubsystems();
    engine.ReleaseOcclusionRecords();
    engine.ReleaseRenderCore();
    DestroyAllDXWindows();
    ReleaseDirect3D();
    ResetFrameSettings();
    FacadeState& state = Facade();
    // Both states could still name a window from before the shutdown, so they are emptied for the
    // next start.
    state.requested = FullscreenState{};
    state.applied = FullscreenState{};
    state.eventQueries = false;
    state.spareCell = 0;
    // The start values come last, when nothing is left that still uses the old ones.
    engine.Init3DEngineStartValues();
    engine.InitWorldListLock();
    engine.InitPhysics();
}

// One attempt of CreateDXWindow; null on failure (the window object, if made, killed again), with
// *noFacade set when the facade itself could not be made.
gui::CQuonWnd* TryCreate(const gui::WindowCreationRecord& program, bool* noFacade) {
    FacadeState& state = Facade();
    *noFacade = !EnsureDirect3D();
    // Reported separately because CreateDXWindow retries other failures but not this one.
    if (*noFacade) return nullptr;
    // The program's record stays unchanged, so a second attempt starts from the same input. The
    // copy is cleaned of the fields that mean something else to an ordinary window.
    gui::WindowCreationRecord copy = program;
    copy.colourDepth = copy.colourDepth == 32 ? 32 : 16;
    // The popup byte is the full-screen byte of a DX window, the style word its flags word.
    const bool fullscreen = program.popup != 0;
    // The window is made hidden and shown only once its swap chain exists; the program's own
    // visible field decides about that further down.
    copy.visible = 0;
    copy.popup = 0;
    copy.styleWord = 0;
    std::uint32_t flags = program.styleWord;
    // The exclusive bit has no meaning without full screen. A full-screen window in turn loses its
    // parent and becomes a top-level one.
    if (!fullscreen)
        flags &= ~kDxExclusiveRequest;
    else
        copy.parent = 0;
    gui::CQuonWnd* window = gui::CreateQuonWindow(&copy);
    if (window == nullptr) return nullptr;

    auto* record = new DXWindowRecord();
    g_windows.push_back(record);
    // The window finds its record through this pointer and the gadget kind together. Both are set
    // before the device steps, which already hand the record on.
    window->hostedControl = record;
    window->gadgetKind = gui::GadgetKind::DxWindow;
    record->window = window;
    record->flags = flags;
    state.fullscreenWidth = program.width;
    state.fullscreenHeight = program.height;
    state.fullscreenDepth = copy.colourDepth;
    win::RECT client{};
    win::GetClientRect(window->GetSafeHwnd(), &client);
    // The real client size is recorded, which need not equal the size asked for.
    record->width = client.right;
    record->height = client.bottom;

    bool ok = true;
    bool createdNow = false;
    // The full-screen state holds one window, so the present one has to leave before the new one
    // asks.
    if (fullscreen && state.applied.window != nullptr)
        SetDXWindowFullscreen(state.applied.window->window->Handle(), false, 0, 0, 32, 3);
    if (!DeviceExists()) {
        // The request is written before the device is made, so that the device starts in the right
        // mode. A windowed start clears any older request.
        SetRequestedFullscreen(fullscreen ? record : nullptr, (flags & kDxExclusiveRequest) != 0);
        state.deviceNotCreated = true;
        ok = EnsureDeviceReady(&createdNow);
    } else {
        // With a device already there, only a full-screen window changes the request; a windowed
        // one leaves it as it is.
        if (fullscreen) SetRequestedFullscreen(record, (flags & kDxExclusiveRequest) != 0);
        EnsureDeviceReady(nullptr);
    }
    // Evaluated only if the device is ready; a failed chain also keeps the window from being
    // shown.
    ok = ok && CreateWindowSwapChain(*record);
    if (ok && program.visible != 0) win::ShowWindow(window->GetSafeHwnd(), win::SW_SHOW);
    const FacadePorts& ports = GetFacadePorts();
    scene::CameraRecord* camera = nullptr;
    // The default world, the built-in cube surface and the API name belong to the device and are
    // made once with it. Later windows need only a camera of their own.
    if (ok && createdNow) {
        services::ApplyHighPerformanceMode(true, true, false);
        StartTweening();
        // Each step runs only if the one before succeeded, so the camera is not made without a
        // world.
        ok = ports.createDefaultWorld();
        camera = ok ? ports.createCamera() : nullptr;
        ok = ok && ports.createBuiltInCubeSurface();
        if (ok) state.apiName = ApiNameText(*state.facade->factory);
    } else if (ok) {
        camera = ports.createCamera();
    }
    if (!ok) {
        // At this point the window may be the only one, and an ordinary kill could end the program
        // instead of letting the caller retry.
        KillQuietly(window);
        return nullptr;
    }
    ports.createDefaultViewport(*record, camera);
    return window;
}

}  // namespace

std::vector<DXWindowRecord*>& DxWindows() { return g_windows; }
bool DxWindowsExist() { return !g_windows.empty(); }

std::uintptr_t FullScreenDXWindowObject() {
    const DXWindowRecord* applied = Facade().applied.window;
    return applied != nullptr && applied->window != nullptr ? applied->window->Handle() : 0;
}

gui::CQuonWnd* CreateDXWindow(const gui::WindowCreationRecord& record) {
    // With launch option 0, a failed first attempt sets the option to 1 and tries again; a second
    // failure then finds it non-zero and gives up. After a successful retry the option stays 1, so
    // later windows start from it.
    for (int attempt = 0; attempt < 2; ++attempt) {
        bool noFacade = false;
        if (gui::CQuonWnd* window = TryCreate(record, &noFacade)) return window;
        // A facade that could not be made is not retried; a failure after it is, once, on
        // Direct3D 9 when Direct3D 11 was asked for.
        if (noFacade || Facade().launchOptions != 0) return nullptr;
        Facade().launchOptions = 1;
    }
    return nullptr;
}

gui::CQuonWnd* CreateDXWindowSimple(std::int32_t width, std::int32_t height, std::int32_t depth,
                                    std::int32_t fullscreen, std::uintptr_t parent, std::int32_t flags) {
    gui::WindowCreationRecord record{};
    record.width = width;
    record.height = height;
    record.colourDepth = depth;
    record.parent = parent;
    // The creation default is phrased as hidden, the record as visible, hence the swap.
    record.visible = gui::GetCreationHidden() ? 0 : 1;
    record.centre = 1;
    record.clientSize = 1;
    // The low byte alone decides, and it is reduced to 0 or 1.
    record.popup = static_cast<std::uint8_t>((fullscreen & 0xFF) != 0 ? 1 : 0);
    // The style word is 16 bits wide, which is enough for the record flags; higher bits are
    // dropped.
    record.styleWord = static_cast<std::uint16_t>(flags);
    return CreateDXWindow(record);
}

void DestroyDXWindow(DXWindowRecord* record) {
    if (record == nullptr) return;
    FacadeState& state = Facade();
    const FacadePorts& ports = GetFacadePorts();
    // The entities go first, while the record that lists them is still whole.
    for (TextEntityNode& node : record->textEntities) ports.deleteTextEntity(*node.entity);
    record->textEntities.clear();
    record->lines.clear();
    // Set before the device calls below, so that they already see the window as closing.
    record->flags |= kDxClosing;
    // Full screen ends while the window and its chain still exist, because the device has to come
    // out of it with something to work on.
    if (state.applied.window == record) {
        SetRequestedFullscreen(nullptr, false);
        EnsureDeviceReady(nullptr);
    }
    // Both states are checked again, since the change above may not have gone through and neither
    // may keep a pointer to a deleted record.
    if (state.requested.window == record) state.requested = FullscreenState{};
    if (state.applied.window == record) state.applied = FullscreenState{};
    ports.destroyWindowViewports(*record);
    record->viewports.clear();
    if (DeviceExists()) ReleaseWindowSwapChain(*record);
    // Has to come before the delete and before the test for an empty list at the end.
    std::erase(g_windows, record);
    // The window object can outlive its record. Cleared this way, its handle no longer leads
    // GetDXWindowRecord to freed memory.
    if (record->window != nullptr) {
        record->window->hostedControl = nullptr;
        record->window->gadgetKind = gui::GadgetKind::None;
    }
    // The window stand-in keeps presented frames by handle; a closed DX window keeps none.
    ReleaseWindowSwapChain(*record);
    delete record;
    // Tested after the record is gone, so the shutdown starts with an empty list.
    if (g_windows.empty()) Shutdown3DEngine();
}

void DestroyAllDXWindows() {
    while (!g_windows.empty()) {
        // The front is read anew on each pass, because a kill can remove entries from the list.
        DXWindowRecord* record = g_windows.front();
        if (record->window != nullptr) KillQuietly(record->window);
        // The kill may already have destroyed the record, so the pointer is only compared here. If
        // it is still in front it is destroyed directly, which shortens the list and lets the loop
        // end.
        if (!g_windows.empty() && g_windows.front() == record) DestroyDXWindow(record);
    }
}

DXWindowRecord* GetDXWindowRecord(std::uintptr_t window) {
    const gui::CQuonWnd* found = gui::WindowFromHandle(window);
    // The kind must be checked before the cast, as hostedControl is untyped and belongs to
    // something else in other windows.
    if (found == nullptr || found->gadgetKind != gui::GadgetKind::DxWindow) return nullptr;
    return static_cast<DXWindowRecord*>(found->hostedControl);
}

void SetDXWindowDrawCallback(std::uintptr_t window, std::uintptr_t callback) {
    // An unknown handle is ignored; the matching getter answers 0 for it.
    if (DXWindowRecord* record = GetDXWindowRecord(window)) record->drawCallback = callback;
}
std::uintptr_t GetDXWindowDrawCallback(std::uintptr_t window) {
    const DXWindowRecord* record = GetDXWindowRecord(window);
    return record != nullptr ? record->drawCallback : 0;
}
void SetDXWindowFPSLimit(std::uintptr_t window, std::int32_t limit) {
    if (DXWindowRecord* record = GetDXWindowRecord(window)) record->fpsLimit = limit;
}
std::int32_t GetDXWindowFPSLimit(std::uintptr_t window) {
    const DXWindowRecord* record = GetDXWindowRecord(window);
    return record != nullptr ? record->fpsLimit : 0;
}
scene::ViewportRecord* GetDXWindowViewport(std::uintptr_t window, std::int32_t index) {
    const DXWindowRecord* record = GetDXWindowRecord(window);
    // The sign is tested before the cast, which would turn a negative index into a huge one.
    if (record == nullptr || index < 0 || static_cast<std::size_t>(index) >= record->viewports.size()) return nullptr;
    return record->viewports[static_cast<std::size_t>(index)];
}
std::int32_t GetDXWindowViewportCount(std::uintptr_t window) {
    const DXWindowRecord* record = GetDXWindowRecord(window);
    return record != nullptr ? static_cast<std::int32_t>(record->viewports.size()) : 0;
}

bool DrawAllDXWindows() {
    const std::uint32_t now = platform::clock::GetTickMs();
    const FacadePorts& ports = GetFacadePorts();
    bool drew = false;
    // A window's frame may kill windows (a draw callback); walk a copy.
    const std::vector<DXWindowRecord*> windows = g_windows;
    for (DXWindowRecord* record : windows) {
        // The pointer is only looked up, not followed, as the record may have been deleted by an
        // earlier window's frame.
        if (std::find(g_windows.begin(), g_windows.end(), record) == g_windows.end()) continue;
        // Hidden windows are skipped before the counters, so their frame time and rate stand
        // still.
        if (record->window == nullptr || !win::IsWindowVisible(record->window->GetSafeHwnd())) continue;
        const std::uint32_t limit = static_cast<std::uint32_t>(record->fpsLimit);
        // Whole milliseconds: a limit of 60 gives 16 ms, or about 62 frames a second. Limits above
        // 1000 give 0 and so do not slow anything down.
        const std::uint32_t interval = limit != 0 ? 1000u / limit : 0u;
        // The unsigned difference survives the wrap of the tick counter: from 4294967290 to 10 it
        // is 16.
        if (now - record->lastFrameTime < interval) continue;
        // The window's counters advance before it draws, whether its frame is then drawn or not.
        record->lastFrameTime = now;
        // After a second or more, the count becomes the published rate and a new period begins.
        // The present frame is counted in the new period, as the increment comes after this block.
        if (now - record->fpsPeriodStart >= 1000) {
            record->fps = record->framesInPeriod;
            record->framesInPeriod = 0;
            record->fpsPeriodStart = now;
        }
        ++record->framesInPeriod;
        // Runs for the first window that is due, so a call in which none is due begins no frame.
        if (!drew) ports.beginRenderFrame();
        drew = true;
        // A draw callback may delete the record in here, so nothing after this line may use it;
        // endWindowFrame takes no record.
        ports.renderWindowFrame(*record);
        ports.endWindowFrame();
    }
    // Closes what beginRenderFrame opened, once for all windows drawn in this call.
    if (drew) ports.endDrawnFrame();
    return drew;
}

}  // namespace orv::render::facade
