#pragma once
// Swap chains: an offscreen back buffer of the chain's size drawn into through the device, and
// Present, which hands the finished frame to the window stand-in as the client area of the chain's
// window, read back only when someone looks at the window's pixels.
//
// A D3DSWAPEFFECT_COPY chain copies the frame into a front buffer on the OpenGL side, so its back
// buffer keeps the frame. The other swap effects leave the back buffer's contents undefined after
// Present, and their chains swap instead of copying: the finished texture becomes the front
// buffer and the last front buffer, once nobody reads it any longer, becomes the back buffer, so
// that after Present the back buffer holds the frame before last. The back buffer surface stays
// the same object and draws into whichever texture is the back buffer; the device is told to bind
// the new texture where the surface is bound.
//
// A swapping Present waits, asleep, until the frame is drawn, as the copy waits for it on Mesa's
// software renderer: the engine bounds its frames in flight by polling fences awake, which takes a
// processor from a renderer that draws on the processor's own threads.
#include <memory>

#include "platform/d3d9/objects/surface9.h"
#include "platform/d3d9/types/present_parameters.h"
#include "platform/gfx/queries.h"
#include "platform/gfx/textures.h"

namespace orv::platform::d3d9 {

class SwapChain9 final : public DeviceChild9 {
 public:
    // The chain's textures are made by the device; `implicit` chains belong to the device and pass
    // their references to it.
    SwapChain9(Device9* device, bool implicit, const PresentParameters9& parameters,
               std::unique_ptr<gfx::Texture> backBuffer);

    std::uint32_t AddRef() override;
    std::uint32_t Release() override;

    // Source and dest rectangles, override window and dirty region are not supported: null only.
    HRESULT Present(const void* sourceRect, const void* destRect, win::HWND overrideWindow, const void* dirtyRegion,
                    std::uint32_t flags);
    HRESULT GetBackBuffer(std::uint32_t index, std::uint32_t type, Surface9** surface);
    HRESULT GetPresentParameters(PresentParameters9* parameters) const;

    // For the device.
    Surface9* backBuffer() const { return surface_; }
    const PresentParameters9& parameters() const { return parameters_; }
    bool implicit() const { return implicit_; }
    // Reset: the same chain (callers may hold it) takes new parameters and a new back buffer. No
    // outside reference to the old back buffer may be left.
    void Rebuild(const PresentParameters9& parameters, std::unique_ptr<gfx::Texture> backBuffer);
    // Outside references to the back buffer (they keep Reset from running).
    std::uint32_t backBufferReferences() const { return surface_ != nullptr ? surface_->outsideReferences() : 0; }

 private:
    friend class Device9;
    ~SwapChain9() override;
    void Orphan() override;
    void OnFinalRelease() override;
    // Presenting a DISCARD or FLIP chain: the back buffer's texture is handed to the window as it is.
    HRESULT PresentBySwap();

    bool implicit_;
    PresentParameters9 parameters_;
    std::shared_ptr<gfx::Texture> texture_;  // the back buffer, drawn into through surface_
    Surface9* surface_ = nullptr;
    std::shared_ptr<gfx::Texture> front_;     // the presented frame; the window reads it when asked
    std::unique_ptr<gfx::EventQuery> drawn_;  // marks the end of the presented frame's drawing
};

}  // namespace orv::platform::d3d9
