// The device's life cycle: creation and Reset with their present parameters, swap chains, the
// cooperative level, the objects the device counts, caps.
#include "platform/d3d9/device9.h"

#include <algorithm>
#include <atomic>

#include "platform/d3d9/device_drawing.h"
#include "platform/d3d9/mapping/format_map.h"
#include "platform/gfx/context.h"
#include "platform/win/classes/window_styles.h"
#include "platform/win/placement/window_coordinates.h"
#include "platform/win/placement/window_placement.h"
#include "platform/win/windows/window.h"

namespace orv::platform::d3d9 {
namespace {

// One total for all devices of the run; atomic, so devices destroyed on different threads add up
// correctly.
std::atomic<std::uint64_t> gLeaked{0};

// The highest count a caller may ask for. MakeBackBuffer makes one texture whatever the count is.
constexpr std::uint32_t kMaxBackBuffers = 3;

// Looks for an exact width and height among the modes listed for the back buffer format. A refresh
// rate of 0 accepts any rate: 1920 by 1080 at 0 Hz matches a 60 Hz entry, while 75 Hz needs an
// entry of 75. A format without modes gives false.
bool IsModeOf(Direct3D9& direct3d, std::uint32_t adapter, const PresentParameters9& p) {
    const std::uint32_t count = direct3d.GetAdapterModeCount(adapter, p.BackBufferFormat);
    for (std::uint32_t i = 0; i < count; ++i) {
        DisplayMode9 mode{};
        direct3d.EnumAdapterModes(adapter, p.BackBufferFormat, i, &mode);
        const bool rateFits = p.FullScreen_RefreshRateInHz == 0 || p.FullScreen_RefreshRateInHz == mode.RefreshRate;
        if (mode.Width == p.BackBufferWidth && mode.Height == p.BackBufferHeight && rateFits) return true;
    }
    return false;
}

}  // namespace

std::uint64_t LeakedObjectCount() { return gLeaked.load(); }

// Takes a reference on the Direct3D object that the destructor gives back. The device is not
// usable yet: Start makes the swap chain and reports a framebuffer that could not be created.
Device9::Device9(Direct3D9* direct3d, std::uint32_t adapter, win::HWND focusWindow, std::uint32_t behaviour)
    : direct3d_(direct3d), adapter_(adapter), focusWindow_(focusWindow), behaviour_(behaviour) {
    direct3d_->AddRef();
    framebuffer_ = gfx::Framebuffer::Create();
    drawing_ = std::make_unique<DeviceDrawing>(*this);
}

Device9::~Device9() {
    gfx::CurrentContext context;
    // Objects still alive are leaks of the caller: counted, emptied, and left as shells.
    if (!children_.empty()) {
        // Three textures never released add 3 here, whatever reference counts they still have.
        gLeaked += children_.size();
        // The loop walks children_ itself, so neither call may come back through Unregister:
        // erasing the current element would invalidate the iterator.
        for (DeviceChild9* child : children_) {
            child->Orphan();
            child->DetachFromDevice();
        }
        children_.clear();
    }
    // Chain and depth surface belong to the device, so they are deleted outright and not released.
    delete implicitChain_;
    delete autoDepth_;
    drawing_.reset();
    framebuffer_.reset();
    // Comes last because this may be the final reference to the Direct3D object.
    direct3d_->Release();
}

// The set holds plain pointers without references, so a child has to unregister before it goes.
// Registering twice still counts once, and unregistering an absent child does nothing.
void Device9::Register(DeviceChild9* child) { children_.insert(child); }
void Device9::Unregister(DeviceChild9* child) { children_.erase(child); }

// Counts by walking the children at each call. One object can raise several numbers: a
// default-pool texture adds to its kind, to the total and to defaultPool.
LiveObjectCounts Device9::LiveObjects() const {
    LiveObjectCounts counts;
    for (const DeviceChild9* child : children_) {
        ++counts.byKind[static_cast<std::size_t>(child->kind())];
        ++counts.total;
        if (child->pool() == D3DPOOL_DEFAULT) ++counts.defaultPool;
        if (child->pool() == D3DPOOL_MANAGED) ++counts.managedPool;
        if (child->kind() == ObjectKind::kSwapChain) {
            counts.backBufferReferences +=
                static_cast<int>(static_cast<const SwapChain9*>(child)->backBufferReferences());
        }
    }
    // Only the implicit chain's back buffer references are added, not the chain itself: Reset
    // refuses when a swap chain is counted, and this one has to live through it.
    if (implicitChain_ != nullptr)
        counts.backBufferReferences += static_cast<int>(implicitChain_->backBufferReferences());
    return counts;
}

// Works in place and may leave the record half filled when it fails, so callers pass a copy and
// write it back only on success. The order of the checks decides which error a record with several
// mistakes gets.
HRESULT Device9::ResolvePresentParameters(PresentParameters9* p, bool additional) const {
    // The focus window may be null as well. That passes for a windowed chain with both sizes
    // given, and fails below in the other cases.
    if (p->hDeviceWindow == nullptr) p->hDeviceWindow = focusWindow_;
    if (p->hDeviceWindow != nullptr && win::IsWindow(p->hDeviceWindow) == 0) return D3DERR_INVALIDCALL;
    if (p->BackBufferCount > kMaxBackBuffers) return D3DERR_INVALIDCALL;
    if (p->SwapEffect < D3DSWAPEFFECT_DISCARD || p->SwapEffect > D3DSWAPEFFECT_COPY) return D3DERR_INVALIDCALL;
    if (p->MultiSampleType != D3DMULTISAMPLE_NONE) return D3DERR_NOTAVAILABLE;
    if (p->BackBufferCount == 0) p->BackBufferCount = 1;
    if (p->Windowed != 0) {
        // A refresh rate has a meaning only in full screen, so a windowed request that names one
        // is refused.
        if (p->FullScreen_RefreshRateInHz != 0) return D3DERR_INVALIDCALL;
        if (p->BackBufferFormat == D3DFMT_UNKNOWN) p->BackBufferFormat = D3DFMT_X8R8G8B8;  // the display's
        if (p->BackBufferFormat != D3DFMT_X8R8G8B8 && p->BackBufferFormat != D3DFMT_A8R8G8B8) {
            return D3DERR_INVALIDCALL;
        }
        if (p->BackBufferWidth == 0 || p->BackBufferHeight == 0) {
            win::RECT client{};
            if (p->hDeviceWindow == nullptr || win::GetClientRect(p->hDeviceWindow, &client) == 0) {
                return D3DERR_INVALIDCALL;
            }
            // Only a missing side is taken from the window: 800 by 0 on a client area of 1024 by
            // 768 becomes 800 by 768. A client rectangle starts at 0, 0, so right and bottom are
            // its size; a minimized window has none, and the 1 keeps the texture from being empty.
            if (p->BackBufferWidth == 0) p->BackBufferWidth = static_cast<std::uint32_t>(std::max(1, client.right));
            if (p->BackBufferHeight == 0) p->BackBufferHeight = static_cast<std::uint32_t>(std::max(1, client.bottom));
        }
    } else {
        // Exclusive full screen: one of the adapter's modes, on a window, never as an extra chain.
        if (additional || p->hDeviceWindow == nullptr || p->BackBufferFormat == D3DFMT_UNKNOWN ||
            !IsModeOf(*direct3d_, adapter_, *p)) {
            return D3DERR_INVALIDCALL;
        }
    }
    // Start uses the format's table entry without a null check, so an unsupported depth format has
    // to be stopped here.
    if (p->EnableAutoDepthStencil != 0 &&
        Failed(CheckFormatTable(D3DUSAGE_DEPTHSTENCIL, D3DRTYPE_SURFACE, p->AutoDepthStencilFormat))) {
        return D3DERR_INVALIDCALL;
    }
    // Checked after the defaults are filled, so sizes taken from the window are covered too. It
    // also keeps the later casts of width and height to int in range.
    const gfx::ContextLimits limits = gfx::Limits();
    if (p->BackBufferWidth > static_cast<std::uint32_t>(limits.maxTextureSize) ||
        p->BackBufferHeight > static_cast<std::uint32_t>(limits.maxTextureSize)) {
        return D3DERR_OUTOFVIDEOMEMORY;
    }
    return D3D_OK;
}

// Expects resolved parameters, with format and size filled in. Returns null when the texture
// cannot be made; otherwise the caller owns it and hands it to a swap chain.
std::unique_ptr<gfx::Texture> Device9::MakeBackBuffer(const PresentParameters9& p) const {
    gfx::TextureDesc desc;
    desc.format = FormatUseOf(p.BackBufferFormat)->pixels;
    desc.width = static_cast<int>(p.BackBufferWidth);
    desc.height = static_cast<int>(p.BackBufferHeight);
    return gfx::Texture::Create(desc);
}

// Serves both creation and Reset. Everything that can return an error comes before the first
// member changes, so a failure leaves the old chain, depth surface and states in place, and the
// caller's record untouched.
HRESULT Device9::Start(PresentParameters9* parameters) {
    PresentParameters9 resolved = *parameters;
    const HRESULT fits = ResolvePresentParameters(&resolved, false);
    if (Failed(fits)) return fits;
    if (framebuffer_ == nullptr) return D3DERR_NOTAVAILABLE;
    std::unique_ptr<gfx::Texture> backBuffer = MakeBackBuffer(resolved);
    if (backBuffer == nullptr) return D3DERR_OUTOFVIDEOMEMORY;
    Surface9* depth = nullptr;
    if (resolved.EnableAutoDepthStencil != 0) {
        gfx::TextureDesc desc;
        desc.format = FormatUseOf(resolved.AutoDepthStencilFormat)->pixels;
        desc.width = static_cast<int>(resolved.BackBufferWidth);
        desc.height = static_cast<int>(resolved.BackBufferHeight);
        std::unique_ptr<gfx::Texture> texture = gfx::Texture::Create(desc);
        if (texture == nullptr) return D3DERR_OUTOFVIDEOMEMORY;
        const SurfaceDesc9 surfaceDesc = {resolved.AutoDepthStencilFormat,
                                          D3DRTYPE_SURFACE,
                                          D3DUSAGE_DEPTHSTENCIL,
                                          D3DPOOL_DEFAULT,
                                          D3DMULTISAMPLE_NONE,
                                          0,
                                          resolved.BackBufferWidth,
                                          resolved.BackBufferHeight};
        depth = new Surface9(this, this, texture.get(), 0, surfaceDesc);
        // The old surface goes before its texture is replaced, so no surface is left pointing at a
        // freed one. Moving the new texture keeps its address, which the new surface already
        // holds.
        delete autoDepth_;
        ownedDepth_ = std::move(texture);
    } else {
        delete autoDepth_;
        ownedDepth_.reset();
    }
    autoDepth_ = depth;
    // The implicit chain stays the same object across Reset: callers may hold it.
    if (implicitChain_ == nullptr) {
        implicitChain_ = new SwapChain9(this, true, resolved, std::move(backBuffer));
    } else {
        implicitChain_->Rebuild(resolved, std::move(backBuffer));
    }
    // Exclusive full screen: the display in the mode (the adapters list modes of 32 bits only), the
    // device window over all of it; windowed, both given back.
    if (resolved.Windowed == 0)
        exclusive_.Take(resolved.hDeviceWindow, resolved.BackBufferWidth, resolved.BackBufferHeight, 32);
    else
        exclusive_.GiveBack();
    // Comes after the chain and depth surface are settled, since the starting values include the
    // back buffer as render target 0 and a viewport of its size.
    RestoreDefaults();
    *parameters = resolved;
    return D3D_OK;
}

// Polling itself moves the device on. After SimulateDeviceLoss(3), calls one to three answer
// DEVICELOST, the third also switching the state, and the fourth answers DEVICENOTRESET. A caller
// that never polls stays lost, and Reset keeps refusing.
HRESULT Device9::TestCooperativeLevel() {
    switch (lifecycle_) {
        case Lifecycle::kOperational:
            return D3D_OK;
        case Lifecycle::kLost:
            if (lostPolls_ > 0) --lostPolls_;
            if (lostPolls_ > 0) return D3DERR_DEVICELOST;
            lifecycle_ = Lifecycle::kNotReset;
            return D3DERR_DEVICELOST;
        case Lifecycle::kNotReset:
            return D3DERR_DEVICENOTRESET;
    }
    return D3DERR_DEVICELOST;
}

// A count of 0 or less skips the lost state and waits for Reset at once. An open scene is dropped,
// so draws need a new BeginScene.
void Device9::SimulateDeviceLoss(int lostPolls) {
    lifecycle_ = lostPolls > 0 ? Lifecycle::kLost : Lifecycle::kNotReset;
    lostPolls_ = lostPolls;
    inScene_ = false;
}

HRESULT Device9::Reset(PresentParameters9* parameters) {
    if (parameters == nullptr) return D3DERR_INVALIDCALL;
    // Leaves the state alone: the caller has to poll until DEVICENOTRESET before a Reset can work.
    if (lifecycle_ == Lifecycle::kLost) return D3DERR_DEVICELOST;
    gfx::CurrentContext context;
    const LiveObjectCounts live = LiveObjects();
    HRESULT result = D3D_OK;
    // Managed-pool objects do not stand in the way; one default-pool texture is enough to refuse.
    if (live.defaultPool > 0 || live.Of(ObjectKind::kSwapChain) > 0 || live.Of(ObjectKind::kDepthStencilSurface) > 0 ||
        live.backBufferReferences > 0) {
        result = D3DERR_INVALIDCALL;
    } else {
        result = Start(parameters);
    }
    if (Failed(result)) {
        // Applies to a device that was operational too: after a refused Reset, lost() is true and
        // draws show nothing until a later Reset succeeds.
        lifecycle_ = Lifecycle::kNotReset;
        return result;
    }
    for (DeviceChild9* child : children_) {
        // Queries may live through a Reset, but what they were issued before it is dropped. The
        // kind check makes the downcast valid.
        if (child->kind() == ObjectKind::kQuery) static_cast<Query9*>(child)->ForgetIssues();
    }
    lifecycle_ = Lifecycle::kOperational;
    return D3D_OK;
}

HRESULT Device9::GetSwapChain(std::uint32_t index, SwapChain9** chain) {
    if (chain == nullptr) return D3DERR_INVALIDCALL;
    *chain = nullptr;
    // Additional chains have no index here; only their creators can reach them.
    if (index != 0 || implicitChain_ == nullptr) return D3DERR_INVALIDCALL;
    // The caller has to release this reference. Holding the chain does not block Reset, unlike
    // holding its back buffer.
    implicitChain_->AddRef();
    *chain = implicitChain_;
    return D3D_OK;
}

HRESULT Device9::CreateAdditionalSwapChain(PresentParameters9* parameters, SwapChain9** chain) {
    if (parameters == nullptr || chain == nullptr) return D3DERR_INVALIDCALL;
    *chain = nullptr;
    gfx::CurrentContext context;
    PresentParameters9 resolved = *parameters;
    if (resolved.Windowed == 0) return D3DERR_INVALIDCALL;
    const HRESULT fits = ResolvePresentParameters(&resolved, true);
    if (Failed(fits)) return fits;
    std::unique_ptr<gfx::Texture> backBuffer = MakeBackBuffer(resolved);
    if (backBuffer == nullptr) return D3DERR_OUTOFVIDEOMEMORY;
    *chain = new SwapChain9(this, false, resolved, std::move(backBuffer));
    *parameters = resolved;
    return D3D_OK;
}

HRESULT Device9::GetDeviceCaps(Caps9* caps) const {
    if (caps == nullptr) return D3DERR_INVALIDCALL;
    FillCaps(adapter_, caps);
    return D3D_OK;
}

std::uint32_t Device9::GetAvailableTextureMem() const {
    // Comes to 536,870,912 bytes, which fits 32 bits, and does not shrink as textures are created.
    return 512u * 1024u * 1024u;  // a fixed, plausible amount: OpenGL does not tell
}

}  // namespace orv::platform::d3d9
