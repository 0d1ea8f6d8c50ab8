// The commands of DX windows and display modes, and the DX window commands of the window family.
#include "base/engine_memory.h"
#include "gen/commands/render_facade.h"
#include "gui/windows/objects/quon_wnd.h"
#include "gui/windows/objects/window_creation.h"
#include "platform/win/system/display_settings.h"
#include "render/d3d9/native/native_routines.h"
#include "render/facade/device/facade_api.h"
#include "render/facade/windows/dx_windows.h"

namespace orv::cmd {

using namespace orv::render::facade;
namespace win = orv::platform::win;

namespace {

// Turns the flat command interface into calls on the DX window and device functions: handles and
// plain integers come in, and integers or handles go out. The DX mode commands read the facade's
// mode lists, while the GL ones read the Windows display settings of a single adapter. Failure is
// reported as 0, since the commands have no other error channel. State such as the chosen adapter
// and the launch options lives in the shared facade state, so it has to be set before the window
// whose creation reads it.
std::uintptr_t HandleOf(const gui::CQuonWnd* window) { return window != nullptr ? window->Handle() : 0; }

// The front of the list is the oldest window still open; closing it makes the next one the first.
const DXWindowRecord* FirstDXWindow() { return DxWindows().empty() ? nullptr : DxWindows().front(); }

// Desktop display setting `mode` of adapter 0; false for any other adapter or past the end.
bool DesktopSetting(std::int32_t adapter, std::int32_t mode, win::DisplaySettings* out) {
    // The sign test matters: -1 cast to DWORD is ENUM_CURRENT_SETTINGS, which would return the
    // current desktop mode instead of failing.
    return adapter == 0 && mode >= 0 && win::EnumDisplaySettings(static_cast<win::DWORD>(mode), out) != 0;
}

}  // namespace

std::int32_t Get3DTextureMem() {
    IMosk3DDevice9* device = Facade().device;
    std::uint64_t available = 0;
    std::uint64_t second = 0;
    // Without a device, or when the query fails, the answer is 0.
    if (device == nullptr || !device->device->GetAvailableTextureMem(&available, &second)) return 0;
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(available - second));
}
// The 9 stands for any existing device; the launch options are not consulted.
std::int32_t IsRunningDX() { return DeviceExists() ? 9 : 0; }
// Worked out by exclusion: there are DX windows but no device.
std::int32_t IsRunningGL() { return !DxWindows().empty() && !DeviceExists() ? 1 : 0; }
std::int32_t GetAdapterCountDX() {
    // EnsureDirect3D lets this work before the first window; if it fails there are no adapters to
    // report.
    return EnsureDirect3D() ? static_cast<std::int32_t>(Facade().facade->adapterCount) : 0;
}
void SelectAdapterDX(std::int32_t adapter) {
    // The adapter cannot be changed under an existing device, so the call is ignored then.
    if (DeviceExists()) return;
    const std::uint32_t count = EnsureDirect3D() ? Facade().facade->adapterCount : 0;
    // The unsigned comparison also catches negative numbers: -1 becomes 4294967295, fails the test
    // and selects adapter 0. A count of 0 leads to adapter 0 as well.
    Facade().adapter = static_cast<std::uint32_t>(adapter) < count ? static_cast<std::uint32_t>(adapter) : 0;
}
std::int32_t GetAdapterModeCountDX(std::int32_t adapter) {
    // A negative adapter turns into a huge unsigned number and fails the range check, giving 0.
    return GetAdapterModeCount(static_cast<std::uint32_t>(adapter));
}
std::int32_t GetAdapterModeWidthDX(std::int32_t adapter, std::int32_t mode) {
    platform::d3d9::DisplayMode9 out{};
    // Negative adapters and modes land past the end through the casts, so they give 0 like other
    // unlisted ones.
    return GetAdapterMode(&out, static_cast<std::uint32_t>(adapter), static_cast<std::uint32_t>(mode))
               ? static_cast<std::int32_t>(out.Width)
               : 0;
}
std::int32_t GetAdapterModeHeightDX(std::int32_t adapter, std::int32_t mode) {
    platform::d3d9::DisplayMode9 out{};
    return GetAdapterMode(&out, static_cast<std::uint32_t>(adapter), static_cast<std::uint32_t>(mode))
               ? static_cast<std::int32_t>(out.Height)
               : 0;
}
std::int32_t GetAdapterModeDepthDX(std::int32_t adapter, std::int32_t mode) {
    // Gives 32 or 16, or 0 for a mode that is not listed.
    return GetAdapterModeDepth(static_cast<std::uint32_t>(adapter), static_cast<std::uint32_t>(mode));
}
std::int32_t WindowedAllowedDX() {
    if (!EnsureDirect3D()) return 0;
    // Only a facade with a native marker has the native check to ask; otherwise windowed mode
    // counts as allowed.
    if (Facade().facade->nativeMarker == nullptr) return 1;
    return render::d3d9::CheckWindowedAllowedD3D9() ? 1 : 0;
}
// Matches DesktopSetting, which accepts adapter 0 alone.
std::int32_t GetAdapterCountGL() { return 1; }
void SelectAdapterGL(std::int32_t) {}
std::int32_t GetAdapterModeCountGL(std::int32_t adapter) {
    if (adapter != 0) return 0;
    win::DisplaySettings setting;
    // The count doubles as the next index to try, so at the first failure it equals the number of
    // settings, and valid modes run from 0 to count - 1.
    std::int32_t count = 0;
    while (win::EnumDisplaySettings(static_cast<win::DWORD>(count), &setting)) ++count;
    return count;
}
std::int32_t GetAdapterModeWidthGL(std::int32_t adapter, std::int32_t mode) {
    win::DisplaySettings setting;
    return DesktopSetting(adapter, mode, &setting) ? static_cast<std::int32_t>(setting.pelsWidth) : 0;
}
std::int32_t GetAdapterModeHeightGL(std::int32_t adapter, std::int32_t mode) {
    win::DisplaySettings setting;
    return DesktopSetting(adapter, mode, &setting) ? static_cast<std::int32_t>(setting.pelsHeight) : 0;
}
std::int32_t GetAdapterModeDepthGL(std::int32_t adapter, std::int32_t mode) {
    win::DisplaySettings setting;
    // The depth comes straight from Windows and is not reduced to 16 or 32 as in the DX lists.
    return DesktopSetting(adapter, mode, &setting) ? static_cast<std::int32_t>(setting.bitsPerPel) : 0;
}
std::int32_t WindowedAllowedGL() { return 1; }
std::uintptr_t MakeWindowDX(std::int32_t width, std::int32_t height, std::int32_t depth, std::int32_t fullscreen,
                            std::uintptr_t parent, std::int32_t flags) {
    return HandleOf(CreateDXWindowSimple(width, height, depth, fullscreen, parent, flags));
}
std::uintptr_t MakeWindowDXEx(void* record) {
    // The pointer must lead to a WindowCreationRecord, as the cast checks nothing beyond null.
    if (record == nullptr) return 0;
    return HandleOf(CreateDXWindow(*static_cast<const gui::WindowCreationRecord*>(record)));
}
// There is no OpenGL back-end: these windows are never made.
std::uintptr_t MakeWindowGL(std::int32_t, std::int32_t, std::int32_t, std::int32_t, std::uintptr_t, std::int32_t) {
    return 0;
}
std::uintptr_t MakeWindowGLEx(void*) { return 0; }
std::uintptr_t GetWindowFullscreen() {
    // Reads the applied state and not the requested one, so a window whose full screen is still
    // pending is not reported.
    const DXWindowRecord* applied = Facade().applied.window;
    return applied != nullptr ? HandleOf(applied->window) : 0;
}
// With several DX windows the first one speaks for all of them; without any the size is 0.
std::int32_t Get3DWidth() { return FirstDXWindow() != nullptr ? FirstDXWindow()->width : 0; }
std::int32_t Get3DHeight() { return FirstDXWindow() != nullptr ? FirstDXWindow()->height : 0; }
// Returns the value just stored. CreateDXWindow may later change a 0 to 1 when it retries, so
// reading the options back can give another value than the one set here.
std::int32_t Set3DLaunchOptions(std::int32_t options) { return Facade().launchOptions = options; }
std::int32_t Get3DLaunchOptions() { return Facade().launchOptions; }
void Get3DApiName(char** out) {
    // The caller receives its own copy in engine memory, made from the text that window creation
    // stores along with a new device.
    if (out == nullptr) return;
    *out = nullptr;
    *out = CopyTextToEngineMemory(Facade().apiName.c_str());
}
std::uintptr_t GetDirect3D9Handle() {
    // Does not call EnsureDirect3D, so asking for the handle never starts Direct3D. The facade is
    // tested before its marker is read.
    if (Facade().facade == nullptr || Facade().facade->nativeMarker == nullptr) return 0;
    return reinterpret_cast<std::uintptr_t>(render::d3d9::GetNativeDirect3D9());
}
std::uintptr_t GetDirect3D9DeviceHandle() {
    // The same two tests guard the device handle; a facade without the marker has no native object
    // to hand out.
    if (Facade().facade == nullptr || Facade().facade->nativeMarker == nullptr) return 0;
    return reinterpret_cast<std::uintptr_t>(render::d3d9::GetNativeDirect3DDevice9());
}

