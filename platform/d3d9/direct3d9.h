#pragma once
// The Direct3D 9 object: the adapters of the stand-in and their display modes, the format and
// device-type checks, and device creation.
//
// Adapter 0 is one documented fake adapter: its display is 1920 x 1080 at 60 Hz in X8R8G8B8, and
// its modes (X8R8G8B8 only; every other format has none) list that desktop mode first, then
// 640 x 480, 800 x 600, 1024 x 768, 1280 x 720, 1280 x 1024, 1600 x 900 at 60 Hz. Tests can add a
// second adapter with a mode list of its own (display 1280 x 1024), restrict the depth formats the
// checks accept and refuse device behaviour flags (Direct3D9TestSwitches).
#include <cstdint>
#include <vector>

#include "platform/d3d9/objects/unknown9.h"
#include "platform/d3d9/types/caps.h"
#include "platform/d3d9/types/formats.h"
#include "platform/d3d9/types/present_parameters.h"
#include "platform/d3d9/types/result_codes.h"

namespace orv::platform::d3d9 {

class Device9;

class Direct3D9 final : public Unknown9 {
 public:
    std::uint32_t GetAdapterCount() const;
    std::uint32_t GetAdapterModeCount(std::uint32_t adapter, D3DFORMAT format) const;
    HRESULT EnumAdapterModes(std::uint32_t adapter, D3DFORMAT format, std::uint32_t mode, DisplayMode9* out) const;
    HRESULT GetAdapterDisplayMode(std::uint32_t adapter, DisplayMode9* out) const;
    HRESULT CheckDeviceType(std::uint32_t adapter, D3DDEVTYPE type, D3DFORMAT displayFormat, D3DFORMAT backBufferFormat,
                            win::BOOL windowed) const;
    // From a fixed table of (usage, resource type, format); the adapter format must be a display
    // format (D3DERR_INVALIDCALL otherwise).
    HRESULT CheckDeviceFormat(std::uint32_t adapter, D3DDEVTYPE type, D3DFORMAT adapterFormat, std::uint32_t usage,
                              D3DRESOURCETYPE resourceType, D3DFORMAT checkFormat) const;
    HRESULT CheckDepthStencilMatch(std::uint32_t adapter, D3DDEVTYPE type, D3DFORMAT adapterFormat,
                                   D3DFORMAT renderTargetFormat, D3DFORMAT depthStencilFormat) const;
    // The caps of a device on the adapter (what Device9::GetDeviceCaps answers).
    HRESULT GetDeviceCaps(std::uint32_t adapter, D3DDEVTYPE type, Caps9* caps) const;
    // Writes the resolved present parameters back into *parameters (see Device9::Reset).
    HRESULT CreateDevice(std::uint32_t adapter, D3DDEVTYPE type, win::HWND focusWindow, std::uint32_t behaviourFlags,
                         PresentParameters9* parameters, Device9** device);

 private:
    friend Direct3D9* Direct3DCreate9(std::uint32_t sdkVersion);
    Direct3D9() = default;
    ~Direct3D9() override = default;
};

// The object, or null for an SDK version other than D3D_SDK_VERSION (32).
Direct3D9* Direct3DCreate9(std::uint32_t sdkVersion);

// Process-wide switches for tests; Reset puts them back.
struct Direct3D9TestSwitches {
    bool secondAdapter = false;           // a second adapter with modes of its own
    std::vector<D3DFORMAT> depthFormats;  // when not empty: the only depth formats the checks accept
    std::uint32_t refusedBehaviour = 0;   // CreateDevice answers NOTAVAILABLE when the flags have any of these bits
    bool noColorWriteEnableCap = false;   // caps without D3DPMISCCAPS_COLORWRITEENABLE
    bool refuseCreateDevice = false;      // every CreateDevice answers NOTAVAILABLE
};
Direct3D9TestSwitches& TestSwitches();
void ResetTestSwitches();

// Internal to platform/d3d9: the format table behind CheckDeviceFormat, and the caps.
HRESULT CheckFormatTable(std::uint32_t usage, D3DRESOURCETYPE resourceType, D3DFORMAT format);
void FillCaps(std::uint32_t adapter, Caps9* caps);

}  // namespace orv::platform::d3d9
