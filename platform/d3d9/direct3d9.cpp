/*
 * Answers questions about adapters, modes and formats from small tables and creates devices.
 * GetAdapterCount bounds every adapter argument, ModesOf supplies every mode list, and
 * CheckFormatTable decides which usage, resource and format go together. The test switches are one
 * process-wide object read on each call, so a change shows in the next answer. Across the checks,
 * a malformed argument generally gives D3DERR_INVALIDCALL and a well-formed but unsupported
 * request D3DERR_NOTAVAILABLE. CreateDevice checks its arguments, opens the graphics context and
 * only then builds and starts a device.
 */
#include "platform/d3d9/direct3d9.h"

#include <algorithm>
#include <new>

#include "platform/d3d9/device9.h"
#include "platform/d3d9/mapping/format_map.h"
#include "platform/gfx/context.h"
#include "platform/win/system/display_settings.h"

namespace orv::platform::d3d9 {
namespace {

// EnumAdapterModes hands these out by position, so the order matters: index 0 doubles as the
// current display mode, and index 3 is 1024 x 768.
constexpr DisplayMode9 kFirstAdapterModes[] = {
    {1920, 1080, 60, D3DFMT_X8R8G8B8}, {640, 480, 60, D3DFMT_X8R8G8B8},  {800, 600, 60, D3DFMT_X8R8G8B8},
    {1024, 768, 60, D3DFMT_X8R8G8B8},  {1280, 720, 60, D3DFMT_X8R8G8B8}, {1280, 1024, 60, D3DFMT_X8R8G8B8},
    {1600, 900, 60, D3DFMT_X8R8G8B8},
};
constexpr DisplayMode9 kSecondAdapterModes[] = {
    {1280, 1024, 60, D3DFMT_X8R8G8B8},
    {800, 600, 60, D3DFMT_X8R8G8B8},
    {1024, 768, 75, D3DFMT_X8R8G8B8},
};

// The adapter's modes, the desktop's first: the fixed lists headless, the real display's modes on
// the first adapter while a presenter shows the windows.
std::vector<DisplayMode9> ModesOf(std::uint32_t adapter) {
    if (adapter == 0) {
        std::vector<DisplayMode9> modes;
        // Each real mode is reported as X8R8G8B8, the one format for which GetAdapterModeCount
        // counts modes. An empty list falls through to the fixed one, so the result always has an
        // entry 0 for GetAdapterDisplayMode.
        for (const win::DisplaySettings& real : win::RealDisplayModes())
            modes.push_back({real.pelsWidth, real.pelsHeight, real.displayFrequency, D3DFMT_X8R8G8B8});
        if (!modes.empty()) return modes;
        return {std::begin(kFirstAdapterModes), std::end(kFirstAdapterModes)};
    }
    return {std::begin(kSecondAdapterModes), std::end(kSecondAdapterModes)};
}

// An empty list means no restriction. With only D3DFMT_D16 in it, D3DFMT_D24S8 is refused by both
// the format check and the depth-stencil match.
bool DepthAllowed(D3DFORMAT format) {
    const std::vector<D3DFORMAT>& only = TestSwitches().depthFormats;
    return only.empty() || std::find(only.begin(), only.end(), format) != only.end();
}

}  // namespace

Direct3D9TestSwitches& TestSwitches() {
    // Built on first use and kept for the life of the process, so the returned reference stays
    // valid.
    static Direct3D9TestSwitches switches;
    return switches;
}

// Assigns into the same object, so references taken earlier see the defaults.
void ResetTestSwitches() { TestSwitches() = Direct3D9TestSwitches{}; }

Direct3D9* Direct3DCreate9(std::uint32_t sdkVersion) {
    if (sdkVersion != D3D_SDK_VERSION) return nullptr;
    // Running out of memory gives null, just as a wrong version does, so callers have one failure
    // to test.
    return new (std::nothrow) Direct3D9();
}

std::uint32_t Direct3D9::GetAdapterCount() const { return TestSwitches().secondAdapter ? 2 : 1; }

std::uint32_t Direct3D9::GetAdapterModeCount(std::uint32_t adapter, D3DFORMAT format) const {
    // A bad adapter or format counts as 0 modes. EnumAdapterModes relies on this: its single
    // comparison with the count refuses a bad adapter, format or index.
    if (adapter >= GetAdapterCount() || format != D3DFMT_X8R8G8B8) return 0;
    return static_cast<std::uint32_t>(ModesOf(adapter).size());
}

HRESULT Direct3D9::EnumAdapterModes(std::uint32_t adapter, D3DFORMAT format, std::uint32_t mode,
                                    DisplayMode9* out) const {
    if (out == nullptr || mode >= GetAdapterModeCount(adapter, format)) return D3DERR_INVALIDCALL;
    *out = ModesOf(adapter)[mode];
    return D3D_OK;
}

HRESULT Direct3D9::GetAdapterDisplayMode(std::uint32_t adapter, DisplayMode9* out) const {
    if (out == nullptr || adapter >= GetAdapterCount()) return D3DERR_INVALIDCALL;
    *out = ModesOf(adapter)[0];  // the desktop mode leads each list
    return D3D_OK;
}

// Full screen accepts X8R8G8B8 alone. A window also accepts A8R8G8B8, and D3DFMT_UNKNOWN, which in
// Direct3D 9 stands for the current display format.
HRESULT Direct3D9::CheckDeviceType(std::uint32_t adapter, D3DDEVTYPE type, D3DFORMAT displayFormat,
                                   D3DFORMAT backBufferFormat, win::BOOL windowed) const {
    if (adapter >= GetAdapterCount()) return D3DERR_INVALIDCALL;
    if (type != D3DDEVTYPE_HAL || displayFormat != D3DFMT_X8R8G8B8) return D3DERR_NOTAVAILABLE;
    // A windowed back buffer may be in the display format or that format with alpha.
    const bool backBufferFits = backBufferFormat == D3DFMT_X8R8G8B8 ||
                                (backBufferFormat == D3DFMT_A8R8G8B8 && windowed) ||
                                (backBufferFormat == D3DFMT_UNKNOWN && windowed);
    return backBufferFits ? D3D_OK : D3DERR_NOTAVAILABLE;
}

// Works by elimination: unknown usage bits go first, then buffers, which have formats of their
// own, then depth use, and last colour use by resource type. The order matters, because the colour
// part assumes that depth formats and depth usage have already been dealt with.
HRESULT CheckFormatTable(std::uint32_t usage, D3DRESOURCETYPE resourceType, D3DFORMAT format) {
    constexpr std::uint32_t kKnownUsage =
        D3DUSAGE_RENDERTARGET | D3DUSAGE_DEPTHSTENCIL | D3DUSAGE_WRITEONLY | D3DUSAGE_DYNAMIC | D3DUSAGE_AUTOGENMIPMAP;
    if ((usage & ~kKnownUsage) != 0) return D3DERR_NOTAVAILABLE;
    if (resourceType == D3DRTYPE_VERTEXBUFFER) return format == D3DFMT_VERTEXDATA ? D3D_OK : D3DERR_NOTAVAILABLE;
    if (resourceType == D3DRTYPE_INDEXBUFFER) {
        return format == D3DFMT_INDEX16 || format == D3DFMT_INDEX32 ? D3D_OK : D3DERR_NOTAVAILABLE;
    }
    // No entry means the format is not supported for any surface or texture.
    const std::optional<FormatUse> use = FormatUseOf(format);
    if (!use) return D3DERR_NOTAVAILABLE;
    const bool depthUsage = (usage & D3DUSAGE_DEPTHSTENCIL) != 0;
    const bool targetUsage = (usage & D3DUSAGE_RENDERTARGET) != 0;
    if (depthUsage && targetUsage) return D3DERR_NOTAVAILABLE;
    if (depthUsage) {
        // Depth works on plain surfaces and 2D textures; cube and volume textures are refused.
        const bool shapeFits = resourceType == D3DRTYPE_SURFACE || resourceType == D3DRTYPE_TEXTURE;
        return shapeFits && use->depth && DepthAllowed(format) ? D3D_OK : D3DERR_NOTAVAILABLE;
    }
    if (use->depth) return D3DERR_NOTAVAILABLE;  // depth formats serve depth-stencil use only
    if (targetUsage && !use->renderTarget) return D3DERR_NOTAVAILABLE;
    if ((usage & D3DUSAGE_AUTOGENMIPMAP) != 0 && !use->renderTarget) return D3DERR_NOTAVAILABLE;
    switch (resourceType) {
        case D3DRTYPE_SURFACE:
        case D3DRTYPE_TEXTURE:
        case D3DRTYPE_CUBETEXTURE:
            return use->texture ? D3D_OK : D3DERR_NOTAVAILABLE;
        // Volumes need their own flag in the table and cannot be render targets, even in a format
        // that otherwise could be.
        case D3DRTYPE_VOLUMETEXTURE:
        case D3DRTYPE_VOLUME:
            return use->volume && !targetUsage ? D3D_OK : D3DERR_NOTAVAILABLE;
        default:
            return D3DERR_NOTAVAILABLE;
    }
}

HRESULT Direct3D9::CheckDeviceFormat(std::uint32_t adapter, D3DDEVTYPE type, D3DFORMAT adapterFormat,
                                     std::uint32_t usage, D3DRESOURCETYPE resourceType, D3DFORMAT checkFormat) const {
    // A format that is no display format at all is a bad call, while a display format other than
    // X8R8G8B8 is merely unavailable.
    if (adapter >= GetAdapterCount() || !IsDisplayFormat(adapterFormat)) return D3DERR_INVALIDCALL;
    if (type != D3DDEVTYPE_HAL || adapterFormat != D3DFMT_X8R8G8B8) return D3DERR_NOTAVAILABLE;
    return CheckFormatTable(usage, resourceType, checkFormat);
}

HRESULT Direct3D9::CheckDepthStencilMatch(std::uint32_t adapter, D3DDEVTYPE type, D3DFORMAT adapterFormat,
                                          D3DFORMAT renderTargetFormat, D3DFORMAT depthStencilFormat) const {
    if (adapter >= GetAdapterCount() || !IsDisplayFormat(adapterFormat)) return D3DERR_INVALIDCALL;
    if (type != D3DDEVTYPE_HAL) return D3DERR_NOTAVAILABLE;
    // The two formats are looked up separately; the pair is refused only when one of them fails by
    // itself.
    const std::optional<FormatUse> target = FormatUseOf(renderTargetFormat);
    const std::optional<FormatUse> depth = FormatUseOf(depthStencilFormat);
    // Framebuffers of OpenGL mix any colour target with any depth format.
    if (!target || !target->renderTarget || !depth || !depth->depth || !DepthAllowed(depthStencilFormat)) {
        return D3DERR_NOTAVAILABLE;
    }
    return D3D_OK;
}

HRESULT Direct3D9::GetDeviceCaps(std::uint32_t adapter, D3DDEVTYPE type, Caps9* caps) const {
    if (caps == nullptr || adapter >= GetAdapterCount()) return D3DERR_INVALIDCALL;
    if (type != D3DDEVTYPE_HAL) return D3DERR_NOTAVAILABLE;
    FillCaps(adapter, caps);
    return D3D_OK;
}

HRESULT Direct3D9::CreateDevice(std::uint32_t adapter, D3DDEVTYPE type, win::HWND focusWindow,
                                std::uint32_t behaviourFlags, PresentParameters9* parameters, Device9** device) {
    // These failures leave *device untouched; every later one leaves it null.
    if (device == nullptr || parameters == nullptr || adapter >= GetAdapterCount()) return D3DERR_INVALIDCALL;
    *device = nullptr;
    if (type != D3DDEVTYPE_HAL) return D3DERR_NOTAVAILABLE;
    constexpr std::uint32_t kProcessing =
        D3DCREATE_SOFTWARE_VERTEXPROCESSING | D3DCREATE_HARDWARE_VERTEXPROCESSING | D3DCREATE_MIXED_VERTEXPROCESSING;
    // Subtracting 1 and masking clears the lowest set bit, so anything left means two kinds were
    // asked for. Software (0x20) with hardware (0x40) is 0x60, and 0x60 & 0x5F = 0x40, which is
    // refused; hardware alone gives 0x40 & 0x3F = 0.
    const std::uint32_t processing = behaviourFlags & kProcessing;
    // Exactly one kind of vertex processing; a pure device needs hardware processing.
    if (processing == 0 || (processing & (processing - 1)) != 0) return D3DERR_INVALIDCALL;
    if ((behaviourFlags & D3DCREATE_PUREDEVICE) != 0 && processing != D3DCREATE_HARDWARE_VERTEXPROCESSING) {
        return D3DERR_INVALIDCALL;
    }
    // The switches come after the argument checks, so bad flags still answer D3DERR_INVALIDCALL
    // under test. A refusedBehaviour of 0 matches no flags.
    const Direct3D9TestSwitches& switches = TestSwitches();
    if (switches.refuseCreateDevice || (behaviourFlags & switches.refusedBehaviour) != 0) return D3DERR_NOTAVAILABLE;
    // The context has to be open before the device is built and started.
    if (!gfx::OpenContext()) return D3DERR_NOTAVAILABLE;
    auto* made = new Device9(this, adapter, focusWindow, behaviourFlags);
    const HRESULT started = made->Start(parameters);
    // The half-started device is given up through its reference count, and the caller gets the
    // code from Start unchanged.
    if (Failed(started)) {
        made->Release();
        return started;
    }
    *device = made;
    return D3D_OK;
}

}  // namespace orv::platform::d3d9
