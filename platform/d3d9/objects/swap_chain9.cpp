#include "platform/d3d9/objects/swap_chain9.h"

#include "platform/d3d9/device9.h"
#include "platform/gfx/context.h"
#include "platform/swap_chain/presented_frame.h"
#include "platform/win/painting/client_frames.h"

namespace orv::platform::d3d9 {

SwapChain9::SwapChain9(Device9* device, bool implicit, const PresentParameters9& parameters,
                       std::unique_ptr<gfx::Texture> backBuffer)
    : DeviceChild9(device, implicit ? ObjectKind::kPartOfAnother : ObjectKind::kSwapChain, kNoPool),
      implicit_(implicit) {
    Rebuild(parameters, std::move(backBuffer));
}

void SwapChain9::Rebuild(const PresentParameters9& parameters, std::unique_ptr<gfx::Texture> backBuffer) {
    delete surface_;  // unbinds it from the device
    parameters_ = parameters;
    texture_ = std::move(backBuffer);
    front_.reset();
    const SurfaceDesc9 desc = {parameters.BackBufferFormat, D3DRTYPE_SURFACE,
                               D3DUSAGE_RENDERTARGET,       D3DPOOL_DEFAULT,
                               D3DMULTISAMPLE_NONE,         0,
                               parameters.BackBufferWidth,  parameters.BackBufferHeight};
    surface_ = new Surface9(device(), this, texture_.get(), 0, desc);
}

SwapChain9::~SwapChain9() { delete surface_; }

std::uint32_t SwapChain9::AddRef() {
    if (implicit_ && device() != nullptr) return device()->AddRef();
    return DeviceChild9::AddRef();
}

std::uint32_t SwapChain9::Release() {
    if (implicit_ && device() != nullptr) return device()->Release();
    return DeviceChild9::Release();
}

void SwapChain9::OnFinalRelease() {
    if (!implicit_) delete this;
}

void SwapChain9::Orphan() {
    surface_->Orphan();
    surface_->DetachFromDevice();
    texture_.reset();
    front_.reset();
    drawn_.reset();
}

HRESULT SwapChain9::Present(const void* sourceRect, const void* destRect, win::HWND overrideWindow,
                            const void* dirtyRegion, std::uint32_t /*flags*/) {
    if (device() == nullptr || sourceRect != nullptr || destRect != nullptr || overrideWindow != nullptr ||
        dirtyRegion != nullptr) {
        return D3DERR_INVALIDCALL;
    }
    if (device()->lost()) return D3DERR_DEVICELOST;
    // A chain made without any window has nowhere to present to.
    if (parameters_.hDeviceWindow == nullptr || texture_ == nullptr) return D3DERR_INVALIDCALL;
    if (parameters_.SwapEffect != D3DSWAPEFFECT_COPY) return PresentBySwap();
    if (front_ == nullptr) {
        front_ = std::shared_ptr<gfx::Texture>(gfx::Texture::Create(texture_->desc()));
        if (front_ == nullptr) return D3DERR_OUTOFVIDEOMEMORY;
    }
    if (!front_->CopyLevelFrom(*texture_, 0)) return D3DERR_INVALIDCALL;
    if (win::PresentClientFrame(parameters_.hDeviceWindow, std::make_shared<swap_chain::PresentedFrame>(front_)) == 0) {
        return D3DERR_INVALIDCALL;  // the window is gone
    }
    return D3D_OK;
}

HRESULT SwapChain9::PresentBySwap() {
    {
        // One hold of the context over the mark and the wait; it ends before the window's state is
        // touched.
        gfx::CurrentContext context;
        if (drawn_ == nullptr) drawn_ = gfx::EventQuery::Create();
        if (drawn_ == nullptr || !drawn_->Issue() || drawn_->Wait() != gfx::QueryStatus::kReady) {
            return D3DERR_INVALIDCALL;
        }
    }
    std::shared_ptr<gfx::Texture> presented = texture_;
    if (win::PresentClientFrame(parameters_.hDeviceWindow, std::make_shared<swap_chain::PresentedFrame>(presented)) ==
        0) {
        return D3DERR_INVALIDCALL;  // the window is gone
    }
    // The window has let go of the last frame. A reader that still holds it (the window system
    // reads frames on whichever thread looks) keeps its texture: the back buffer is then a new one,
    // as is the first frame's, holding this frame's pixels.
    std::shared_ptr<gfx::Texture> next = std::move(front_);
    front_ = presented;
    if (next == nullptr || next.use_count() > 1) {
        next = std::shared_ptr<gfx::Texture>(gfx::Texture::Create(presented->desc()));
        if (next == nullptr) return D3DERR_OUTOFVIDEOMEMORY;  // the frame stays the back buffer
        if (!next->CopyLevelFrom(*presented, 0)) return D3DERR_INVALIDCALL;
    }
    texture_ = std::move(next);
    surface_->texture_ = texture_.get();
    device()->TargetTextureChanged(surface_);
    return D3D_OK;
}

HRESULT SwapChain9::GetBackBuffer(std::uint32_t index, std::uint32_t type, Surface9** surface) {
    if (surface == nullptr) return D3DERR_INVALIDCALL;
    *surface = nullptr;
    if (index >= parameters_.BackBufferCount || type != D3DBACKBUFFER_TYPE_MONO) return D3DERR_INVALIDCALL;
    // The back buffers of a discarding chain are one surface: only the next frame's is reachable.
    surface_->AddRef();
    *surface = surface_;
    return D3D_OK;
}

HRESULT SwapChain9::GetPresentParameters(PresentParameters9* parameters) const {
    if (parameters == nullptr) return D3DERR_INVALIDCALL;
    *parameters = parameters_;
    return D3D_OK;
}

}  // namespace orv::platform::d3d9
