#include "platform/d3d11/dxgi.h"

#include <algorithm>
#include <cstring>

#include "platform/d3d11/context11.h"
#include "platform/d3d11/device11.h"
#include "platform/gfx/context.h"
#include "platform/swap_chain/presented_frame.h"
#include "platform/win/painting/client_frames.h"
#include "platform/win/system/display_settings.h"

namespace orv::platform::d3d11 {
namespace {

// Read at the time of each call, so a changed switch also affects adapters and outputs handed out
// earlier.
DXGITestSwitchSet g_switches;

// Caps the adapter count and also the outputs of each adapter after the first.
constexpr std::uint32_t kMaxTestAdapters = 10;

// The fake adapter's modes (the desktop first), the same as the Direct3D 9 stand-in's adapter.
constexpr std::uint32_t kModeSizes[][2] = {{1920, 1080}, {640, 480},   {800, 600}, {1024, 768},
                                           {1280, 720},  {1280, 1024}, {1600, 900}};

bool HasModes(DXGI_FORMAT format) {
    return format == DXGI_FORMAT_R8G8B8A8_UNORM || format == DXGI_FORMAT_B8G8R8A8_UNORM;
}

// Builds the list anew on each call: real modes if there are any, otherwise the built-in table,
// then the extra modes of this format. Extras are added even for a format that HasModes rejects,
// so a test can give such a format a list of its own.
std::vector<ModeDesc11> ModesOf(DXGI_FORMAT format) {
    std::vector<ModeDesc11> modes;
    if (HasModes(format)) {
        // The real display's modes while a presenter shows the windows.
        for (const win::DisplaySettings& real : win::RealDisplayModes())
            modes.push_back({real.pelsWidth, real.pelsHeight, {real.displayFrequency, 1}, format, 0, 0});
        if (modes.empty())
            for (const auto& size : kModeSizes) modes.push_back({size[0], size[1], {60, 1}, format, 0, 0});
    }
    for (const ModeDesc11& extra : g_switches.extraModes)
        if (extra.Format == format) modes.push_back(extra);
    return modes;
}

// The first adapter keeps its single output whatever the switch says; for the others, a switch of
// 12 gives 10 and a switch of 0 gives none.
std::uint32_t OutputCount(std::uint32_t adapter) {
    return adapter == 0 ? 1 : std::min<std::uint32_t>(g_switches.outputs, kMaxTestAdapters);
}

// Widens byte by byte, which is right for ASCII text only. The capacity counts the terminator and
// must be at least 1: a 32-unit buffer takes up to 31 characters and longer text is cut.
void CopyName(const char* text, char16_t* out, std::size_t capacity) {
    std::size_t i = 0;
    for (; text[i] != '\0' && i + 1 < capacity; ++i) out[i] = static_cast<char16_t>(text[i]);
    out[i] = u'\0';
}

// Back buffers a chain presents.
bool Presentable(DXGI_FORMAT format) {
    return format == DXGI_FORMAT_R8G8B8A8_UNORM || format == DXGI_FORMAT_B8G8R8A8_UNORM ||
           format == DXGI_FORMAT_R10G10B10A2_UNORM;
}

// The result code can be dropped because CreateTexture2D leaves the pointer null on an error, so
// null is the failure signal here. Otherwise the caller owns the one reference.
Texture11* MakeBackBuffer(Device11* device, std::uint32_t width, std::uint32_t height, DXGI_FORMAT format) {
    Texture2DDesc11 desc;
    desc.Width = width;
    desc.Height = height;
    desc.Format = format;
    desc.BindFlags = D3D11_BIND_RENDER_TARGET | D3D11_BIND_SHADER_RESOURCE;
    Texture11* texture = nullptr;
    device->CreateTexture2D(&desc, nullptr, &texture);
    return texture;
}

}  // namespace

DXGITestSwitchSet& DXGITestSwitches() { return g_switches; }
void ResetDXGITestSwitches() { g_switches = DXGITestSwitchSet{}; }

HRESULT DXGIOutput::GetDesc(OutputDesc11* out) const {
    if (out == nullptr) return E_INVALIDARG;
    *out = OutputDesc11{};
    // Names count from 1, so index 0 becomes \\.\DISPLAY1. The adapter plays no part: outputs with
    // the same index on two adapters share a name.
    CopyName(("\\\\.\\DISPLAY" + std::to_string(index_ + 1)).c_str(), out->DeviceName, std::size(out->DeviceName));
    const win::DisplaySettings desktop = win::DesktopDisplaySettings();
    out->DesktopCoordinates = {0, 0, static_cast<std::int32_t>(desktop.pelsWidth),
                               static_cast<std::int32_t>(desktop.pelsHeight)};
    return S_OK;
}

HRESULT DXGIOutput::GetDisplayModeList(DXGI_FORMAT format, std::uint32_t /*flags*/, std::uint32_t* count,
                                       ModeDesc11* modes) const {
    if (count == nullptr) return E_INVALIDARG;
    const std::vector<ModeDesc11> all = ModesOf(format);
    if (modes == nullptr) {
        *count = static_cast<std::uint32_t>(all.size());
        return S_OK;
    }
    // On entry *count is the room in the caller's array, on return the number written. With 7
    // modes and room for 3, three are copied, *count stays 3 and the result is
    // DXGI_ERROR_MORE_DATA; the full size comes only from a call with null modes.
    const std::uint32_t given = std::min<std::uint32_t>(*count, static_cast<std::uint32_t>(all.size()));
    std::copy_n(all.begin(), given, modes);
    *count = given;
    return given < all.size() ? DXGI_ERROR_MORE_DATA : S_OK;
}

HRESULT DXGIAdapter::EnumOutputs(std::uint32_t index, DXGIOutput** out) {
    if (out == nullptr) return E_INVALIDARG;
    *out = nullptr;
    if (index >= OutputCount(index_)) return DXGI_ERROR_NOT_FOUND;
    *out = new DXGIOutput(index);
    return S_OK;
}

HRESULT DXGIAdapter::GetDesc(AdapterDesc11* out) const {
    if (out == nullptr) return E_INVALIDARG;
    if (g_switches.unreadableAdapterDescription) return E_FAIL;
    *out = AdapterDesc11{};
    const std::string name =
        index_ == 0 ? "Orrivane Fake Adapter (OpenGL)" : "Orrivane Fake Adapter " + std::to_string(index_ + 1);
    CopyName(name.c_str(), out->Description, std::size(out->Description));
    out->VendorId = 0x4F52;
    // Gives each adapter its own id: index 2 reports 0x0B02 and is named with the number 3.
    out->DeviceId = 0x0B00 + index_;
    out->DedicatedVideoMemory = std::size_t{256} << 20;
    return S_OK;
}

HRESULT DXGIFactory::EnumAdapters(std::uint32_t index, DXGIAdapter** out) {
    if (out == nullptr) return E_INVALIDARG;
    *out = nullptr;
    // With the switch at 0, even index 0 is not found, which imitates a machine without adapters.
    if (index >= std::min(g_switches.adapters, kMaxTestAdapters)) return DXGI_ERROR_NOT_FOUND;
    *out = new DXGIAdapter(index);
    return S_OK;
}

HRESULT DXGIFactory::CreateSwapChain(Device11* device, const SwapChainDesc11* desc, DXGISwapChain** out) {
    if (out) *out = nullptr;
    // A sample count of 0 passes like 1. All checks come before the back buffer is made, so a
    // refusal has nothing to undo.
    if (device == nullptr || desc == nullptr || out == nullptr || desc->OutputWindow == nullptr ||
        desc->BufferDesc.Width == 0 || desc->BufferDesc.Height == 0 || !Presentable(desc->BufferDesc.Format) ||
        desc->SampleDesc.Count > 1 || desc->BufferCount == 0 || g_switches.refuseSwapChain)
        return E_INVALIDARG;
    Texture11* back = MakeBackBuffer(device, desc->BufferDesc.Width, desc->BufferDesc.Height, desc->BufferDesc.Format);
    if (back == nullptr) return E_OUTOFMEMORY;
    *out = new DXGISwapChain(device, *desc, back);
    back->Release();  // the chain holds its own reference
    return S_OK;
}

DXGISwapChain::DXGISwapChain(Device11* device, const SwapChainDesc11& desc, Texture11* backBuffer)
    : device_(device), desc_(desc), backBuffer_(backBuffer) {
    // Every format a chain presents has 32 bits per pixel.
    if (desc.Windowed == 0) exclusive_.Take(desc.OutputWindow, desc.BufferDesc.Width, desc.BufferDesc.Height, 32);
}

DXGISwapChain::~DXGISwapChain() {
    gfx::CurrentContext current;
    // Released by hand while the OpenGL context is current. Members are destroyed after this body
    // ends, when the local `current` is already gone, so leaving it to them would drop the texture
    // without that guard.
    front_.reset();
}

HRESULT DXGISwapChain::Present(std::uint32_t /*syncInterval*/, std::uint32_t /*flags*/) {
    gfx::CurrentContext current;
    if (!current.ok()) return DXGI_ERROR_INVALID_CALL;
    gfx::Texture* back = backBuffer_->texture();
    // Made at the first Present from the back buffer's own description, so size and format match
    // for the copy, then reused by later calls.
    if (front_ == nullptr) {
        front_ = std::shared_ptr<gfx::Texture>(gfx::Texture::Create(back->desc()));
        if (front_ == nullptr) return E_OUTOFMEMORY;
    }
    // The copy must come before the hand-over: the window gets the front texture, and the
    // application can go on drawing into the back buffer.
    if (!front_->CopyLevelFrom(*back, 0)) return DXGI_ERROR_INVALID_CALL;
    if (win::PresentClientFrame(desc_.OutputWindow, std::make_shared<swap_chain::PresentedFrame>(front_)) == 0)
        return DXGI_ERROR_INVALID_CALL;  // the window is gone
    return S_OK;
}

HRESULT DXGISwapChain::GetBuffer(std::uint32_t index, Texture11** out) {
    if (out == nullptr) return E_INVALIDARG;
    *out = nullptr;
    if (index != 0) return DXGI_ERROR_INVALID_CALL;
    *out = backBuffer_.get();
    (*out)->AddRef();
    return S_OK;
}

HRESULT DXGISwapChain::GetDesc(SwapChainDesc11* out) const {
    if (out == nullptr) return E_INVALIDARG;
    *out = desc_;
    return S_OK;
}

HRESULT D3D11CreateDeviceAndSwapChain(DXGIAdapter* adapter, std::uint32_t driverType, void* software,
                                      std::uint32_t flags, const std::uint32_t* featureLevels, std::uint32_t levelCount,
                                      std::uint32_t sdkVersion, const SwapChainDesc11* swapChainDesc,
                                      DXGISwapChain** swapChain, Device11** device, std::uint32_t* featureLevel,
                                      DeviceContext11** context) {
    if (swapChain) *swapChain = nullptr;
    Device11* made = nullptr;
    DeviceContext11* madeContext = nullptr;
    const HRESULT created = D3D11CreateDevice(adapter, driverType, software, flags, featureLevels, levelCount,
                                              sdkVersion, &made, featureLevel, &madeContext);
    if (Failed(created)) return created;
    // Without a swapChain pointer the description is ignored and only the device is made.
    if (swapChain != nullptr) {
        DXGIFactory* factory = nullptr;
        HRESULT chained = CreateDXGIFactory(kIDXGIFactory, &factory);
        if (Succeeded(chained)) {
            chained = factory->CreateSwapChain(made, swapChainDesc, swapChain);
            // The factory is needed just for this call, as the chain is built from the device,
            // description and back buffer alone.
            factory->Release();
        }
        if (Failed(chained)) {
            // No chain exists on this path, so these two references are all there is to give back.
            madeContext->Release();
            made->Release();
            if (device) *device = nullptr;
            if (context) *context = nullptr;
            return chained;
        }
    }
    if (device) {
        *device = made;
    } else {
        // A result the caller did not ask for gives up its reference here. The device still lives
        // on if a chain was made, since the chain refers to it.
        made->Release();
    }
    if (context) {
        *context = madeContext;
    } else {
        madeContext->Release();
    }
    return S_OK;
}

HRESULT CreateDXGIFactory(const char* interfaceName, DXGIFactory** out) {
    if (out == nullptr) return E_INVALIDARG;
    *out = nullptr;
    // Compares the text, not the pointer, and runs before the switch, so a wrong name gives
    // E_INVALIDARG even while factories are refused.
    if (interfaceName == nullptr || std::strcmp(interfaceName, kIDXGIFactory) != 0) return E_INVALIDARG;
    if (g_switches.refuseFactory) return E_FAIL;
    *out = new DXGIFactory();
    return S_OK;
}

}  // namespace orv::platform::d3d11
