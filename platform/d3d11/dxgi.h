#pragma once
// The DXGI-shaped factory: adapters, their outputs and display-mode lists, and swap chains that
// present to the window stand-in.
//
// Adapter 0 is the fake adapter the Direct3D 9 stand-in documents, with one output: its desktop is
// 1920 x 1080 at 60 Hz, and its mode list (formats R8G8B8A8_UNORM and B8G8R8A8_UNORM; every other
// format has none) lists that mode first, then 640 x 480, 800 x 600, 1024 x 768, 1280 x 720,
// 1280 x 1024 and 1600 x 900 at 60 Hz. Tests add adapters, outputs and modes through the switches.
//
// A swap chain's back buffer is a texture of the chain's size and format; Present copies it on the
// OpenGL side into a front texture and hands that to the chain's window as its client area, read
// back only when someone looks at the window's pixels. A chain made for exclusive full screen (not
// windowed) holds the display in its mode, with its window over the whole screen, for its life
// (platform/swap_chain/exclusive_display.h).
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/d3d11/objects11.h"
#include "platform/d3d11/types11.h"
#include "platform/swap_chain/exclusive_display.h"
#include "platform/win/win_types.h"

namespace orv::platform::d3d11 {

class Device11;
class DeviceContext11;

struct Rational11 {
    std::uint32_t Numerator = 0;
    std::uint32_t Denominator = 0;
};

struct ModeDesc11 {
    std::uint32_t Width = 0;
    std::uint32_t Height = 0;
    Rational11 RefreshRate;
    DXGI_FORMAT Format = DXGI_FORMAT_UNKNOWN;
    std::uint32_t ScanlineOrdering = 0;
    std::uint32_t Scaling = 0;
};

inline constexpr std::uint32_t DXGI_ENUM_MODES_INTERLACED = 1;
inline constexpr HRESULT DXGI_ERROR_MORE_DATA = static_cast<HRESULT>(0x887A0003u);
inline constexpr std::uint32_t DXGI_USAGE_RENDER_TARGET_OUTPUT = 0x20;
inline constexpr std::uint32_t DXGI_USAGE_BACK_BUFFER = 0x40;
inline constexpr std::uint32_t DXGI_SWAP_EFFECT_DISCARD = 0;
inline constexpr std::uint32_t DXGI_SWAP_CHAIN_FLAG_ALLOW_MODE_SWITCH = 2;

struct SwapChainDesc11 {
    ModeDesc11 BufferDesc;
    SampleDesc11 SampleDesc;
    std::uint32_t BufferUsage = DXGI_USAGE_RENDER_TARGET_OUTPUT;
    std::uint32_t BufferCount = 1;
    win::HWND OutputWindow = nullptr;
    int Windowed = 1;
    std::uint32_t SwapEffect = DXGI_SWAP_EFFECT_DISCARD;
    std::uint32_t Flags = 0;
};

struct AdapterDesc11 {
    char16_t Description[128] = {};
    std::uint32_t VendorId = 0;
    std::uint32_t DeviceId = 0;
    std::uint32_t SubSysId = 0;
    std::uint32_t Revision = 0;
    std::size_t DedicatedVideoMemory = 0;
    std::size_t DedicatedSystemMemory = 0;
    std::size_t SharedSystemMemory = 0;
};

struct OutputDesc11 {
    char16_t DeviceName[32] = {};
    Rect11 DesktopCoordinates;
    int AttachedToDesktop = 1;
};

class DXGIOutput final : public Unknown11 {
 public:
    explicit DXGIOutput(std::uint32_t index) : index_(index) {}
    HRESULT GetDesc(OutputDesc11* out) const;
    // With `modes` null: the count. Otherwise up to *count modes; DXGI_ERROR_MORE_DATA when more exist.
    HRESULT GetDisplayModeList(DXGI_FORMAT format, std::uint32_t flags, std::uint32_t* count, ModeDesc11* modes) const;

 private:
    std::uint32_t index_;
};

class DXGIAdapter final : public Unknown11 {
 public:
    explicit DXGIAdapter(std::uint32_t index) : index_(index) {}
    // DXGI_ERROR_NOT_FOUND past the last output.
    HRESULT EnumOutputs(std::uint32_t index, DXGIOutput** out);
    // E_FAIL when a test makes the description unreadable.
    HRESULT GetDesc(AdapterDesc11* out) const;
    std::uint32_t index() const { return index_; }

 private:
    std::uint32_t index_;
};

class DXGISwapChain final : public Unknown11 {
 public:
    DXGISwapChain(Device11* device, const SwapChainDesc11& desc, Texture11* backBuffer);
    // Sync interval and flags are accepted and ignored: frames go to the window at once.
    HRESULT Present(std::uint32_t syncInterval, std::uint32_t flags);
    // Buffer 0 (the only one reachable with the discard effect) with one reference for the caller.
    HRESULT GetBuffer(std::uint32_t index, Texture11** out);
    HRESULT GetDesc(SwapChainDesc11* out) const;

 private:
    ~DXGISwapChain() override;
    Ref<Device11> device_;
    SwapChainDesc11 desc_;
    Ref<Texture11> backBuffer_;
    std::shared_ptr<gfx::Texture> front_;
    swap_chain::ExclusiveDisplay exclusive_;  // held by a chain in exclusive full screen
};

class DXGIFactory final : public Unknown11 {
 public:
    // DXGI_ERROR_NOT_FOUND past the last adapter.
    HRESULT EnumAdapters(std::uint32_t index, DXGIAdapter** out);
    // A chain for `device` presenting to the description's window. E_INVALIDARG for no window, a
    // size of 0, a format the chain cannot present, multisampling, or a test that refuses chains.
    HRESULT CreateSwapChain(Device11* device, const SwapChainDesc11* desc, DXGISwapChain** out);
};

inline constexpr char kIDXGIFactory[] = "IDXGIFactory";
// The factory for interface "IDXGIFactory"; E_NOINTERFACE-like E_INVALIDARG for any other name, E_FAIL
// when a test refuses it.
HRESULT CreateDXGIFactory(const char* interfaceName, DXGIFactory** out);

// A device (as D3D11CreateDevice) and a swap chain for it (as DXGIFactory::CreateSwapChain) in one
// call; on a failure of the chain nothing is left behind.
HRESULT D3D11CreateDeviceAndSwapChain(DXGIAdapter* adapter, std::uint32_t driverType, void* software,
                                      std::uint32_t flags, const std::uint32_t* featureLevels, std::uint32_t levelCount,
                                      std::uint32_t sdkVersion, const SwapChainDesc11* swapChainDesc,
                                      DXGISwapChain** swapChain, Device11** device, std::uint32_t* featureLevel,
                                      DeviceContext11** context);

// Process-wide switches for tests; ResetDXGITestSwitches puts them back.
struct DXGITestSwitchSet {
    std::uint32_t adapters = 1;          // 1 to 10 adapters; those after the first copy the first
    std::uint32_t outputs = 1;           // outputs of every adapter but the first, 0 to 10
    std::vector<ModeDesc11> extraModes;  // appended to every output's list of their format
    bool unreadableAdapterDescription = false;
    bool refuseFactory = false;       // CreateDXGIFactory fails
    bool refuseCreateDevice = false;  // D3D11CreateDevice fails
    bool refuseSwapChain = false;     // CreateSwapChain fails
    bool gpuBusy = false;             // work drawn since the last finished fence never finishes
};
DXGITestSwitchSet& DXGITestSwitches();
void ResetDXGITestSwitches();

}  // namespace orv::platform::d3d11