void SetWindowDrawCallback(std::uintptr_t window, void* callback) {
    SetDXWindowDrawCallback(window, reinterpret_cast<std::uintptr_t>(callback));
}
std::uintptr_t GetWindowDrawCallback(std::uintptr_t window) { return GetDXWindowDrawCallback(window); }
std::int32_t SetWindowFullscreen(std::uintptr_t window, std::int32_t on, std::int32_t width, std::int32_t height,
                                 std::int32_t depth, std::int32_t flags) {
    // Only the low byte of the switch counts, so 1 means on while 256 means off.
    return SetDXWindowFullscreen(window, (on & 0xFF) != 0, width, height, depth, flags) ? 1 : 0;
}
void SetWindowLimitFPS(std::uintptr_t window, std::int32_t fps) { SetDXWindowFPSLimit(window, fps); }
std::int32_t GetWindowLimitFPS(std::uintptr_t window) { return GetDXWindowFPSLimit(window); }
std::uintptr_t GetWindowViewport(std::uintptr_t window, std::int32_t index) {
    // An unknown window or an index out of range comes back as 0.
    return reinterpret_cast<std::uintptr_t>(GetDXWindowViewport(window, index));
}
std::int32_t GetWindowViewportCount(std::uintptr_t window) { return GetDXWindowViewportCount(window); }
// Kept for the command interface: a DX window has no background colour of its own.
void SetWindowBackgroundColor3D(std::uintptr_t, std::int32_t) {}
std::int32_t GetWindowBackgroundColor3D(std::uintptr_t) { return 0; }

}  // namespace orv::cmd
